#include "window.h"

#include <QApplication>

std::unique_ptr<TForm1> shownWindow()
{
    auto window = std::make_unique<TForm1>();
    window->show();
    settle();
    return window;
}

void settle()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}
