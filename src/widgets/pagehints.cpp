/*
 * Puts hint frames on the inputs of both pages, and on the events page appends hint rows to the
 * actions list after its action rows. showEventHints must run once the action rows are in the
 * list, since it records their count. showTitleHints later replaces only the rows past that count,
 * and only when checkAgain finds the hints changed. inputOf maps a hint row back to its input
 * through the field index that each hint row stores.
 */
#include "widgets/pagehints.h"

#include "messages/texts.h"
#include "widgets/hintframe.h"
#include "widgets/look.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>

using namespace Qt::StringLiterals;

PageHints::PageHints(const std::array<QWidget *, 8> &eventInputs, QListWidget *actions,
                     const std::array<QWidget *, 4> &appInputs, QLabel *appHints)
    : m_actions(actions), m_appHints(appHints)
{
    for (size_t i = 0; i < eventInputs.size(); ++i)
        m_eventFrames[i] = new HintFrame(eventInputs[i]);
    for (size_t i = 0; i < appInputs.size(); ++i)
        m_appFrames[i] = new HintFrame(appInputs[i]);
}

void PageHints::showEventHints(const EventDraft &draft)
{
    // The count is taken before any hint row goes in, and showTitleHints deletes the rows past it.
    m_actionRows = m_actions->count();
    checkAgain(draft);
    // Hint rows are added whatever checkAgain returned.
    addHintRows();
}

// The checks run again only when a value they read has changed, and the frames change only
// with the hints: a refresh for a check box or the action row costs them nothing.
bool PageHints::checkAgain(const EventDraft &draft)
{
    // On the first call m_checked is empty, so the checks always run.
    if (m_checked && sameCheckedValues(*m_checked, draft))
        return false;
    // The draft is stored even if the hints turn out the same, so the next comparison is against
    // the newest values.
    m_checked = draft;
    QList<EventHint> hints = checkEventDraft(draft);
    if (hints == m_eventHints)
        return false;
    m_eventHints = std::move(hints);
    showHints(m_eventFrames, m_eventHints);
    return true;
}

// Warning rows under the action rows.
void PageHints::addHintRows()
{
    // The icon is fetched once, and only when some hint needs it.
    if (!m_eventHints.isEmpty() && m_warningIcon.isNull())
        m_warningIcon = m_actions->window()->style()->standardIcon(QStyle::SP_MessageBoxWarning,
                                                                   nullptr, m_actions);
    for (const EventHint &hint : std::as_const(m_eventHints)) {
        auto *row = new QListWidgetItem(
            m_warningIcon, eventFieldNames()[size_t(hint.field)] + u": "_s + hint.text);
        // Action rows carry no UserRole data, so inputOf returns nullptr for them.
        row->setData(Qt::UserRole, int(hint.field));
        m_actions->addItem(row);
    }
}

void PageHints::showTitleHints(const EventDraft &draft)
{
    if (!checkAgain(draft))
        return;
    // Deletes from the end down to the recorded count: with 5 action rows and 2 hint rows, rows 6
    // and then 5 go.
    while (m_actions->count() > m_actionRows)
        delete m_actions->takeItem(m_actions->count() - 1);
    addHintRows();
}

QWidget *PageHints::inputOf(const QListWidgetItem *item) const
{
    const QVariant field = item ? item->data(Qt::UserRole) : QVariant();
    return field.isValid() ? m_eventFrames[size_t(field.toInt())]->parentWidget() : nullptr;
}

void PageHints::showAppHints(const AppDraft &draft)
{
    const QList<AppHint> hints = checkAppDraft(draft);
    showHints(m_appFrames, hints);
    QStringList shown;
    for (const AppHint &hint : hints)
        shown.append(appFieldNames()[size_t(hint.field)] + u": "_s + hint.text);
    const QString all = shown.join(u'\n');
    // The accessible description doubles as the last text shown, so unchanged hints leave the
    // label alone.
    if (all == m_appHints->accessibleDescription())
        return;
    // The count and the first; the tooltip holds them all.
    m_appHints->setText(
        shown.isEmpty()
            ? QString()
            : u"%1 — %2"_s.arg(hintsText(shown.size(), Language::English), shown.constFirst()));
    m_appHints->setToolTip(plainToolTip(all));
    m_appHints->setAccessibleDescription(all);
}
