#pragma once

class QLocale;
class QTranslator;

// Qt's own texts, those of its file dialogs, the lists' context menus and its standard buttons, in
// the locale's language, from the translations installed with Qt; the editor's own texts stay as
// they are. The translator belongs to the application and is in use until it is deleted; none is
// made where no translation for the locale is installed.
QTranslator *installQtTexts(const QLocale &locale);
