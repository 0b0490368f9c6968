#include "findbar.h"

#include "listarea.h"
#include "look.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

FindBar::FindBar(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)), m_close(new QToolButton(this)), m_message(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    m_edit->setObjectName(u"findText"_s);
    m_previous->setObjectName(u"findPrevious"_s);
    m_next->setObjectName(u"findNext"_s);
    m_close->setObjectName(u"findClose"_s);
    m_message->setObjectName(u"findMessage"_s);
    layout->addWidget(m_edit, 1);
    m_previous->setArrowType(Qt::UpArrow);
    m_next->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {m_previous, m_next, m_close})
        button->setAutoRaise(true);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    m_message->setTextFormat(Qt::PlainText);
    layout->addWidget(m_message);
    layout->addWidget(m_close);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    hide();

    connect(m_edit, &QLineEdit::textEdited, this, &FindBar::typed);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindBar::dismiss);
    m_edit->installEventFilter(this);
}

void FindBar::attach(ListArea *area, const SearchTexts &texts)
{
    m_area = area;
    m_texts = &texts;
    m_edit->setPlaceholderText(texts.placeholder);
    m_edit->setAccessibleName(texts.placeholder);
    for (auto [button, text] : {std::pair {m_previous, &texts.previous},
                                {m_next, &texts.next},
                                {m_close, &texts.close}}) {
        button->setToolTip(*text);
        button->setAccessibleName(*text);
    }
    // The keys belong to the list whose page is in front: the parent is shown only then.
    const std::pair<QKeySequence, void (FindBar::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), &FindBar::open},
        {QKeySequence(Qt::Key_F3), &FindBar::findNext},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious},
        {QKeySequence(Qt::CTRL | Qt::Key_G), &FindBar::goToLine},
    };
    for (const auto &[sequence, command] : keys)
        connect(new QShortcut(sequence, parentWidget()), &QShortcut::activated, this, command);
    // The list's menu shows the keys, for those who look for the commands with the mouse.
    connect(area, &ListArea::lineMenuRequested, this, [this](QMenu *menu) {
        menu->addSeparator();
        menu->addAction(m_texts->findCommand, QKeySequence(Qt::CTRL | Qt::Key_F), this,
                        &FindBar::open);
        menu->addAction(m_texts->goToLineCommand, QKeySequence(Qt::CTRL | Qt::Key_G), this,
                        &FindBar::goToLine);
    });
    area->installEventFilter(this);
    connect(area, &QPlainTextEdit::updateRequest, this, [this] { markInView(); });
    // An edit may move the matches without moving the lines in view.
    connect(area->document(), &QTextDocument::contentsChange, this, [this] { m_marked = {}; });
}

QString FindBar::message() const
{
    return m_message->text();
}

void FindBar::open()
{
    const QTextCursor cursor = m_area->textCursor();
    m_start = QTextCursor(m_area->document());
    m_start.setPosition(cursor.selectionStart());
    if (isHidden()) {
        show();
        makeRoom();
    }
    // A selection within a line is what is looked for, as in most editors.
    if (const QString selected = cursor.selectedText();
        !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
        m_edit->setText(selected);
        typed();
    }
    m_edit->selectAll();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    markInView();
}

void FindBar::findNext()
{
    if (m_edit->text().isEmpty())
        open();
    else
        find(m_area->textCursor(), {});
}

void FindBar::findPrevious()
{
    if (m_edit->text().isEmpty())
        open();
    else
        find(m_area->textCursor(), QTextDocument::FindBackward);
}

void FindBar::dismiss()
{
    hide();
    giveRoomBack();
    showMessage({});
    unmark();
    m_area->setFocus(Qt::OtherFocusReason);
}

// The window grows by the bar's height where its screen has room, so that the list keeps every
// line it showed; a maximised window, or one at the foot of its screen, keeps its size and the
// boxes above the list yield first.
void FindBar::makeRoom()
{
    QWidget *top = window();
    m_grownTo = -1;
    if (top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    int wanted = sizeHint().height();
    if (const QScreen *screen = top->screen()) {
        const QRect room = screen->availableGeometry();
        const QRect frame = top->frameGeometry();
        wanted = std::min(wanted,
                          room.bottom() - frame.bottom() + std::max(frame.top() - room.top(), 0));
        // Up as far as the foot of the screen asks.
        if (const int over = frame.bottom() + wanted - room.bottom(); over > 0 && wanted > 0)
            top->move(top->x(), top->y() - over);
    }
    if (wanted <= 0)
        return;
    top->resize(top->width(), top->height() + wanted);
    m_grownBy = wanted;
    m_grownTo = top->height();
}

void FindBar::giveRoomBack()
{
    QWidget *top = window();
    // Unless the user has sized the window since.
    if (m_grownTo == top->height() && !(top->windowState() & Qt::WindowMaximized))
        top->resize(top->width(), top->height() - m_grownBy);
    m_grownTo = -1;
}

int titleRoom(const QWidget &window, const QString &title)
{
    // Window managers draw titles in a font of their own, often bold, beside an icon and three
    // buttons each about as wide as the bar is high.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(title) + 4 * std::max(bar, 24) + 16;
}

void FindBar::goToLine()
{
    QInputDialog dialog(window());
    dialog.setWindowTitle(m_texts->goToLineTitle);
    dialog.setInputMode(QInputDialog::IntInput);
    // The empty block after a last line break is no line.
    const QTextDocument *document = m_area->document();
    const int count
        = std::max(1,
                   document->blockCount()
                       - int(document->blockCount() > 1 && document->lastBlock().text().isEmpty()));
    dialog.setLabelText(m_texts->goToLineLabel.arg(count));
    dialog.setIntRange(1, count);
    dialog.setIntValue(m_area->textCursor().blockNumber() + 1);
    dialog.setOkButtonText(m_texts->goToLineButton);
    dialog.setCancelButtonText(m_texts->cancel);
    // Wide enough that a window manager need not cut the title. The dialog's layout sets its
    // least width from what it holds, so the room is asked of the label.
    if (auto *label = dialog.findChild<QLabel *>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        label->setMinimumWidth(titleRoom(dialog, m_texts->goToLineTitle) - margins.left()
                               - margins.right());
    }
    if (dialog.exec() == QDialog::Accepted)
        m_area->showLine(m_area->document()->findBlockByNumber(dialog.intValue() - 1));
}

// Each letter typed looks again from where the search began, so that a longer text keeps to the
// match it extends.
void FindBar::typed()
{
    if (m_start.isNull())
        m_start = QTextCursor(m_area->document());
    if (!m_edit->text().isEmpty()) {
        find(m_start, {});
        return;
    }
    QTextCursor back = m_area->textCursor();
    back.setPosition(m_start.position());
    m_area->setTextCursor(back);
    showMessage({});
    markInView();
}

namespace {
// The match nearest the other end of the list, looked for from there back to where the search
// began and no further, so that a text found nowhere costs one pass over the list, not two. Case
// is ignored, as QTextDocument::find ignores it.
QTextCursor findRound(QTextDocument *document, const QString &text, const QTextCursor &from,
                      bool backward)
{
    auto match = [&](const QTextBlock &block, qsizetype at) {
        QTextCursor found(document);
        found.setPosition(block.position() + int(at));
        found.setPosition(block.position() + int(at + text.size()), QTextCursor::KeepAnchor);
        return found;
    };
    if (!backward) {
        const int limit = from.selectionEnd();
        for (QTextBlock block = document->begin(); block.isValid() && block.position() < limit;
             block = block.next()) {
            const qsizetype at = block.text().indexOf(text, 0, Qt::CaseInsensitive);
            if (at >= 0 && block.position() + at < limit)
                return match(block, at);
        }
        return {};
    }
    const int limit = from.selectionStart();
    for (QTextBlock block = document->lastBlock();
         block.isValid() && block.position() + block.length() > limit; block = block.previous()) {
        const qsizetype at = block.text().lastIndexOf(text, -1, Qt::CaseInsensitive);
        if (at >= 0 && block.position() + at >= limit)
            return match(block, at);
    }
    return {};
}
} // namespace

void FindBar::find(const QTextCursor &from, QTextDocument::FindFlags flags)
{
    const QString text = m_edit->text();
    QTextDocument *document = m_area->document();
    QTextCursor found = document->find(text, from, flags);
    QString said;
    if (found.isNull()) {
        const bool backward = flags.testFlag(QTextDocument::FindBackward);
        found = findRound(document, text, from, backward);
        said = backward ? m_texts->wrappedToBottom : m_texts->wrappedToTop;
    }
    if (found.isNull()) {
        showMessage(m_texts->notFound);
    } else {
        m_area->setTextCursor(found);
        m_area->ensureCursorVisible();
        showMessage(said);
    }
    markInView();
}

void FindBar::markInView()
{
    const QString text = m_edit->text();
    if (m_marking)
        return;
    if (!m_area || isHidden() || text.isEmpty()) {
        unmark();
        return;
    }
    const QRect view = m_area->viewport()->rect();
    const QList<std::pair<QTextBlock, int>> shown = m_area->linesInView();
    const Marked marked {text, shown.isEmpty() ? -1 : shown.constFirst().first.blockNumber(),
                         shown.isEmpty() ? -1 : shown.constLast().first.blockNumber(),
                         m_area->horizontalScrollBar()->value()};
    if (marked == m_marked)
        return;
    m_marked = marked;

    QTextCharFormat format;
    const QPalette colours = m_area->palette();
    const QColor back
        = mixColours(colours.color(QPalette::Base), colours.color(QPalette::Highlight), 0.45);
    format.setBackground(back);
    format.setForeground(readableOn(back, colours.color(QPalette::Text)));
    QList<QTextEdit::ExtraSelection> marks;
    for (const auto &[line, y] : std::as_const(shown)) {
        // Only the columns in view of a long line are looked at.
        const int first = m_area->cursorForPosition({view.left(), y}).positionInBlock();
        const int last = m_area->cursorForPosition({view.right(), y}).positionInBlock();
        const QString lineText = line.text();
        for (qsizetype at
             = lineText.indexOf(text, qMax(0, first - text.size()), Qt::CaseInsensitive);
             at >= 0 && at <= last && marks.size() < maxMarks;
             at = lineText.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            QTextCursor match(line);
            match.setPosition(line.position() + int(at));
            match.setPosition(line.position() + int(at + text.size()), QTextCursor::KeepAnchor);
            marks.append({match, format});
        }
    }
    // Setting marks asks for a repaint of the old ones at once, before they are gone.
    const QScopedValueRollback marking(m_marking, true);
    m_area->setExtraSelections(marks);
}

void FindBar::unmark()
{
    m_marked = {};
    if (m_marking || !m_area || m_area->extraSelections().isEmpty())
        return;
    const QScopedValueRollback marking(m_marking, true);
    m_area->setExtraSelections({});
}

void FindBar::showMessage(const QString &text)
{
    m_message->setText(text);
}

void FindBar::applyColours()
{
    const QColor back = paintedBehind(m_message);
    setTextColours(m_message, QPalette::Window, back, QPalette::WindowText, warningColour(back));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_area) {
        // The lines in view are known once the area has laid itself out anew.
        QMetaObject::invokeMethod(this, &FindBar::markInView, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress || isHidden())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        dismiss();
        return true;
    }
    if (watched == m_edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (key->modifiers().testFlag(Qt::ShiftModifier))
            findPrevious();
        else
            findNext();
        return true;
    }
    return false;
}

// The icons and the colours wait for the bar to show: a style's icons may come from the icon
// theme, whose lookup walks every folder of the theme, and most runs never open the bar.
void FindBar::showEvent(QShowEvent *event)
{
    if (!m_edit->isClearButtonEnabled()) {
        m_edit->setClearButtonEnabled(true);
        m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
        applyColours();
    }
    QWidget::showEvent(event);
}

void FindBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        if (m_edit->isClearButtonEnabled())
            applyColours();
        m_marked = {};
        markInView();
    }
}
