#include "altkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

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

bool carries(const QString &caption, const QKeyEvent &key)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return !mnemonic.isEmpty()
        && QChar(char16_t(mnemonic[0].key())).toUpper() == QChar(char16_t(key.key())).toUpper();
}

// The caption of a control with an Alt letter, empty for any other widget.
QString captionOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->buddy() ? label->text() : QString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    return {};
}

// Every tab that hides the widget comes to the front, the outer ones first.
void bringToFront(QWidget *widget)
{
    QList<std::pair<QTabWidget *, QWidget *>> tabs;
    for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs.prepend({pages, page});
    }
    for (const auto &[pages, page] : std::as_const(tabs))
        pages->setCurrentWidget(page);
}
} // namespace

AltKeys::AltKeys(QWidget *window, QTabWidget *topPages)
    : QObject(window), m_window(window), m_topPages(topPages)
{
    qApp->installEventFilter(this);
}

QWidget *AltKeys::ownerOf(const QKeyEvent &key) const
{
    const QWidget *front = m_topPages->currentWidget();
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        const bool onOtherPage = !front->isAncestorOf(widget) && m_topPages->isAncestorOf(widget)
            && widget->parentWidget() != m_topPages;
        if (!onOtherPage && carries(captionOf(widget), key))
            return widget;
    }
    return nullptr;
}

bool AltKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (!widget || widget->window() != m_window || !isAltLetter(key))
        return false;
    // The override comes before Qt looks for a shortcut; the press only when none took the key.
    if (event->type() == QEvent::KeyPress)
        return true;
    if (QWidget *owner = ownerOf(key); owner && !owner->isVisible()) {
        const auto *label = qobject_cast<QLabel *>(owner);
        if ((label ? label->buddy() : owner)->isEnabled())
            bringToFront(owner);
    }
    return false;
}
