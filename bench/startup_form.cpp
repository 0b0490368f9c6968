// What the editor's start-up cannot go below: the stated form alone, every widget of main.ui
// laid out as the file lays it out and shown, without the handlers, the hints, the texts in
// the desktop's language or anything an earlier run left.

#include "exposequit.h"
#include "ui_main.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui::TForm1 form;
    form.setupUi(&window);
    quitAfterFirstExpose();
    window.show();
    return app.exec();
}
