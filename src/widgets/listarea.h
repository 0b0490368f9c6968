#pragma once

#include "rules/checks.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>
#include <utility>

class QMenu;

// The text area of a list. What it shows is what the file holds, line for line: nothing put into
// it may become a line break on screen that the file would not have. With a line check, a strip
// in its left margin marks the lines that the check does not find clean, the reason on hover; a
// click there leads to the line.
class ListArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ListArea(QWidget *parent = nullptr);

    // One line and the scroll bar: the area takes the height its window leaves, and that may be
    // little where the window keeps its stated size.
    QSize minimumSizeHint() const override;

    using LineCheck = LineVerdict (*)(QStringView line);
    void setLineCheck(LineCheck check);

    // The line shown at the point of the viewport, or an invalid block below the last one.
    QTextBlock blockAt(QPoint point) const;

    // The lines in view, each with the middle of its height in the viewport.
    QList<std::pair<QTextBlock, int>> linesInView() const;

    // Puts the cursor at the start of the line, in view, and the focus in the area.
    void showLine(const QTextBlock &block);
    // Why putting the text in place of the cursor's selection is refused: a line it would leave
    // longer than a list takes. Nothing when it may be put there.
    std::optional<QString> refusal(const QTextCursor &cursor, QStringView text) const;

signals:
    // A file from the file system was dropped on the area: it is loaded, not inserted as its URL.
    void fileDropped(const QString &path);
    // A line was double-clicked.
    void lineActivated(const QTextBlock &block);
    // The context menu is about to show for the line (invalid below the last one); commands on
    // the line may be added to it.
    void lineMenuRequested(QMenu *menu, const QTextBlock &block);
    // Typing, pasting or dropping was refused, and nothing was put in; the reason is to be shown.
    void textRefused(const QString &reason);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class MarkStrip;

    LineState markOf(QTextBlock block) const;
    void paintMarks(QPaintEvent *event);
    bool showReason(const QTextBlock &block, const QPoint &globalPos);
    void keepCursorLineShaped();

    LineCheck m_check = nullptr;
    MarkStrip *m_strip = nullptr;
    // Bumped by every change of the text; a mark remembered in a block with another stamp is
    // checked again.
    int m_generation = 0;
    QTextBlock m_shaped; // the line whose layout keeps its glyphs between draws
};
