// The floor for the editor's start-up: the least Qt Widgets window of the same size and kind.

#include "exposequit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *tabs = new QTabWidget;
    tabs->setTabPosition(QTabWidget::West);
    tabs->addTab(new QLabel(QStringLiteral("Ventorix Редактор Событий")),
                 QStringLiteral("События"));
    window.setCentralWidget(tabs);
    window.resize(698, 681);
    quitAfterFirstExpose();
    window.show();
    return app.exec();
}
