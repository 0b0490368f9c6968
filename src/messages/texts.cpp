/*
 * Holds the editor's wording: tables of page, watch and search texts per language, and functions
 * that fill paths, counts and limits into sentences. Each of the three of() functions keeps two
 * function-local static tables built on its first call and returned by reference for the rest of
 * the run; Language::Russian picks the Russian table and any other value the English one. The
 * Russian page texts speak of the events list and the English ones of the apps list, so a page's
 * language also names its list. Helpers such as missingDriveOf and withFullStop serve the message
 * boxes as well as the sentences here.
 */
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

const PageTexts &PageTexts::of(Language language)
{
    // Every placeholder is filled by the caller through QString::arg; texts with two take them in
    // number order, e.g. savedTo with %1 before the colon and %2 after it.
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
        .addedDoingNothing = u"Добавлена строка %1: в правиле нет ни фразы, ни пакета, ни "
                             "команды, на устройстве оно ничего не сделает"_s,
        .replaced = u"Заменена строка %1"_s,
        .nothingToOpen = u"Строка %1 пуста: открывать нечего"_s,
        .opened = u"Строка %1 открыта в редакторе"_s,
        .notReadWhole = u"Строка %1 прочитана не вся: %2"_s,
        .lineBreakInValue = u"Перенос строки в значении: в поле только текст до него"_s,
        .changedSinceOpened
        = u"Открытая строка с тех пор изменилась в списке: ничего не заменено"_s,
        .openLineCommand = u"Открыть строку в редакторе"_s,
        .replaceLineCommand = u"Заменить строку правилом из редактора"_s,
        .saveDialogTitle = u"Сохранить список событий"_s,
        .openDialogTitle = u"Загрузить список событий"_s,
        .restoreQuestion
        = u"Редактор в прошлый раз завершился, не сохранив изменения в списке "
          "событий. Осталась их копия от %1: %2, %3. Восстановить список из неё?"_s,
        .recoveryFile = u"файл %1"_s,
        .recoveryNoFile = u"файла у списка ещё не было"_s,
        .restored = u"Список восстановлен из копии: %1"_s,
        .replaceLineNumbered = u"Заменить строку %1 правилом из редактора"_s,
        .loading = u"Загрузка списка из %1…"_s,
        .saving = u"Сохранение списка в %1…"_s,
        .cancelled = u"Отменено: список и файл остались как были"_s,
        .cancel = u"Отмена"_s,
    };
    // The English page's addedDoingNothing is the same text as added, so only the Russian page
    // warns that the rule does nothing.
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
        .addedDoingNothing = u"Added line %1"_s,
        .replaced = u"Replaced line %1"_s,
        .nothingToOpen = u"Line %1 is empty: nothing to open"_s,
        .opened = u"Line %1 opened in the editor"_s,
        .notReadWhole = u"Line %1 not read whole: %2"_s,
        .lineBreakInValue = u"A line break in a value: the input holds the text before it"_s,
        .changedSinceOpened = u"The line opened has changed in the list since: nothing replaced"_s,
        .openLineCommand = u"Open the line in the editor"_s,
        .replaceLineCommand = u"Replace the line with the editor's entry"_s,
        .saveDialogTitle = u"Save the apps list"_s,
        .openDialogTitle = u"Load the apps list"_s,
        .restoreQuestion = u"The editor last ended without saving the changes to the apps list. A "
                           "copy of them from %1 is left: %2, %3. Restore the list from it?"_s,
        .recoveryFile = u"file %1"_s,
        .recoveryNoFile = u"the list had no file yet"_s,
        .restored = u"List restored from the copy: %1"_s,
        .replaceLineNumbered = u"Replace line %1 with the editor's entry"_s,
        .loading = u"Loading the list from %1…"_s,
        .saving = u"Saving the list to %1…"_s,
        .cancelled = u"Cancelled: the list and the file are as they were"_s,
        .cancel = u"Cancel"_s,
    };
    return language == Language::Russian ? russian : english;
}

const WatchTexts &WatchTexts::of(Language language)
{
    // convertOffer takes the path, the encoding guessed and the first line as read, %3 standing on
    // a line of its own between the two newlines.
    static const WatchTexts russian = {
        .changed = u"Файл «%1» изменён другой программой."_s,
        .removed = u"Файла «%1» больше нет: его удалили или переименовали. «Сохранить» запишет "
                   "его снова."_s,
        .openElsewhere = u"Файл «%1» открыт и в другом окне редактора: оно держит его, и "
                         "сохранение одного окна заменит текст другого."_s,
        .reload = u"Загрузить нов&ый"_s,
        .keep = u"Оставить мо&й"_s,
        .reloadQuestion = u"В списке событий есть несохранённые изменения. Загрузить вместо них "
                          "текст файла «%1»? Ctrl+Z в списке вернёт их."_s,
        .reloaded = u"Список загружен заново из %1: %2; Ctrl+Z в списке вернёт прежний текст"_s,
        .convertOffer = u"Файл: %1. Похоже, он в кодировке %2; его первая строка читается так:\n"
                        "%3\nЗагрузить его, перекодировав? Список будет отмечен изменённым, и "
                        "сохранение запишет его в UTF-8."_s,
        .loadConverted = u"&Загрузить перекодированным"_s,
        .convertedFrom = u"Список загружен из %1: %2, перекодирован из %3; не сохранён"_s,
        .encodingQuestion = u"Файл «%1» записан в кодировке %2. Сохранение запишет его в %3. "
                            "Заменить его?"_s,
        .utf8 = u"UTF-8 без метки порядка байтов"_s,
        .utf8WithMark = u"UTF-8 с меткой порядка байтов"_s,
    };
    static const WatchTexts english = {
        .changed = u"The file %1 has been changed by another program."_s,
        .removed = u"The file %1 is gone: it has been deleted or renamed. Save puts it back."_s,
        .openElsewhere = u"The file %1 is open in another editor window too: the other holds it, "
                         "and a save in one replaces the text of the other."_s,
        .reload = u"Rel&oad"_s,
        .keep = u"&Keep"_s,
        .reloadQuestion = u"The apps list has unsaved changes. Load the text of %1 in their "
                          "place? Ctrl+Z in the list brings them back."_s,
        .reloaded = u"List loaded again from %1: %2; Ctrl+Z in the list brings the text before "
                    "back"_s,
        .convertOffer = u"File: %1. It seems to be in %2; its first line reads:\n%3\nLoad it "
                        "converted? The list will be marked as changed, and a save writes it as "
                        "UTF-8."_s,
        .loadConverted = u"&Load converted"_s,
        .convertedFrom = u"List loaded from %1: %2, converted from %3; not saved"_s,
        .encodingQuestion = u"%1 is in %2. Saving writes it as %3. Do you want to replace it?"_s,
        .utf8 = u"UTF-8 without a byte-order mark"_s,
        .utf8WithMark = u"UTF-8 with a byte-order mark"_s,
    };
    return language == Language::Russian ? russian : english;
}

QString applicationTitle(const QString &executablePath)
{
    // The last separator of either kind, so both C:\apps\EDITOR.EXE and /opt/editor work; with
    // none, lastIndexOf gives -1 and the whole string is the name.
    const qsizetype separator
        = qMax(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(separator + 1);
    // Cut at the first dot, not the last: my.editor.exe gives my; a name with no dot stays whole.
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    // First letter kept as it is and the rest lowered, e.g. EDITOR becomes Editor; an empty path
    // gives an empty title.
    return name.left(1) + name.mid(1).toLower();
}

QString fileAdvice(FileProblem problem, const QString &nativePath, const FileLimits &limits,
                   Language language, Desktop desktop)
{
    const bool ru = language == Language::Russian;
    // The locale only formats numbers here; the wording is chosen by ru.
    const QLocale locale(ru ? QLocale::Russian : QLocale::English);
    // Without a path the advice has no file prefix and is only the sentence on what to do.
    const QString file = nativePath.isEmpty()
        ? QString()
        : (ru ? u"Файл: %1. "_s : u"File: %1. "_s).arg(nativePath);
    switch (problem) {
    case FileProblem::TooLarge:
        // Counts are written with the locale's digit grouping and the byte limit in MiB, e.g.
        // 8388608 bytes shows as 8.
        return file
            + (ru ? u"Список берёт не больше %1 строк и %2 МиБ: разделите файл на части."_s
                  : u"A list takes at most %1 lines and %2 MiB: split the file into parts."_s)
                  .arg(locale.toString(limits.lines),
                       locale.toString(limits.bytes / (1024 * 1024)));
    case FileProblem::NotUtf8:
        // Only the Windows desktop names the system's own editor; any other desktop gets general
        // advice.
        if (desktop == Desktop::Windows)
            return file
                + (ru ? u"Сохраните его в кодировке UTF-8 (в Блокноте: «Сохранить как», кодировка UTF-8) и загрузите снова."_s
                      : u"Save it as UTF-8 (in Notepad: Save As, encoding UTF-8) and load it again."_s);
        return file
            + (ru ? u"Сохраните его в кодировке UTF-8 (в текстовом редакторе: «Сохранить как», кодировка UTF-8) и загрузите снова."_s
                  : u"Save it as UTF-8 (in a text editor: Save As, encoding UTF-8) and load it again."_s);
    case FileProblem::LineTooLong:
        return file
            + (ru ? u"Строка списка — не больше %1 символов: разбейте длинную строку на несколько."_s
                  : u"A line of a list holds at most %1 characters: break the long line into several."_s)
                  .arg(locale.toString(limits.lineLength));
    case FileProblem::Character:
        return file
            + (ru ? u"Удалите этот знак из строки или замените его и повторите."_s
                  : u"Delete that character from the line, or replace it, and try again."_s);
    case FileProblem::ReservedName:
        return file
            + (ru ? u"Windows не даёт файлу такое имя: выберите другое имя и повторите."_s
                  : u"Windows gives no file that name: choose another name and try again."_s);
    case FileProblem::ReadOnly:
        return file
            + (ru ? u"Снимите флажок «Только чтение» в свойствах файла (правая кнопка мыши, «Свойства») и повторите."_s
                  : u"Clear \"Read-only\" in the file's properties (right-click, Properties) and try again."_s);
    case FileProblem::DriveGone:
        // The drive letter is looked up again from the path, as missingDriveOf gives it now.
        return file
            + (ru ? u"Диск %1 не подключён: подключите его снова и повторите."_s
                  : u"The drive %1 is not connected: connect it again and try again."_s)
                  .arg(missingDriveOf(nativePath));
    // Other, and any value the switch does not return for, falls through to the general advice
    // below.
    case FileProblem::Other:
        break;
    }
    return file
        + (ru ? u"Проверьте, что файл есть и доступен, и повторите."_s
              : u"Check that the file is there and may be used, and try again."_s);
}

const std::array<QString, 8> &eventFieldNames()
{
    // Eight Russian field names whatever the language; the array's size fixes the count, so a
    // change of count shows in every caller's type.
    static const std::array<QString, 8> names = {
        u"Скорость"_s, u"Время"_s, u"Широта"_s, u"Долгота"_s,
        u"Радиус"_s,   u"Фраза"_s, u"Пакет"_s,  u"Название"_s,
    };
    return names;
}

const std::array<QString, 4> &appFieldNames()
{
    // Four English field names whatever the language.
    static const std::array<QString, 4> names = {u"Title"_s, u"Package"_s, u"Class"_s, u"Icon"_s};
    return names;
}

QString editorTitle(const QStringList &fileNames)
{
    // A fixed title; open file names follow a dash, joined by commas, e.g. a.txt and b.txt give
    // the title, a dash, then a.txt, b.txt.
    const QString title = u"Ventorix Редактор Событий 1.2"_s;
    return fileNames.isEmpty() ? title : title + u" — "_s + fileNames.join(u", "_s);
}

QString withFullStop(const QString &text)
{
    // A full stop is added only when the last character's code is above that of '.', so File not
    // found gets one, File not found. stays as it is, and empty text stays empty.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

namespace {
// The Russian noun for a count: one (1, 21), few (2 to 4, 22 to 24) or many (5 to 20, 25).
QStringView russianNoun(qsizetype count, QStringView one, QStringView few, QStringView many)
{
    // Worked: 11 gives tens 11 and ones 1, so not one, and ones is not 2 to 4, so many; 112 gives
    // tens 12, so many; 122 gives tens 22 and ones 2, so few.
    const qsizetype tens = count % 100;
    const qsizetype ones = count % 10;
    if (ones == 1 && tens != 11)
        return one;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

QString countText(qsizetype count, Language language, QStringView englishOne,
                  QStringView englishMany, std::array<QStringView, 3> russian)
{
    const QStringView noun = language == Language::English
        ? (count == 1 ? englishOne : englishMany)
        : russianNoun(count, russian[0], russian[1], russian[2]);
    // The count is filled before the noun, each by its own arg, e.g. 3 in Russian gives 3 строки
    // and 1 in English 1 line; 0 takes the English plural.
    return u"%1 %2"_s.arg(count).arg(noun);
}
} // namespace

QString linesText(qsizetype count, Language language)
{
    return countText(count, language, u"line", u"lines", {u"строка", u"строки", u"строк"});
}

QString hintsText(qsizetype count, Language language)
{
    return countText(count, language, u"hint", u"hints",
                     {u"подсказка", u"подсказки", u"подсказок"});
}

QString moreHintsText(qsizetype count, bool below)
{
    // Always Russian, whatever the page's language: e.g. 5 with below set gives Ещё 5 подсказок
    // ниже.
    return u"Ещё %1 %2"_s.arg(hintsText(count, Language::Russian), below ? u"ниже"_s : u"выше"_s);
}

QString closeQuestion(const QStringList &listNames)
{
    // Russian only; the unsaved lists' names are joined by commas into one sentence.
    return u"Несохранённые изменения: %1. Сохранить перед выходом?"_s.arg(listNames.join(u", "));
}

QString overwriteQuestion(const QString &nativePath, Language language)
{
    // The path goes in as given, so callers pass it with native separators.
    return language == Language::Russian
        ? u"Файл «%1» уже существует. Заменить его?"_s.arg(nativePath)
        : u"%1 already exists. Do you want to replace it?"_s.arg(nativePath);
}

QString oldCopyQuestion(const QString &nativeCopy, const QString &nativeFile, Language language)
{
    // %1 is the copy and %2 the file in both languages, though the file comes first in each
    // sentence.
    return language == Language::Russian
        ? u"Сохранение в файл «%2» было прервано, и файл мог остаться записанным не целиком. "
          "Его прежний текст целиком сохранён в копии «%1». Открыть копию в списке? Открытая "
          "копия удаляется, а её текст остаётся в списке несохранённым; неоткрытая остаётся на "
          "месте."_s.arg(nativeCopy, nativeFile)
        : u"Saving %2 was interrupted, and the file may be left half written. Its previous text "
          "is kept whole in the copy %1. Open the copy in the list? Once opened, the copy is "
          "removed and its text stays in the list, unsaved; a copy not opened stays where it "
          "is."_s.arg(nativeCopy, nativeFile);
}

QString newCopyQuestion(const QString &nativeCopy, const QString &nativeFile, Language language)
{
    // Takes its values in the same order as oldCopyQuestion, so askToOpenOldCopy can pick either
    // through one pointer.
    return language == Language::Russian
        ? u"Сохранение в файл «%2» было прервано до того, как новый текст занял место файла: "
          "файл сохранил прежний текст целиком. Новый текст целиком остался в файле «%1». "
          "Открыть его в списке? Открытый файл удаляется, а его текст "
          "остаётся в списке несохранённым; неоткрытый остаётся на месте."_s.arg(nativeCopy,
                                                                                  nativeFile)
        : u"Saving %2 was interrupted before the new text took the file's place: the file keeps "
          "its previous text whole. The new text was left whole in %1. "
          "Open it in the list? Once opened, that file is removed and its text stays in the "
          "list, unsaved; a file not opened stays where it is."_s.arg(nativeCopy, nativeFile);
}

QString missingDriveOf(const QString &path)
{
    // Made absolute with forward slashes first, so relative paths and backslashes are judged
    // alike.
    const QString absolute = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    const qsizetype colon = absolute.indexOf(u':');
    // Only a drive-letter path qualifies: the colon at index 1 and a slash after it, as in
    // e:/lists/a.txt; a path such as /home/a.txt gives empty.
    if (colon != 1 || absolute.size() < 3 || absolute.at(2) != u'/')
        return {};
    const QString drive = absolute.left(2);
    // The drive counts as gone only if its root does not exist: e:/ missing gives E:, a present
    // drive gives empty.
    return QFileInfo::exists(drive + u'/') ? QString() : drive.toUpper();
}

QString driveGoneQuestion(const QString &nativePath, const QString &drive, Language language)
{
    // %1 is the file and %2 the drive letter in both languages.
    return language == Language::Russian
        ? u"Диск %2, на котором был файл «%1», не подключён. Подключите диск снова и нажмите "
          "«Сохранить», чтобы сохранить список в этот файл."_s.arg(nativePath, drive)
        : u"The drive %2, which %1 was on, is not connected. Connect the drive again and press "
          "Save to save the list to that file."_s.arg(nativePath, drive);
}

QString changedFileQuestion(const QString &nativePath, bool missing, Language language)
{
    // missing picks between a removed file, offered to be saved again, and one changed by another
    // program, offered to be replaced.
    if (language == Language::Russian)
        return missing
            ? u"Файла «%1» больше нет: после того, как список был загружен или сохранён, "
              "его удалили или переименовали. Сохранить список под этим именем?"_s.arg(nativePath)
            : u"Файл «%1» изменён другой программой после того, как список был "
              "загружен или сохранён. Заменить его списком?"_s.arg(nativePath);
    return missing ? u"%1 is gone: it has been deleted or renamed since the list was loaded or "
                     "saved. Save the list under this name?"_s.arg(nativePath)
                   : u"%1 has been changed by another program since the list was loaded or saved. "
                     "Replace it with the list?"_s.arg(nativePath);
}

QString discardRuleQuestion(Language language)
{
    return language == Language::Russian
        ? u"Введённое правило не добавлено в список. Отбросить его?"_s
        : u"The entry you typed has not been added to the list. Discard it?"_s;
}

QString noCopyQuestion(const QString &nativePath, Language language)
{
    if (language == Language::Russian)
        return u"Копию старого файла «%1» сохранить негде: сбой во время этой записи потеряет "
               "его. Всё равно сохранить?"_s.arg(nativePath);
    return u"No copy of the old file %1 can be kept: a crash during this save would lose it. "
           "Save anyway?"_s.arg(nativePath);
}

QString stateFolderRefused(const QString &nativePath, Language language)
{
    if (language == Language::Russian)
        return u"Папка «%1» доступна не только вам, и несохранённые изменения в ней не "
               "хранятся"_s.arg(nativePath);
    return u"The folder %1 is not yours alone, so unsaved work is not kept in it"_s.arg(nativePath);
}

QString recoveryNotWritten(const QString &nativePath, Language language)
{
    if (language == Language::Russian)
        return u"Несохранённые изменения не удаётся записать в папку «%1»"_s.arg(nativePath);
    return u"Unsaved work cannot be written to the folder %1"_s.arg(nativePath);
}

QString recoveryTooLarge(const QString &nativePath, Language language)
{
    if (language == Language::Russian)
        return u"Несохранённые изменения «%1» больше, чем вмещает список, и удалены"_s.arg(
            nativePath);
    return u"The unsaved work %1 is larger than a list takes and has been removed"_s.arg(
        nativePath);
}

QString stateQuarantined(const QString &nativeFolder, const QString &nativeQuarantine,
                         Language language)
{
    // %1 is the folder and %2 the place its contents were moved to.
    if (language == Language::Russian)
        return u"Папка «%1» была доступна не только вам: её содержимое не предлагается "
               "к восстановлению и перенесено в «%2»"_s.arg(nativeFolder, nativeQuarantine);
    return u"The folder %1 was open to others: what it held is not offered and has been moved "
           "to %2"_s.arg(nativeFolder, nativeQuarantine);
}

QString settingsNotWritten(const QString &nativePath, Language language)
{
    // The settings file's path; the sentence names what is lost when it cannot be written.
    if (language == Language::Russian)
        return u"Настройки не удаётся записать в файл «%1»: файлы списков и место окна "
               "не будут запомнены"_s.arg(nativePath);
    return u"The settings cannot be written to the file %1: the lists' files and the window's "
           "place will not be remembered"_s.arg(nativePath);
}

QString needToFill()
{
    // English only, naming the three launcher fields the text asks to be filled.
    return u"You need to fill: Title, Package and Class"_s;
}

const SearchTexts &SearchTexts::of(Language language)
{
    // goToLineLabel takes the highest line number allowed as %1.
    static const SearchTexts russian = {
        .placeholder = u"Найти в списке"_s,
        .previous = u"Предыдущее совпадение (Shift+F3)"_s,
        .next = u"Следующее совпадение (F3)"_s,
        .close = u"Закрыть (Esc)"_s,
        .notFound = u"Не найдено"_s,
        .wrappedToTop = u"Поиск продолжен с начала списка"_s,
        .wrappedToBottom = u"Поиск продолжен с конца списка"_s,
        .goToLineTitle = u"Перейти к строке"_s,
        .findCommand = u"Найти..."_s,
        .goToLineCommand = u"Перейти к строке..."_s,
        .lineNumbersCommand = u"Номера строк"_s,
        .goToLineLabel = u"Номер строки (1–%1):"_s,
        .goToLineButton = u"Перейти"_s,
        .cancel = u"Отмена"_s,
    };
    static const SearchTexts english = {
        .placeholder = u"Find in the list"_s,
        .previous = u"Previous match (Shift+F3)"_s,
        .next = u"Next match (F3)"_s,
        .close = u"Close (Esc)"_s,
        .notFound = u"Not found"_s,
        .wrappedToTop = u"Continued from the top of the list"_s,
        .wrappedToBottom = u"Continued from the bottom of the list"_s,
        .goToLineTitle = u"Go to line"_s,
        .findCommand = u"Find..."_s,
        .goToLineCommand = u"Go to line..."_s,
        .lineNumbersCommand = u"Line numbers"_s,
        .goToLineLabel = u"Line number (1–%1):"_s,
        .goToLineButton = u"Go"_s,
        .cancel = u"Cancel"_s,
    };
    return language == Language::Russian ? russian : english;
}
