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
enum class FileProblem {
    TooLarge,
    NotUtf8,
    LineTooLong,
    Character,
    ReservedName, // a name Windows gives no file: a device's, a forbidden character
    ReadOnly, // the read-only attribute
    DriveGone, // the file's drive is not there: unplugged, or a network drive cut off
    Other
};

// The drive the path is on ("E:"), where that drive is not there now; else empty. A path on the
// system's one root (POSIX) always has its drive.
QString missingDriveOf(const QString &path);

// The desktop whose own programs advice may name.
enum class Desktop { Windows, Other };
#ifdef Q_OS_WIN
inline constexpr Desktop thisDesktop = Desktop::Windows;
#else
inline constexpr Desktop thisDesktop = Desktop::Other;
#endif

struct FileLimits
{
    qsizetype lines;
    qsizetype bytes;
    qsizetype lineLength;
};

// The error display's second line, in the page's language: what to do, the file (the path as the
// system writes it; empty where no file is concerned) and the limit.
QString fileAdvice(FileProblem problem, const QString &nativePath, const FileLimits &limits,
                   Language language, Desktop desktop = thisDesktop);

// Short names of the inputs, for the hint rows, in the order of the fields.
const std::array<QString, 8> &eventFieldNames();
const std::array<QString, 4> &appFieldNames();

// The question when the list's own file has gone with its drive: connect it again, then save.
QString driveGoneQuestion(const QString &nativePath, const QString &drive, Language language);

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
// Said where the folder for what the program keeps was found open to others: what it held is
// moved to the quarantine folder and offered no more.
QString stateQuarantined(const QString &nativeFolder, const QString &nativeQuarantine,
                         Language language);
// Said once a run where the settings (the lists' files, the window's place) cannot be written.
QString settingsNotWritten(const QString &nativePath, Language language);

// The texts of the bar over a list that says what became of its file, and of the questions about
// a file in another encoding, in the page's language.
struct WatchTexts
{
    QString changed; // %1 the file: another program changed or replaced it
    QString removed; // %1 the file: it was removed or renamed
    QString openElsewhere; // %1 the file: another editor window has it open too
    QString reload; // the bar's buttons, each with its Alt key
    QString keep;
    QString reloadQuestion; // before a reload over unsaved work
    QString reloaded; // the status after a reload; %1 the file, %2 the lines
    // The informative line of the error of a file in another encoding: %1 the file, %2 the
    // encoding, %3 its first line as it reads in it.
    QString convertOffer;
    QString loadConverted; // the offer's button
    QString convertedFrom; // the status after it; %1 the file, %2 the lines, %3 the encoding
    // Before the first save over a file read in another encoding: %1 the file, %2 its encoding,
    // %3 what the list writes.
    QString encodingQuestion;
    QString utf8; // what the list writes, by its mark
    QString utf8WithMark;

    static const WatchTexts &of(Language language);
};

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
