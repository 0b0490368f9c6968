#include "altkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

#include <string_view>

namespace {
// Alt with a character and no other modifier but Shift: AltGr on Windows comes as Ctrl+Alt and
// types its character.
bool isAltLetter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers
        = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::AltModifier && !key.text().isEmpty() && key.text().front().isPrint()
        && !key.text().front().isSpace();
}

// The character of the key as the layout in use gives it, upper case.
QChar letterOf(const QKeyEvent &key)
{
    const int code = key.key();
    return (code > 0 && code <= 0xFFFF ? QChar(char16_t(code)) : key.text().front()).toUpper();
}

// The key of a US keyboard that a letter of the Russian layout sits on, upper case; any other
// character is its own key. A table rather than the native key: on X11 that is the Cyrillic
// letter's keysym, on Windows the Latin letter's virtual key, and a test's key event has none.
QChar usKeyOf(QChar letter)
{
    static constexpr std::u16string_view russian = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
    static constexpr std::u16string_view us = u"QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
    const size_t at = russian.find(letter.unicode());
    return at == std::u16string_view::npos ? letter : QChar(us[at]);
}

bool carries(const QString &caption, QChar letter)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return !mnemonic.isEmpty() && QChar(char16_t(mnemonic[0].key())).toUpper() == letter;
}

// The tab widget whose tab shows the page, if it is one.
QTabWidget *tabsOf(const QWidget *page)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// The caption of a control with an Alt letter, empty for any other widget; a tab's page
// carries its tab's.
QString captionOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->buddy() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    if (const QTabWidget *tabs = tabsOf(widget))
        return tabs->tabText(tabs->indexOf(widget));
    return {};
}

bool isEnabled(const QWidget *owner)
{
    const auto *label = qobject_cast<const QLabel *>(owner);
    return (label ? label->buddy() : owner)->isEnabled();
}

// Every tab that hides the widget comes to the front, the outer ones first.
void bringToFront(QWidget *widget)
{
    QList<std::pair<QTabWidget *, QWidget *>> tabs;
    for (QWidget *page = widget; page; page = page->parentWidget()) {
        if (QTabWidget *pages = tabsOf(page))
            tabs.prepend({pages, page});
    }
    for (const auto &[pages, page] : std::as_const(tabs))
        pages->setCurrentWidget(page);
}

// The first control inside the box that Tab reaches, unless the focus was in the box before.
void focusInto(QGroupBox *box)
{
    QWidget *focus = box->focusWidget();
    for (QWidget *next = box->nextInFocusChain(); (!focus || focus == box) && next != box;
         next = next->nextInFocusChain()) {
        if (box->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && next->isVisibleTo(box))
            focus = next;
    }
    if (focus)
        focus->setFocus(Qt::ShortcutFocusReason);
}

// What Qt does when the Alt letter of a control on screen is pressed: a button is clicked, a
// label's buddy takes the focus, a box gives it to its first input; a tab's page needs no more
// than to be in front.
void pressMnemonic(QWidget *owner)
{
    QWidget *control = owner;
    if (const auto *label = qobject_cast<QLabel *>(owner)) {
        control = label->buddy();
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocus(Qt::ShortcutFocusReason);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->animateClick();
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        if (box->isCheckable()) {
            box->setChecked(!box->isChecked());
            box->setFocus(Qt::ShortcutFocusReason);
        } else {
            focusInto(box);
        }
    }
    owner->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}
} // namespace

AltKeys::AltKeys(QWidget *window, QTabWidget *topPages)
    : QObject(window), m_window(window), m_topPages(topPages)
{
    qApp->installEventFilter(this);
}

QWidget *AltKeys::ownerOf(QChar letter) const
{
    const QWidget *front = m_topPages->currentWidget();
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        // The top pages' own tabs are on every page.
        const bool onOtherPage = m_topPages->isAncestorOf(widget) && !front->isAncestorOf(widget)
            && m_topPages->indexOf(widget) < 0;
        if (!onOtherPage && carries(captionOf(widget), letter))
            return widget;
    }
    return nullptr;
}

bool AltKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    auto &key = *static_cast<QKeyEvent *>(event);
    if (!widget || widget->window() != m_window || !isAltLetter(key))
        return false;
    // The override comes before Qt looks for a shortcut; the press only when none took the key.
    if (event->type() == QEvent::KeyPress)
        return true;
    const QChar letter = letterOf(key);
    if (QWidget *owner = ownerOf(letter)) {
        if (!owner->isVisible() && isEnabled(owner))
            bringToFront(owner);
        return false;
    }
    // The Russian layout gives the key of a Latin letter as the Cyrillic one on it. Qt's X11 and
    // Windows key maps add the Latin letter, for a control on screen only, and the offscreen
    // one does not; so the mnemonic is pressed here, and the key taken before Qt's shortcuts see
    // it, so that it acts once everywhere.
    const QChar latin = usKeyOf(letter);
    QWidget *owner = latin != letter ? ownerOf(latin) : nullptr;
    if (!owner)
        return false;
    if (isEnabled(owner)) {
        bringToFront(owner);
        pressMnemonic(owner);
    }
    key.accept();
    return true;
}
