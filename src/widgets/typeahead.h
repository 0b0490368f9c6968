#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;

// Type-ahead for a drop-down list: the letters typed within half a second of each other choose
// the first item that begins with them.
class TypeAhead : public QObject
{
public:
    explicit TypeAhead(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo;
    QString m_typedPrefix;
    QElapsedTimer m_sinceTyped;
};
