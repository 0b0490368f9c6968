#include "listarea.h"

#include "look.h"

#include "lists/listfile.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr int stripWidth = 5;
// Between the numbers and the strip, and between the strip and the text.
constexpr int numberGap = 4;
constexpr int textGap = 2;
// A block's user state holds its mark and the generation it was checked in.
constexpr int generationMask = 0x1FFFFFFF;
} // namespace

class ListArea::MarkStrip : public QWidget
{
public:
    explicit MarkStrip(ListArea *area) : QWidget(area), m_area(area)
    {
        setObjectName(QStringLiteral("marks"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_area->paintMarks(event); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (const QTextBlock block = m_area->blockAt({0, int(event->position().y())});
            block.isValid())
            m_area->showLine(block);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            const QTextBlock block = m_area->blockAt({0, help->pos().y()});
            if (!m_area->showReason(block, help->globalPos()))
                event->ignore();
            return true;
        }
        return QWidget::event(event);
    }

private:
    ListArea *m_area;
};

ListArea::ListArea(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ListArea::keepCursorLineShaped);
    m_activation.setSingleShot(true);
    connect(&m_activation, &QTimer::timeout, this, [this] {
        if (!m_activated.isNull())
            emit lineActivated(std::exchange(m_activated, {}).block());
    });
    // Qt's 4 pixels above and below would cost the stated form a line. The margin is a format
    // of the document's frame, set as an edit: no undo step of it, and the text unmodified.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    document()->setUndoRedoEnabled(undo);
    document()->setModified(false);
}

int ListArea::lineHeight() const
{
    if (!m_lineHeight) {
        QTextLayout layout(u"0Ay"_s, font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        m_lineHeight = std::max(1, int(std::ceil(line.height())));
    }
    return m_lineHeight;
}

void ListArea::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_lineHeight = 0;
        updateGeometry();
    }
}

void ListArea::setCramped(bool cramped)
{
    const int lines = cramped ? leastLines : statedLines;
    if (lines == m_keptLines)
        return;
    m_keptLines = lines;
    updateGeometry();
}

// A line's layout gives its glyphs back after every draw unless told to keep them, and the
// cursor's line is drawn at every blink and then shaped again, whole, to place the cursor: at a
// line of 16,384 characters, most of what a blink costs. Only that line keeps them.
void ListArea::keepCursorLineShaped()
{
    const QTextBlock block = textCursor().block();
    if (block == m_shaped)
        return;
    if (m_shaped.isValid() && m_shaped.layout())
        m_shaped.layout()->setCacheEnabled(false);
    m_shaped = block;
    if (block.layout())
        block.layout()->setCacheEnabled(true);
}

QSize ListArea::minimumSizeHint() const
{
    const int margin = int(std::ceil(2 * document()->documentMargin()));
    return {QPlainTextEdit::minimumSizeHint().width(),
            horizontalScrollBar()->sizeHint().height() + m_keptLines * lineHeight() + margin
                + 2 * frameWidth()};
}

QSize ListArea::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), minimumSizeHint().height()};
}

void ListArea::setLineCheck(LineCheck check)
{
    m_check = check;
    makeGutter();
}

void ListArea::setLineNumbers(bool shown)
{
    m_numbers = shown;
    makeGutter();
    // The lines are laid out again all the same: the column takes the digits they ask, no more.
    m_digits = 0;
    fitNumbers();
    updateGutter();
}

void ListArea::expectLines(qsizetype lines)
{
    m_expected = lines;
    fitNumbers();
}

int ListArea::gutterWidth() const
{
    if (!m_strip)
        return 0;
    const int numbers
        = m_numbers ? m_digits * fontMetrics().horizontalAdvance(u'9') + 2 * numberGap : 0;
    return numbers + stripWidth + textGap;
}

void ListArea::makeGutter()
{
    if (m_strip)
        return;
    m_strip = new MarkStrip(this);
    connect(document(), &QTextDocument::contentsChange, this, [this] { ++m_generation; });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            m_strip->scroll(0, dy);
        else
            m_strip->update(0, rect.y(), m_strip->width(), rect.height());
    });
    // The count of lines is kept by the document: the column never walks it.
    connect(document(), &QTextDocument::blockCountChanged, this, &ListArea::fitNumbers);
    updateGutter();
    m_strip->show();
}

void ListArea::fitNumbers()
{
    const auto digitsOf = [](qsizetype n) { return int(QString::number(n).size()); };
    const int count = document()->blockCount();
    // At least two digits, so that the first lines typed do not shift the text.
    const int needed = std::max({2, digitsOf(count), digitsOf(m_expected)});
    // Each change of the column's width lays out every line of the list again and leaves each
    // with a layout of its own, some 330 bytes: a second and 660 MiB for the largest list. So it
    // narrows only while the list is short enough for that to cost nothing.
    constexpr int linesLaidOutAtOnce = 10000;
    if (needed > m_digits || (needed < m_digits && count <= linesLaidOutAtOnce)) {
        m_digits = needed;
        if (m_numbers)
            updateGutter();
    }
}

void ListArea::updateGutter()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect contents = contentsRect();
    m_strip->setGeometry(contents.left(), contents.top(), gutterWidth(), viewport()->height());
    m_strip->update();
}

QTextBlock ListArea::blockAt(QPoint point) const
{
    const QTextBlock block = cursorForPosition(point).block();
    const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
    return point.y() >= shape.top() && point.y() < shape.bottom() ? block : QTextBlock();
}

QList<std::pair<QTextBlock, int>> ListArea::linesInView() const
{
    QList<std::pair<QTextBlock, int>> lines;
    const int bottom = viewport()->rect().bottom();
    QTextBlock block = firstVisibleBlock();
    for (qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
         block.isValid() && top <= bottom; block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible())
            lines.append({block, int(top + height / 2)});
        top += height;
    }
    return lines;
}

void ListArea::showLine(const QTextBlock &block)
{
    setTextCursor(QTextCursor(block));
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
}

std::optional<QString> ListArea::refusal(const QTextCursor &cursor, QStringView text) const
{
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    qsizetype length = cursor.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    qsizetype line = first.blockNumber() + 1;
    // The text's breaks as the document takes them, CR LF as one.
    for (qsizetype i = 0;; ++i) {
        const bool end = i == text.size();
        const char16_t c = end ? 0 : text[i].unicode();
        if (end || c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator
            || c == QChar::LineSeparator) {
            if (end)
                length += after;
            if (length > maxListLineLength)
                return longLineError(line, length);
            if (end)
                return std::nullopt;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            length = 0;
        } else {
            ++length;
        }
    }
}

void ListArea::keyPressEvent(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint() && !isReadOnly();
    const bool backward
        = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward
        = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
    const bool deleting
        = (backward || forward || event->matches(QKeySequence::Cut)) && !isReadOnly();
    // Deleting a line break joins two lines, as one key with nothing selected does at either end.
    if (!cursor.hasSelection() && backward && cursor.atBlockStart())
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    else if (!cursor.hasSelection() && forward && cursor.atBlockEnd())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (printable || deleting) {
        if (const auto reason = refusal(cursor, printable ? QStringView(typed) : QStringView())) {
            event->accept();
            emit textRefused(*reason);
            return;
        }
    }
    // Shift+Enter would insert a Unicode line separator: drawn as a break, but within one line of
    // the file. It makes an ordinary line break instead.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ListArea::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The commit takes the place of the selection, or of the stretch around the cursor that the
    // input method names.
    QTextCursor cursor = textCursor();
    if (event->replacementLength() > 0 && !cursor.hasSelection()) {
        const int start = cursor.position() + event->replacementStart();
        cursor.setPosition(qMax(0, start));
        cursor.setPosition(
            qMin(start + event->replacementLength(), document()->characterCount() - 1),
            QTextCursor::KeepAnchor);
    }
    const auto reason = refusal(cursor, event->commitString());
    if (!reason) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends with nothing put in, so that nothing stays half composed on screen.
    QInputMethodEvent nothing;
    QPlainTextEdit::inputMethodEvent(&nothing);
    event->accept();
    emit textRefused(*reason);
}

namespace {
QString droppedFile(const QMimeData *source)
{
    const QList<QUrl> urls = source->hasUrls() ? source->urls() : QList<QUrl>();
    return !urls.isEmpty() && urls.constFirst().isLocalFile() ? urls.constFirst().toLocalFile()
                                                              : QString();
}
} // namespace

bool ListArea::canInsertFromMimeData(const QMimeData *source) const
{
    return !droppedFile(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void ListArea::insertFromMimeData(const QMimeData *source)
{
    if (const QString file = droppedFile(source); !file.isEmpty()) {
        emit fileDropped(file);
        return;
    }
    QString text = source->text();
    if (const auto reason = refusal(textCursor(), text)) {
        emit textRefused(*reason);
        return;
    }
    if (!text.contains(QChar::LineSeparator)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The same for a pasted or dropped separator: it becomes the break it looks like.
    text.replace(QChar::LineSeparator, u'\n');
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

void ListArea::mousePressEvent(QMouseEvent *event)
{
    // A third click selects the line, as in every editor, and opens nothing.
    m_activation.stop();
    m_activated = QTextCursor();
    QPlainTextEdit::mousePressEvent(event);
}

void ListArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const QTextBlock block = blockAt(event->position().toPoint()); block.isValid()) {
        m_activated = QTextCursor(block);
        m_activation.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
}

void ListArea::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu is for the caret's line, wherever the mouse is.
    const QTextBlock block = event->reason() == QContextMenuEvent::Keyboard ? textCursor().block()
                                                                            : blockAt(event->pos());
    QMenu *menu = createStandardContextMenu(event->pos());
    emit lineMenuRequested(menu, block);
    menu->exec(event->globalPos());
    delete menu;
}

void ListArea::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    if (m_strip) {
        const QRect contents = contentsRect();
        m_strip->setGeometry(contents.left(), contents.top(), gutterWidth(), viewport()->height());
    }
}

bool ListArea::viewportEvent(QEvent *event)
{
    if (m_check && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (!showReason(blockAt(help->pos()), help->globalPos()))
            event->ignore();
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

// Shows why the line is marked; false when it is not.
bool ListArea::showReason(const QTextBlock &block, const QPoint &globalPos)
{
    const LineVerdict verdict = m_check && block.isValid() ? m_check(block.text()) : LineVerdict();
    if (verdict.state == LineState::Clean) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(globalPos, plainToolTip(verdict.reason), viewport());
    return true;
}

LineState ListArea::markOf(QTextBlock block) const
{
    const int stamp = m_generation & generationMask;
    const int remembered = block.userState();
    if (remembered >= 0 && remembered >> 2 == stamp)
        return LineState(remembered & 3);
    const LineState state = m_check(block.text()).state;
    block.setUserState(stamp << 2 | int(state));
    return state;
}

// Only the lines in view are checked and numbered, so that loading, appending and typing cost
// what they did.
void ListArea::paintMarks(QPaintEvent *event)
{
    QPainter painter(m_strip);
    const QColor back = palette().color(QPalette::Base);
    painter.fillRect(event->rect(), back);
    const QColor unreadable = readableOn(back, QColor(0xD0, 0x20, 0x20));
    const QColor flagged = warningColour(back);
    // The list's own text colour, a little quieter, and still readable on its background.
    const QColor numberColour
        = readableOn(back, mixColours(palette().color(QPalette::Text), back, 0.35));
    const int marksLeft = m_strip->width() - stripWidth - textGap;
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = m_numbers && block.isValid() ? block.blockNumber() + 1 : 0;
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top()) {
            if (m_numbers) {
                painter.setPen(numberColour);
                painter.drawText(QRectF(0, top, marksLeft - numberGap, lineHeight()),
                                 Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
            }
            const LineState state = m_check ? markOf(block) : LineState::Clean;
            // Told apart by width as well as by colour.
            if (state == LineState::Unreadable)
                painter.fillRect(QRectF(marksLeft, top, stripWidth - 1, bottom - top), unreadable);
            else if (state == LineState::Flagged)
                painter.fillRect(QRectF(marksLeft + 1, top, 2, bottom - top), flagged);
        }
        block = block.next();
        ++number;
        top = bottom;
    }
}
