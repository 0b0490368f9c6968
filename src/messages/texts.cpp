#include "texts.h"

using namespace Qt::StringLiterals;

const PageTexts &PageTexts::of(Language language)
{
    static const PageTexts russian = {
        .language = Language::Russian,
        .listName = u"«Список событий»"_s,
        .unsavedQuestion = u"В списке событий есть несохранённые изменения. Сохранить их?"_s,
        .savedTo = u"Список сохранён в %1: %2"_s,
        .loadedFrom = u"Список загружен из %1: %2"_s,
        .notSaved = u"Список не сохранён"_s,
        .notLoaded = u"Список не загружен"_s,
        .cleared = u"Список очищен; Ctrl+Z в списке вернёт текст"_s,
        .added = u"Добавлена строка %1"_s,
        .replaced = u"Заменена строка %1"_s,
        .nothingToOpen = u"Строка %1 пуста: открывать нечего"_s,
        .opened = u"Строка %1 открыта в редакторе"_s,
        .notReadWhole = u"Строка %1 прочитана не вся: %2"_s,
        .lineBreakInValue = u"Перенос строки в значении: в поле только текст до него"_s,
        .changedSinceOpened
        = u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s,
        .openLineCommand = u"Открыть строку в редакторе"_s,
        .replaceLineCommand = u"Заменить строку правилом из редактора"_s,
        .loading = u"Загрузка списка из %1…"_s,
        .saving = u"Сохранение списка в %1…"_s,
        .cancelled = u"Отменено: список и файл остались как были"_s,
        .cancel = u"Отмена"_s,
    };
    static const PageTexts english = {
        .language = Language::English,
        .listName = u"«Apps list»"_s,
        .unsavedQuestion = u"The apps list has unsaved changes. Save them?"_s,
        .savedTo = u"List saved to %1: %2"_s,
        .loadedFrom = u"List loaded from %1: %2"_s,
        .notSaved = u"List not saved"_s,
        .notLoaded = u"List not loaded"_s,
        .cleared = u"List cleared; Ctrl+Z in the list brings the text back"_s,
        .added = u"Added line %1"_s,
        .replaced = u"Replaced line %1"_s,
        .nothingToOpen = u"Line %1 is empty: nothing to open"_s,
        .opened = u"Line %1 opened in the editor"_s,
        .notReadWhole = u"Line %1 not read whole: %2"_s,
        .lineBreakInValue = u"A line break in a value: the input holds the text before it"_s,
        .changedSinceOpened = u"The line opened has changed in the list since: nothing replaced"_s,
        .openLineCommand = u"Open the line in the editor"_s,
        .replaceLineCommand = u"Replace the line with the editor's entry"_s,
        .loading = u"Loading the list from %1…"_s,
        .saving = u"Saving the list to %1…"_s,
        .cancelled = u"Cancelled: the list and the file are as they were"_s,
        .cancel = u"Cancel"_s,
    };
    return language == Language::Russian ? russian : english;
}

QString applicationTitle(const QString &executablePath)
{
    const qsizetype separator
        = qMax(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(separator + 1);
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

QString linesText(qsizetype count, Language language)
{
    if (language == Language::English)
        return count == 1 ? u"1 line"_s : u"%1 lines"_s.arg(count);
    const qsizetype tens = count % 100;
    const qsizetype ones = count % 10;
    const char16_t *word = u"строк";
    if (ones == 1 && tens != 11)
        word = u"строка";
    else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        word = u"строки";
    return u"%1 %2"_s.arg(count).arg(QStringView(word));
}

QString closeQuestion(const QStringList &listNames)
{
    return u"Несохранённые изменения: %1. Сохранить перед выходом?"_s.arg(listNames.join(u", "));
}

QString overwriteQuestion(const QString &nativePath, Language language)
{
    return language == Language::Russian
        ? u"Файл «%1» уже существует. Заменить его?"_s.arg(nativePath)
        : u"%1 already exists. Do you want to replace it?"_s.arg(nativePath);
}

QString needToFill()
{
    return u"You need to fill: Title, Package and Class"_s;
}
