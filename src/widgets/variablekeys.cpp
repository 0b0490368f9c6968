/*
 * Makes a panel's grid of labels navigable by keyboard and mouse, through event filters on the
 * panel and on each label. The constructor collects the labels row by row, and that order is the
 * one Left and Right follow. key moves the current index, showFocus boxes the current label only
 * while the panel has focus, and chosen is emitted on Space, Enter or a left click.
 */
#include "variablekeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

VariableKeys::VariableKeys(QWidget *panel) : QObject(panel), m_panel(panel)
{
    const QGridLayout *layout = grid();
    for (int row = 0; row < layout->rowCount(); ++row) {
        // Column 0 is skipped, so only labels from the second column on are collected.
        for (int column = 1; column < layout->columnCount(); ++column) {
            QLayoutItem *item = layout->itemAtPosition(row, column);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
                label->installEventFilter(this);
                m_labels.append(label);
            }
        }
    }
    panel->installEventFilter(this);
}

QGridLayout *VariableKeys::grid() const
{
    return static_cast<QGridLayout *>(m_panel->layout());
}

bool VariableKeys::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == m_panel) {
        if (type == QEvent::KeyPress)
            return key(static_cast<QKeyEvent *>(event));
        if (type == QEvent::FocusIn || type == QEvent::FocusOut)
            showFocus();
        return false;
    }
    auto *label = qobject_cast<QLabel *>(watched);
    if (type != QEvent::MouseButtonRelease || !label)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Acting on release, and only inside the label, lets a press dragged off the label cancel the
    // click.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
        m_current = m_labels.indexOf(label);
        showFocus();
        emit chosen(label);
    }
    // Every mouse release on a label is consumed, whether it chose one or not.
    return true;
}

bool VariableKeys::key(QKeyEvent *event)
{
    const QGridLayout *layout = grid();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // m_labels.at(m_current) expects at least one label to have been collected.
    layout->getItemPosition(layout->indexOf(m_labels.at(m_current)), &row, &column, &rowSpan,
                            &columnSpan);
    // Searches row r from column c leftwards down to column 1, so a row shorter than the current
    // one still offers its last label. Returns -1 when that part of the row holds no label.
    auto labelAt = [&](int r, int c) -> qsizetype {
        for (; c > 0; --c) {
            QLayoutItem *item = layout->itemAtPosition(r, c);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                return m_labels.indexOf(label);
        }
        return -1;
    };
    qsizetype next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right follow the collection order, so Right on a row's last label goes to the
        // first label of the next row.
        next = m_current - 1;
        break;
    case Qt::Key_Right:
        next = m_current + 1;
        break;
    case Qt::Key_Up:
        next = row > 0 ? labelAt(row - 1, column) : -1;
        break;
    case Qt::Key_Down:
        next = row + 1 < layout->rowCount() ? labelAt(row + 1, column) : -1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit chosen(m_labels.at(m_current));
        return true;
    default:
        return false;
    }
    // Moving past either end of the list, or getting -1 from labelAt, leaves the current label
    // unchanged, but the key is still consumed.
    if (next >= 0 && next < m_labels.size()) {
        m_current = next;
        showFocus();
    }
    return true;
}

void VariableKeys::showFocus()
{
    const bool focused = m_panel->hasFocus();
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        QLabel *label = m_labels.at(i);
        const bool current = focused && i == m_current;
        // The frame takes the margin's place, so that the label keeps its size.
        label->setFrameStyle(current ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        label->setMargin(current ? 0 : 1);
    }
    m_panel->setAccessibleDescription(m_labels.at(m_current)->text());
}
