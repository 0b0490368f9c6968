#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;

// Tells on a label how many of a list's rows that hold data in a role are out of the list's view,
// below it or else above it, so that no such row is hidden without a sign. A click on the label
// brings the next of them into view and into focus; its tooltip holds them all.
class OutOfViewRows : public QObject
{
public:
    using Text = QString (*)(qsizetype count, bool below);

    OutOfViewRows(QListWidget *list, QLabel *label, int role, Text text);

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidgetItem *nextOutOfView() const;

    QListWidget *m_list;
    QLabel *m_label;
    int m_role;
    Text m_text;
};
