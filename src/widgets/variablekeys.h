#pragma once

#include <QList>
#include <QObject>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QWidget;

// The variable labels of a panel as one stop of the Tab chain: the arrow keys move among them,
// Space or Enter chooses the one in focus, and a click chooses the label clicked. The panel's
// grid holds the labels from its second column on.
class VariableKeys : public QObject
{
    Q_OBJECT

public:
    explicit VariableKeys(QWidget *panel);

    const QList<QLabel *> &labels() const { return m_labels; }

signals:
    void chosen(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGridLayout *grid() const;
    bool key(QKeyEvent *event);
    void showFocus();

    QWidget *m_panel;
    QList<QLabel *> m_labels;
    qsizetype m_current = 0;
};
