#pragma once

#include "messages/texts.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

class ListArea;
class QLabel;
class QLineEdit;
class QToolButton;

// The find bar of a list area, under it: Ctrl+F opens it, typing finds from where the search
// began, Enter and F3 go to the next match and Shift+Enter and Shift+F3 to the previous one, both
// round the end of the list, and Esc closes it and gives the focus back to the list. The matches
// in view are marked; those out of view are not looked for until they scroll in, so that a
// search of a long list costs one find from the cursor. Ctrl+G asks for a line to go to. The keys
// work while the bar's parent is shown, that is while its list's page is in front.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    void attach(ListArea *area, const SearchTexts &texts);

    void open();
    void findNext();
    void findPrevious();
    void dismiss();
    void goToLine();

    QLineEdit *edit() const { return m_edit; }
    // What the last search said: nothing found, or that it went round the end.
    QString message() const;

    // No more marks than these at once, for a line on screen that holds a match at every
    // character.
    static constexpr int maxMarks = 1000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void typed();
    void find(const QTextCursor &from, QTextDocument::FindFlags flags);
    void markInView();
    void unmark();
    void showMessage(const QString &text);
    void applyColours();
    void makeRoom();
    void giveRoomBack();

    ListArea *m_area = nullptr;
    const SearchTexts *m_texts = nullptr;
    QLineEdit *m_edit;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_close;
    QLabel *m_message;
    QTextCursor m_start; // where the search began, which typing searches from
    // What the marks were made for, so that a repaint that changes none of it marks nothing.
    struct Marked
    {
        QString text;
        int firstBlock = -1;
        int lastBlock = -1;
        int scrolledX = -1;
        bool operator==(const Marked &) const = default;
    };
    Marked m_marked;
    bool m_marking = false;
    int m_grownBy = 0; // what opening the bar added to the window's height
    int m_grownTo = -1; // the height it gave the window, -1 where it gave none
};

// The width a window needs for a window manager to show its whole title.
int titleRoom(const QWidget &window, const QString &title);
