#pragma once

#include "rules/checks.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <optional>
#include <utility>

class QMenu;

// The text area of a list. What it shows is what the file holds, line for line: nothing put into
// it may become a line break on screen that the file would not have. With a line check, a strip
// in its left margin marks the lines that the check does not find clean, the reason on hover; a
// click there leads to the line. A column of line numbers, in the list's colours, may stand
// before the strip.
class ListArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ListArea(QWidget *parent = nullptr);

    // The whole lines that the area keeps however small its window, which the boxes above it
    // yield before: four where the window is smaller than the form and the boxes above scroll
    // anyway; at the form's size and above, one, and the area takes all the height its box
    // leaves. It asks for no more.
    static constexpr int statedLines = 1;
    static constexpr int leastLines = 4;
    void setCramped(bool cramped);
    // The height of a line as the text's layout gives it, in whole pixels, which may be more than
    // the font's line spacing.
    int lineHeight() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Only the numbers of the lines in view are drawn, and the column is as wide as the number of
    // the last line asks, so that a long list costs no more to show or to edit.
    void setLineNumbers(bool shown);
    bool lineNumbers() const { return m_numbers; }
    int gutterWidth() const;
    // Makes the column as wide as a list of that many lines asks, until told none (0): for a
    // text about to go in, whose lines would otherwise widen it while they arrive.
    void expectLines(qsizetype lines);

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
    // A line was double-clicked, and not clicked a third time to select it.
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    class MarkStrip;

    void makeGutter();
    void fitNumbers();
    void updateGutter();
    LineState markOf(QTextBlock block) const;
    void paintMarks(QPaintEvent *event);
    bool showReason(const QTextBlock &block, const QPoint &globalPos);
    void keepCursorLineShaped();

    int m_keptLines = statedLines;
    mutable int m_lineHeight = 0; // 0 until measured for the font
    bool m_numbers = false;
    int m_digits = 2; // the column's width, in digits
    qsizetype m_expected = 0;
    LineCheck m_check = nullptr;
    MarkStrip *m_strip = nullptr;
    // Bumped by every change of the text; a mark remembered in a block with another stamp is
    // checked again.
    int m_generation = 0;
    QTextBlock m_shaped; // the line whose layout keeps its glyphs between draws
    // The line double-clicked, activated once no third click has followed in time.
    QTextCursor m_activated;
    QTimer m_activation;
};
