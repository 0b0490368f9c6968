#include "screenfit.h"

#include <QMainWindow>
#include <QScrollArea>

using namespace Qt::StringLiterals;

void fitScreen(QMainWindow *window)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"pagesScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of the Tab chain, no focus at start
    scroll->setWidgetResizable(true);
    // The window paints behind the pages, as it did before they scrolled.
    scroll->viewport()->setAutoFillBackground(false);
    QWidget *pages = window->takeCentralWidget();
    scroll->setWidget(pages);
    pages->setAutoFillBackground(false); // which setWidget sets
    window->setCentralWidget(scroll);
}
