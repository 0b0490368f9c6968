/*
 * Data-driven Qt tests for the rule editor's preview texts and its app-launch line builder. Each
 * `_data` slot fills a table of drafts with their expected output, and the slot of the same name
 * fetches one row at a time and compares. Drafts are built from default values plus a few changed
 * fields, so every row names only what it tests. Trigger rows also check which span of the text
 * may give way when space is short.
 */
#include "rules/appline.h"
#include "rules/preview.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH only accept types registered with the meta-type system, so both
// draft types must be declared here.
Q_DECLARE_METATYPE(EventDraft)
Q_DECLARE_METATYPE(AppDraft)

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void triggerText_data();
    void triggerText();
    void actionRows_data();
    void actionRows();
    void appLine_data();
    void appLine();
};

namespace {
// Builds a default EventDraft, then lets the lambda change it in place. Table rows can then state
// only the fields that differ from the defaults.
template<typename Change> EventDraft draft(Change change)
{
    EventDraft d;
    change(d);
    return d;
}
} // namespace

void TestPreview::triggerText_data()
{
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QString>("text");
    // A default draft still renders a full speed sentence with 0. The braking row shows that speed
    // text is inserted untrimmed: " 60 " keeps its blanks inside the brackets.
    QTest::newRow("speed at start") << EventDraft() << u"при ускорении СКОРОСТИ до (0 КМЧ)"_s;
    QTest::newRow("speed braking") << draft([](EventDraft &d) {
        d.speedReverse = true;
        d.speedText = u" 60 "_s;
    }) << u"при торможении СКОРОСТИ до ( 60  КМЧ)"_s;
    // Unlike speed, blank timer seconds render as 0, not as the blanks themselves.
    QTest::newRow("timer standing, blank seconds") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Timer;
        d.timerSecText = u"  "_s;
    }) << u"при Стоянка ТАЙМЕР >= 0 сек"_s;
    QTest::newRow("timer moving") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Timer;
        d.moveMode = true;
        d.timerSecText = u"300"_s;
    }) << u"при Движение ТАЙМЕР >= 300 сек"_s;
    QTest::newRow("location entering, defaults")
        << draft([](EventDraft &d) { d.kind = TriggerKind::Location; })
        << u"при вход ЛОКАЦИИ (Lat: 0 / Lon: 0 / Радиус: 0 met)"_s;
    QTest::newRow("location leaving") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Location;
        d.locationReverse = true;
        d.latText = u"55.749313"_s;
        d.lonText = u"37.623140"_s;
        d.radiusText = u"100"_s;
    }) << u"при выход ЛОКАЦИИ (Lat: 55.749313 / Lon: 37.623140 / Радиус: 100 met)"_s;
    // The expected string keeps its trailing blank exactly, so any trimming of the power text
    // would fail this row.
    QTest::newRow("power connected ends with a blank")
        << draft([](EventDraft &d) { d.kind = TriggerKind::Power; }) << u"on POWER connected "_s;
    QTest::newRow("power disconnected") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Power;
        d.powerOut = true;
    }) << u"on POWER disconnected "_s;
    QTest::newRow("program starting")
        << draft([](EventDraft &d) { d.kind = TriggerKind::Program; }) << u"при ПРОГРАММА запуск"_s;
    QTest::newRow("program finishing") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Program;
        d.programOut = true;
    }) << u"при ПРОГРАММА выход"_s;
    // A value outside the listed kinds must produce an empty string rather than any trigger
    // sentence.
    QTest::newRow("unknown kind") << draft([](EventDraft &d) { d.kind = TriggerKind(9); })
                                  << QString();
}

void TestPreview::triggerText()
{
    QFETCH(EventDraft, draft);
    QFETCH(QString, text);
    QCOMPARE(triggerPreviewText(draft), text);
    // A place's coordinates give way first where the label is narrow; nothing else does.
    const TextPart part = triggerPreviewYielding(draft);
    // The expected yielding span runs from "(Lat: " up to just before " / Радиус". For the leaving
    // row, that is "(Lat: 55.749313 / Lon: 37.623140", so the radius is never part of it. For
    // other kinds, this index is unused.
    const qsizetype from = text.indexOf(u"(Lat: ");
    if (draft.kind == TriggerKind::Location)
        QCOMPARE(text.mid(part.from, part.length), text.mid(from, text.lastIndexOf(u" / Радиус") - from));
    else
        QCOMPARE(part.length, 0);
}

void TestPreview::actionRows_data()
{
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("nothing") << EventDraft() << QStringList();
    // Text is trimmed before the check for emptiness, so a phrase of only blanks adds no row at
    // all.
    QTest::newRow("blanks-only phrase shows no row")
        << draft([](EventDraft &d) { d.phraseText = u"   "_s; }) << QStringList();
    QTest::newRow("phrase trimmed") << draft([](EventDraft &d) { d.phraseText = u"  Привет  "_s; })
                                    << QStringList {u"Сказать: Привет"_s};
    QTest::newRow("package trimmed")
        << draft([](EventDraft &d) { d.packageText = u" com.navitel "_s; })
        << QStringList {u"Запустить APP: com.navitel"_s};
    // The command row shows a number that differs from actionRow. Row 3 gives 4 and row 9 gives
    // 15, so tests must use the expected code, not the row index.
    QTest::newRow("command shows the code, not the caption")
        << draft([](EventDraft &d) { d.actionRow = 3; }) << QStringList {u"Команда-api: 4"_s};
    QTest::newRow("no action row")
        << draft([](EventDraft &d) { d.actionRow = 0; }) << QStringList();
    // The fields are set in a different order from the output. The rows always come out as phrase,
    // package, then command.
    QTest::newRow("all three in order") << draft([](EventDraft &d) {
        d.actionRow = 9;
        d.packageText = u"p"_s;
        d.phraseText = u"s"_s;
    }) << QStringList {u"Сказать: s"_s, u"Запустить APP: p"_s, u"Команда-api: 15"_s};
}

void TestPreview::actionRows()
{
    QFETCH(EventDraft, draft);
    QFETCH(QStringList, rows);
    QCOMPARE(actionPreviewRows(draft), rows);
}

void TestPreview::appLine_data()
{
    QTest::addColumn<AppDraft>("draft");
    QTest::addColumn<QString>("line");
    // composeAppLine returns an optional. A refused draft is compared as the empty string through
    // value_or in appLine().
    const QString refused;
    QTest::newRow("the labels' example")
        << AppDraft {u"Music"_s, u"com.dr8.xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s,
                     u"music"_s}
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s;
    // Marks the accepted minimums: title 4, package 4 and class 5 characters after trimming. An
    // empty icon still writes "icon=;".
    QTest::newRow("4, 4 and 5 characters, empty icon")
        << AppDraft {u"Abcd"_s, u"a.bc"_s, u"a.b.c"_s, QString()}
        << u"type=activity;package=a.bc;class=a.b.c;title=Abcd;icon=;"_s;
    QTest::newRow("inputs trimmed")
        << AppDraft {u"  Maps "_s, u"\tcom.x "_s, u" com.x.Main"_s, u" car "_s}
        << u"type=activity;package=com.x;class=com.x.Main;title=Maps;icon=car;"_s;
    QTest::newRow("title of 3 letters refused")
        << AppDraft {u"Abc"_s, u"com.x"_s, u"com.x.Main"_s, u"car"_s} << refused;
    // Length is counted after trimming, so "   Ab   " counts as 2 letters and is refused even
    // though the raw string is longer.
    QTest::newRow("2 letters inside blanks refused")
        << AppDraft {u"   Ab   "_s, u"com.x"_s, u"com.x.Main"_s, QString()} << refused;
    QTest::newRow("short package refused")
        << AppDraft {u"Maps"_s, u"c.x"_s, u"com.x.Main"_s, QString()} << refused;
    QTest::newRow("short class refused")
        << AppDraft {u"Maps"_s, u"com.x"_s, u" Ma "_s, QString()} << refused;
    // Each emoji is a surrogate pair, so two of them count as 4 UTF-16 code units and meet the
    // title minimum.
    QTest::newRow("surrogate pair counts two code units")
        << AppDraft {u"\U0001F697\U0001F697"_s, u"com.x"_s, u"com.x.Main"_s, QString()}
        << u"type=activity;package=com.x;class=com.x.Main;title=\U0001F697\U0001F697;icon=;"_s;
}

void TestPreview::appLine()
{
    QFETCH(AppDraft, draft);
    QFETCH(QString, line);
    QCOMPARE(composeAppLine(draft).value_or(QString()), line);
}

// No QApplication is created, since these checks only build strings.
QTEST_APPLESS_MAIN(TestPreview)
#include "tst_preview.moc"
