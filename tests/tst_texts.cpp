/*
 * Checks, with Qt Test and no application object, the texts the program builds for titles, counts,
 * questions, status lines and file warnings. Data-driven cases pair a _data method, which adds
 * columns and rows, with a test method that fetches each row and compares. The other tests gather
 * every text field of a language's PageTexts, SearchTexts or WatchTexts into a list and scan each
 * character for letters of the wrong script. Several cases pass paths holding %1, %2 or markup
 * through arg() to show that such text lands literally and is not filled in again.
 */
#include "messages/texts.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The texts of the questions, messages and status lines, without a window.
class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void fullStop_data();
    void fullStop();
    void linesText_data();
    void linesText();
    void pagesSpeakTheirLanguage();
    void questionsNameWhatTheyAsk();
    void fileNewsSpeaksThePageLanguage();
};

// Each row pairs a path with the title expected from it. The directory and everything from the
// first full stop are dropped, then every letter after the first is lowercased, so
// /opt/My.Tool.exe gives My and VTXEvents gives Vtxevents. The first row uses backslashes, so the
// directory must be cut at Windows separators too.
void TestTexts::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("Windows executable")
        << u"C:\\Program Files\\VTX\\VTXEvents.exe"_s << u"Vtxevents"_s;
    QTest::newRow("no extension") << u"/usr/bin/VTXEvents"_s << u"Vtxevents"_s;
    QTest::newRow("cut at the first full stop") << u"/opt/My.Tool.exe"_s << u"My"_s;
    // vTX keeps its lowercase v while TX becomes tx, so the first letter is not forced to
    // uppercase.
    QTest::newRow("first letter kept as it is") << u"vTX"_s << u"vtx"_s;
}

void TestTexts::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // The leading :: picks the free function, since the slot of the same name would hide it inside
    // the class.
    QCOMPARE(::applicationTitle(path), title);
}

// A full stop is added only after a letter, a digit or a closing square bracket. The text is left
// unchanged when it already ends in a full stop, a parenthesis or a blank.
void TestTexts::fullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("after a letter") << u"Stream write error"_s << u"Stream write error."_s;
    QTest::newRow("after a digit") << u"code 5"_s << u"code 5."_s;
    QTest::newRow("after a closing square bracket") << u"[x]"_s << u"[x]."_s;
    QTest::newRow("not after a full stop") << u"done."_s << u"done."_s;
    QTest::newRow("not after a parenthesis") << u"(x)"_s << u"(x)"_s;
    QTest::newRow("not after a blank") << u"x "_s << u"x "_s;
}

void TestTexts::fullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::withFullStop(text), shown);
}

// Russian forms follow the last two digits: 1 and 21 take the singular, 3 and 122 the form for two
// to four, and 0, 5, 12 and 111 the plural, because endings 11 to 14 override the last digit.
// English is singular only for exactly 1, so 21 gives 21 lines.
void TestTexts::linesText_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russianHints");
    QTest::addColumn<QString>("englishHints");
    QTest::newRow("none") << qsizetype(0) << u"0 строк"_s << u"0 lines"_s << u"0 подсказок"_s
                          << u"0 hints"_s;
    QTest::newRow("one") << qsizetype(1) << u"1 строка"_s << u"1 line"_s << u"1 подсказка"_s
                         << u"1 hint"_s;
    QTest::newRow("two to four") << qsizetype(3) << u"3 строки"_s << u"3 lines"_s
                                 << u"3 подсказки"_s << u"3 hints"_s;
    QTest::newRow("five") << qsizetype(5) << u"5 строк"_s << u"5 lines"_s << u"5 подсказок"_s
                          << u"5 hints"_s;
    QTest::newRow("eleven to fourteen take the plural")
        << qsizetype(12) << u"12 строк"_s << u"12 lines"_s << u"12 подсказок"_s << u"12 hints"_s;
    QTest::newRow("twenty-one") << qsizetype(21) << u"21 строка"_s << u"21 lines"_s
                                << u"21 подсказка"_s << u"21 hints"_s;
    QTest::newRow("one hundred and eleven") << qsizetype(111) << u"111 строк"_s << u"111 lines"_s
                                            << u"111 подсказок"_s << u"111 hints"_s;
    QTest::newRow("one hundred and twenty-two")
        << qsizetype(122) << u"122 строки"_s << u"122 lines"_s << u"122 подсказки"_s
        << u"122 hints"_s;
}

void TestTexts::linesText()
{
    QFETCH(qsizetype, count);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    // The :: is needed here for the same reason as in applicationTitle, since the slot is also
    // named linesText.
    QCOMPARE(::linesText(count, Language::Russian), russian);
    QCOMPARE(::linesText(count, Language::English), english);
    QFETCH(QString, russianHints);
    QFETCH(QString, englishHints);
    // hintsText follows the same count rules with a different noun, checked on the same rows.
    QCOMPARE(hintsText(count, Language::Russian), russianHints);
    QCOMPARE(hintsText(count, Language::English), englishHints);
}

// Each page's texts are all in its own language: no Latin letters in the Russian ones but for
// the key names, no Cyrillic in the English ones.
void TestTexts::pagesSpeakTheirLanguage()
{
    const PageTexts &russian = PageTexts::of(Language::Russian);
    const PageTexts &english = PageTexts::of(Language::English);
    QCOMPARE(russian.language, Language::Russian);
    QCOMPARE(english.language, Language::English);
    // Lists every text field of both structs plus both forms of the changed-file question, built
    // with the path /1 so that the inserted path adds no letters to the scan.
    const auto texts = [](const PageTexts &t, const SearchTexts &s) {
        return QStringList {t.listName,
                            t.unsavedQuestion,
                            t.savedTo,
                            t.loadedFrom,
                            t.notSaved,
                            t.notLoaded,
                            t.cleared,
                            t.added,
                            t.replaced,
                            t.nothingToOpen,
                            t.opened,
                            t.notReadWhole,
                            t.lineBreakInValue,
                            t.changedSinceOpened,
                            t.openLineCommand,
                            t.replaceLineCommand,
                            t.replaceLineNumbered,
                            t.saveDialogTitle,
                            t.openDialogTitle,
                            t.restoreQuestion,
                            t.recoveryFile,
                            t.recoveryNoFile,
                            t.restored,
                            changedFileQuestion(u"/1"_s, false, t.language),
                            changedFileQuestion(u"/1"_s, true, t.language),
                            s.placeholder,
                            s.previous,
                            s.next,
                            s.close,
                            s.notFound,
                            s.wrappedToTop,
                            s.wrappedToBottom,
                            s.goToLineTitle,
                            s.goToLineLabel,
                            s.goToLineButton,
                            s.cancel};
    };
    // The loop variable is a copy, so removing the key names leaves the shared texts untouched.
    // Key names stay Latin on every page and would otherwise fail the check.
    for (QString text : texts(russian, SearchTexts::of(Language::Russian))) {
        for (const QString &key : {u"Ctrl+Z"_s, u"Shift+F3"_s, u"F3"_s, u"Esc"_s})
            text.remove(key);
        // std::as_const keeps the range-for off the non-const begin, which could detach the copy.
        // The range A to z also spans the square brackets, backslash, caret, underscore and
        // backtick, so isLetter is needed to count only Latin letters.
        for (QChar c : std::as_const(text))
            QVERIFY2(!(c >= u'A' && c <= u'z' && c.isLetter()), qPrintable(text));
    }
    for (const QString &text : texts(english, SearchTexts::of(Language::English))) {
        // English texts may hold any Latin letters and punctuation; only Cyrillic script fails.
        for (QChar c : text)
            QVERIFY2(c.script() != QChar::Script_Cyrillic, qPrintable(text));
    }
    // savedTo takes the path as its first value and the count text as its second, so C:\e.txt and
    // 2 end in 2 строки after a colon.
    QCOMPARE(russian.savedTo.arg(u"C:\\e.txt"_s, ::linesText(2, Language::Russian)),
             u"Список сохранён в C:\\e.txt: 2 строки"_s);
    QCOMPARE(english.loadedFrom.arg(u"/a/apps.txt"_s, ::linesText(1, Language::English)),
             u"List loaded from /a/apps.txt: 1 line"_s);
    // moreHintsText takes no language and answers in Russian; true says the hints lie below, false
    // that they lie above.
    QCOMPARE(moreHintsText(2, true), u"Ещё 2 подсказки ниже"_s);
    QCOMPARE(moreHintsText(5, false), u"Ещё 5 подсказок выше"_s);
}

void TestTexts::questionsNameWhatTheyAsk()
{
    // Names are joined with a comma and a blank, each kept with the quotes it was given.
    QCOMPARE(closeQuestion({u"«Список событий»"_s, u"«Apps list»"_s}),
             u"Несохранённые изменения: «Список событий», «Apps list». "
             "Сохранить перед выходом?"_s);
    // A path that looks like a placeholder or markup stays as it is.
    QCOMPARE(overwriteQuestion(u"C:\\%1<b>.txt"_s, Language::Russian),
             u"Файл «C:\\%1<b>.txt» уже существует. Заменить его?"_s);
    // The English question puts the path bare at the start, with no quotes around it.
    QCOMPARE(overwriteQuestion(u"/home/a/apps.txt"_s, Language::English),
             u"/home/a/apps.txt already exists. Do you want to replace it?"_s);
    // The copy path is given first and the target path second, yet each lands in its own place in
    // the text, and the %1 in the target stays literal.
    QCOMPARE(oldCopyQuestion(u"/a/.events.txt.vtx-old"_s, u"/a/%1.txt"_s, Language::Russian),
             u"Сохранение в файл «/a/%1.txt» было прервано, и файл мог остаться записанным не "
             "целиком. Его прежний текст целиком сохранён в копии «/a/.events.txt.vtx-old». "
             "Открыть копию в списке? Открытая копия удаляется, а её текст остаётся в списке "
             "несохранённым; неоткрытая остаётся на месте."_s);
    QCOMPARE(oldCopyQuestion(u"/a/.apps.txt.vtx-old"_s, u"/a/apps.txt"_s, Language::English),
             u"Saving /a/apps.txt was interrupted, and the file may be left half written. Its "
             "previous text is kept whole in the copy /a/.apps.txt.vtx-old. Open the copy in the "
             "list? Once opened, the copy is removed and its text stays in the list, unsaved; a "
             "copy not opened stays where it is."_s);
    // false asks about a file changed by another program and offers to replace it with the list.
    QCOMPARE(changedFileQuestion(u"C:\\%1<b>.txt"_s, false, Language::Russian),
             u"Файл «C:\\%1<b>.txt» изменён другой программой после того, как список был "
             "загружен или сохранён. Заменить его списком?"_s);
    // true reports a file that is gone and offers to save the list under the same name.
    QCOMPARE(changedFileQuestion(u"/home/a/apps.txt"_s, true, Language::English),
             u"/home/a/apps.txt is gone: it has been deleted or renamed since the list was loaded "
             "or saved. Save the list under this name?"_s);
    // The time, the lines and the file, each where it belongs, whatever the path holds.
    const PageTexts &english = PageTexts::of(Language::English);
    // The file text is built first with its own arg and then passed as the third value. Because
    // all three values go in with one call, the %2 inside the path is not filled with the line
    // count.
    QCOMPARE(english.restoreQuestion.arg(u"2024-05-01 10:00"_s, ::linesText(3, Language::English),
                                         english.recoveryFile.arg(u"/a/%2 apps.txt"_s)),
             u"The editor last ended without saving the changes to the apps list. A copy of them "
             "from 2024-05-01 10:00 is left: 3 lines, file /a/%2 apps.txt. Restore the list from "
             "it?"_s);
    // needToFill takes no arguments and names its three fields, joined with commas and a final
    // and.
    QCOMPARE(needToFill(), u"You need to fill: Title, Package and Class"_s);
}

void TestTexts::fileNewsSpeaksThePageLanguage()
{
    // Collects every WatchTexts field for the same script scan as the page texts.
    const auto all = [](const WatchTexts &t) {
        return QStringList {t.changed,       t.removed,        t.openElsewhere,    t.reload,
                            t.keep,          t.reloadQuestion, t.reloaded,         t.convertOffer,
                            t.loadConverted, t.convertedFrom,  t.encodingQuestion, t.utf8,
                            t.utf8WithMark};
    };
    for (QString text : all(WatchTexts::of(Language::Russian))) {
        // Ctrl+Z and UTF-8 are names that stay Latin in Russian, so they are cut before the scan.
        for (const QString &name : {u"Ctrl+Z"_s, u"UTF-8"_s})
            text.remove(name);
        for (QChar c : std::as_const(text))
            QVERIFY2(!(c >= u'A' && c <= u'z' && c.isLetter()), qPrintable(text));
    }
    for (const QString &text : all(WatchTexts::of(Language::English))) {
        for (QChar c : text)
            QVERIFY2(c.script() != QChar::Script_Cyrillic, qPrintable(text));
    }
    // A path or a line that looks like a placeholder stays as it is.
    QCOMPARE(WatchTexts::of(Language::English)
                 .convertOffer.arg(u"/a/%2.txt"_s, u"UTF-16 LE"_s, u"%1 line"_s),
             u"File: /a/%2.txt. It seems to be in UTF-16 LE; its first line reads:\n%1 line\n"
             "Load it converted? The list will be marked as changed, and a save writes it as "
             "UTF-8."_s);
    // Notepad is named only where there is one.
    const FileLimits limits {1, 1024 * 1024, 1};
    // Within each language only the path and the desktop differ between the two calls.
    for (const Language language : {Language::Russian, Language::English}) {
        const QString windows
            = fileAdvice(FileProblem::NotUtf8, u"C:\\e.txt"_s, limits, language, Desktop::Windows);
        const QString other
            = fileAdvice(FileProblem::NotUtf8, u"/e.txt"_s, limits, language, Desktop::Other);
        // On Windows the advice must name Notepad in either language; elsewhere it must not, yet
        // it must still name UTF-8.
        QVERIFY2(windows.contains(u"Notepad"_s) || windows.contains(u"Блокнот"_s),
                 qPrintable(windows));
        QVERIFY2(!other.contains(u"Notepad"_s) && !other.contains(u"Блокнот"_s), qPrintable(other));
        QVERIFY2(other.contains(u"UTF-8"_s), qPrintable(other));
    }
}

// No QApplication is made, so every text checked here must be built without one.
QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
