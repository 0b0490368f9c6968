#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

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

// Each input's frame shows its hints, one a line; the frames stand in the order of the fields.
template<size_t N, typename Hint>
void showHints(const std::array<HintFrame *, N> &frames, const QList<Hint> &hints)
{
    std::array<QString, N> texts;
    for (const Hint &hint : hints) {
        QString &text = texts[size_t(hint.field)];
        if (!text.isEmpty())
            text += u'\n';
        text += hint.text;
    }
    for (size_t i = 0; i < N; ++i)
        frames[i]->setHint(texts[i]);
}
