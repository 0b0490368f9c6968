/*
 * Counts the rows of a list that hold data in the given role and lie wholly or partly outside its
 * viewport, and shows that count on a label through the Text function. The constructor ties
 * refresh to row insertions, removals, model resets and scrolling, and the event filter adds
 * viewport resizes. The same filter turns a left click on the label into a jump to the next such
 * row. The label is this object's parent, so the watcher is deleted with it.
 */
#include "outofviewrows.h"

#include "look.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

OutOfViewRows::OutOfViewRows(QListWidget *list, QLabel *label, int role, Text text)
    : QObject(label), m_list(list), m_label(label), m_role(role), m_text(text)
{
    const QAbstractItemModel *model = list->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &OutOfViewRows::refresh);
    connect(model, &QAbstractItemModel::modelReset, this, &OutOfViewRows::refresh);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &OutOfViewRows::refresh);
    list->viewport()->installEventFilter(this);
    label->installEventFilter(this);
}

void OutOfViewRows::refresh()
{
    const QRect view = m_list->viewport()->rect();
    qsizetype below = 0;
    qsizetype above = 0;
    QStringList all;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (!item->data(m_role).isValid())
            continue;
        all.append(item->text());
        const QRect shape = m_list->visualItemRect(item);
        // A row cut by the bottom edge counts as below even if it also starts above the top; with
        // a viewport 0 to 99, a row spanning 90 to 110 is below.
        if (shape.bottom() > view.bottom())
            ++below;
        else if (shape.top() < view.top())
            ++above;
    }
    // Below wins: with 2 rows below and 3 above, the text is m_text(2, true); the count above is
    // told only when none is below.
    const QString text = below || above ? m_text(below ? below : above, below > 0) : QString();
    const QString joined = all.join(u'\n');
    // The description lists every row with data, in view or not, so an unchanged pair means the
    // label needs no new text or tooltip.
    if (text == m_label->text() && joined == m_label->accessibleDescription())
        return;
    m_label->setText(text);
    m_label->setToolTip(text.isEmpty() ? QString() : plainToolTip(joined));
    m_label->setAccessibleDescription(joined);
}

// The first row out of view below, else the first above.
QListWidgetItem *OutOfViewRows::nextOutOfView() const
{
    const QRect view = m_list->viewport()->rect();
    QListWidgetItem *above = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (!item->data(m_role).isValid())
            continue;
        const QRect shape = m_list->visualItemRect(item);
        if (shape.bottom() > view.bottom())
            return item;
        // Only the first row above is kept, and any row below is returned before it.
        if (shape.top() < view.top() && !above)
            above = item;
    }
    return above;
}

bool OutOfViewRows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::Resize)
            refresh();
        // Viewport events always pass on; past this point the watched object is the label.
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (QListWidgetItem *item = nextOutOfView()) {
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item, QAbstractItemView::PositionAtTop);
        m_list->setFocus(Qt::MouseFocusReason);
    }
    // Every left-button release on the label is consumed, even when no row is out of view.
    return true;
}
