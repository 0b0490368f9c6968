#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Every text the window's questions, messages and list status lines show, chosen by language
// once: the events page speaks Russian, the launcher page English.

enum class Language { Russian, English };

// The texts of one list page, in its language. Placeholders are filled with QString::arg().
struct PageTexts
{
    Language language;
    QString listName; // as the close question names the list
    QString unsavedQuestion;
    QString savedTo; // %1 the file, %2 the lines
    QString loadedFrom; // %1 the file, %2 the lines
    QString notSaved;
    QString notLoaded;
    QString cleared;
    QString added; // %1 the line's number
    QString addedDoingNothing; // the same, of a rule without an action
    QString replaced; // %1 the line's number
    QString nothingToOpen; // %1 the line's number
    QString opened; // %1 the line's number
    QString notReadWhole; // %1 the line's number, %2 what was not read
    QString lineBreakInValue;
    QString changedSinceOpened;
    QString openLineCommand;
    QString replaceLineCommand;
    QString saveDialogTitle;
    QString openDialogTitle;
    // After a run that did not end normally: %1 when the copy was written, %2 its lines, %3 the
    // list's file as recoveryFile or recoveryNoFile says it.
    QString restoreQuestion;
    QString recoveryFile; // %1 the file
    QString recoveryNoFile;
    QString restored; // %1 the lines
    QString replaceLineNumbered; // %1 the number of the line opened
    QString loading; // %1 the file
    QString saving; // %1 the file
    QString cancelled; // a load or save cancelled
    QString cancel;

    static const PageTexts &of(Language language);
};

// The title of message boxes, made from the executable's file name: "VTXEvents.exe" gives
// "Vtxevents".
QString applicationTitle(const QString &executablePath);

// What an error of a list's file is about, for the line under it that says what to do.
enum class FileProblem { TooLarge, NotUtf8, LineTooLong, Character, Other };

struct FileLimits
{
    qsizetype lines;
    qsizetype bytes;
    qsizetype lineLength;
};

// The error display's second line, in the page's language: what to do, the file (the path as the
// system writes it; empty where no file is concerned) and the limit.
QString fileAdvice(FileProblem problem, const QString &nativePath, const FileLimits &limits,
                   Language language);

// Short names of the inputs, for the hint rows, in the order of the fields.
const std::array<QString, 8> &eventFieldNames();
const std::array<QString, 4> &appFieldNames();

// The window's title, with the names of the lists' files that they have: "Ventorix Редактор
// Событий 1.2 — events.txt, apps.txt".
QString editorTitle(const QStringList &fileNames);

// An error's text as the error display shows it: with a full stop after a letter, a digit or a
// closing bracket.
QString withFullStop(const QString &text);

// "5 строк", "21 строка", "1 line", "2 lines".
QString linesText(qsizetype count, Language language);

// "5 подсказок", "2 подсказки", "1 hint", "3 hints".
QString hintsText(qsizetype count, Language language);

// The sign over the preview's action list where hint rows are out of its view: how many, and on
// which side.
QString moreHintsText(qsizetype count, bool below);

// The question before the window closes over the lists with unsaved changes, named as their
// pages name them.
QString closeQuestion(const QStringList &listNames);

// The question before a save replaces an existing file, the path as the system writes it.
QString overwriteQuestion(const QString &nativePath, Language language);

// The question at start about a copy of a file's old text that an interrupted save left, both
// paths as the system writes them.
QString oldCopyQuestion(const QString &nativeCopy, const QString &nativeFile, Language language);
// The same about the new file that a save killed before it replaced its file left beside it.
QString newCopyQuestion(const QString &nativeCopy, const QString &nativeFile, Language language);
// The question before a save over the list's own file when another program has changed it, or
// removed it, since the list last loaded or saved it.
QString changedFileQuestion(const QString &nativePath, bool missing, Language language);

// The question before a new rule or a reopened line takes the place of a rule typed in the inputs
// and not added to the list.
QString discardRuleQuestion(Language language);

// The question before a save that must write over the file with no copy of its old bytes
// anywhere on the disk.
QString noCopyQuestion(const QString &nativePath, Language language);
// Said once a run where the folder for what the program keeps is another's, or open to others.
QString stateFolderRefused(const QString &nativePath, Language language);
// Said once where writing the unsaved work to its folder fails, until it succeeds again.
QString recoveryNotWritten(const QString &nativePath, Language language);
// Unsaved work that an earlier run left, too large for a list, removed unread.
QString recoveryTooLarge(const QString &nativePath, Language language);

// The launcher's one refusal.
QString needToFill();

// The texts of a list's find bar and of its question for a line number, in the page's language.
struct SearchTexts
{
    QString placeholder;
    QString previous; // the button's tooltip
    QString next;
    QString close;
    QString notFound;
    QString wrappedToTop;
    QString wrappedToBottom;
    QString goToLineTitle;
    QString findCommand; // the list's menu entries of the find bar's keys
    QString goToLineCommand;
    QString lineNumbersCommand; // the list's menu entry that shows or hides the line numbers
    QString goToLineLabel; // %1 the number of lines
    QString goToLineButton;
    QString cancel;

    static const SearchTexts &of(Language language);
};
