#include "main.h"

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ventorix Редактор Событий 1.2"));
    resize(698, 681);
}
