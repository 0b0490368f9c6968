/*
 * Filters the combo box's key presses so that typed letters select an item. Each printable key
 * pressed without Control adds to a prefix, which is started afresh after more than half a second
 * without typing. The first item that starts with the prefix, ignoring case, becomes current. The
 * combo box never sees these keys.
 */
#include "typeahead.h"

#include <QComboBox>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int typeAheadMilliseconds = 500;
}

TypeAhead::TypeAhead(QComboBox *combo) : QObject(combo), m_combo(combo)
{
    combo->installEventFilter(this);
}

bool TypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.front().isPrint() || (key->modifiers() & Qt::ControlModifier))
        return false;
    if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > typeAheadMilliseconds)
        m_typedPrefix.clear();
    // A blank that starts a search keeps its usual meaning: it opens the list.
    if (m_typedPrefix.isEmpty() && typed == u" "_s)
        return false;
    m_sinceTyped.start();
    m_typedPrefix += typed;
    for (int row = 0; row < m_combo->count(); ++row) {
        if (m_combo->itemText(row).startsWith(m_typedPrefix, Qt::CaseInsensitive)) {
            m_combo->setCurrentIndex(row);
            break;
        }
    }
    // The key is consumed even when no item matches, so a miss leaves the current item as it is.
    return true;
}
