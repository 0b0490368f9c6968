#pragma once

#include <QString>
#include <QWidget>

// A warning frame laid over an input whose value the device would read otherwise than meant.
// It is a child of the input, follows its size, lets every mouse event through to it and paints
// nothing but the frame, so the input keeps its native look. The hint becomes the input's
// tooltip and accessible description.
class HintFrame : public QWidget
{
    Q_OBJECT

public:
    explicit HintFrame(QWidget *input);

    // An empty hint hides the frame and clears the input's tooltip.
    void setHint(const QString &hint);
    const QString &hint() const { return m_hint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_input;
    QString m_hint;
};
