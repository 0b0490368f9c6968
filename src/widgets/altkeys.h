#pragma once

#include <QObject>

class QKeyEvent;
class QTabWidget;
class QWidget;

// The window's Alt letters on any page and tab. Qt's mnemonics reach only controls on screen
// and enabled, and give every other Alt letter to the input with the focus, which types it. Here
// a letter whose control is on the top page in front, but on a tab behind, brings that tab to
// the front first, so that the mnemonic reaches it; a letter that no control then takes (one
// of another top page, a disabled button's, or no control's) is swallowed. On the Russian layout
// a Cyrillic letter that no control carries stands for the Latin letter on the same key.
class AltKeys : public QObject
{
public:
    AltKeys(QWidget *window, QTabWidget *topPages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control whose caption carries the letter (upper case) as its Alt letter, on the top
    // page in front or on no top page; the label of a labelled input, the page of a tab.
    QWidget *ownerOf(QChar letter) const;

    QWidget *m_window;
    QTabWidget *m_topPages;
};
