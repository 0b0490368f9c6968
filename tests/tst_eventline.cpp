/*
 * Data-driven QTest cases for the pure functions behind an event line: trimming, default values,
 * action codes, template filling and composing a whole line from an EventDraft. Each slot pairs
 * with a _data slot whose rows feed QFETCH, and every check is a single QCOMPARE against a
 * literal. The composeEventLine rows start from a default draft and change only the fields that
 * matter. Together they fix the line's format: segments in a fixed order, each ended by a
 * semicolon, values written as typed, blank fields replaced by defaults, and the untitled name
 * numbered after the existing events.
 */
#include "rules/eventline.h"
#include "rules/text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Without this declaration QTest::addColumn<EventDraft> and QFETCH could not hold a draft in the
// test's data table, which stores its cells as QVariant.
Q_DECLARE_METATYPE(EventDraft)

class TestEventLine : public QObject
{
    Q_OBJECT

private slots:
    void trimText_data();
    void trimText();
    void getTextValue_data();
    void getTextValue();
    void apiActionCode_data();
    void apiActionCode();
    void fillTemplateKeepsPlaceholdersInValues();
    void composeEventLine_data();
    void composeEventLine();
};

// The rows show that only the ends are trimmed, and only of characters up to the blank: tab, CR,
// LF, \x01 and \x1f go, while DEL (0x7f), no-break space and em space stay at either end.
void TestEventLine::trimText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << u"   "_s << QString();
    QTest::newRow("blanks around") << u"  Привет  "_s << u"Привет"_s;
    QTest::newRow("control characters go") << u"\t\r\n\x01x\x1f"_s << u"x"_s;
    // DEL sits just above the blank, so it survives trimming even though it is a control
    // character; only the \x01 and \x1f around it are removed.
    QTest::newRow("DEL is above blank and stays") << u"\x01\x7fx\x7f\x1f"_s << u"\x7fx\x7f"_s;
    QTest::newRow("inner blanks stay") << u" a  b "_s << u"a  b"_s;
    QTest::newRow("no-break space stays") << u"\u00a0x\u00a0"_s << u"\u00a0x\u00a0"_s;
    QTest::newRow("em space stays") << u"\u2003x"_s << u"\u2003x"_s;
}

void TestEventLine::trimText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The :: is needed because the slot is itself named trimText and would hide the free function
    // of the same name.
    QCOMPARE(::trimText(text), expected);
}

// The default replaces a value only when it is empty or blank after trimming; any other value
// passes through unchanged, untrimmed and unchecked, so " 60 " stays " 60 " and "-1,5abc" is not
// rejected.
void TestEventLine::getTextValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty gives default") << QString() << u"0"_s;
    QTest::newRow("blanks give default") << u" \t "_s << u"0"_s;
    QTest::newRow("value kept untrimmed") << u" 60 "_s << u" 60 "_s;
    QTest::newRow("anything typed passes") << u"-1,5abc"_s << u"-1,5abc"_s;
}

void TestEventLine::getTextValue()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // "0" is the default these rows expect back for an empty or blank value.
    QCOMPARE(::getTextValue(value, u"0"_s), expected);
}

void TestEventLine::apiActionCode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code");
    // The expected code for each row of the action table, by index: rows 3 and 4 swap their codes
    // (4, then 3), and rows 8 and 9 jump to 14 and 15.
    const int codes[] = {0, 1, 2, 4, 3, 5, 6, 7, 14, 15};
    // One row per table entry, 0 to 9, each named by its index.
    for (int row = 0; row < 10; ++row)
        QTest::addRow("row %d", row) << row << codes[row];
    // Any row outside 0..9, below or past the table, maps to code 0, which composeEventLine then
    // leaves out of the line.
    QTest::newRow("no row") << -1 << 0;
    QTest::newRow("past the table") << 10 << 0;
    QTest::newRow("far below") << -100 << 0;
}

void TestEventLine::apiActionCode()
{
    QFETCH(int, row);
    QFETCH(int, code);
    QCOMPARE(::apiActionCode(row), code);
}

void TestEventLine::fillTemplateKeepsPlaceholdersInValues()
{
    // Each %s is filled in turn and an inserted value is not scanned again, so the first value
    // "%s" stays literal and the second still lands in b.
    QCOMPARE(fillTemplate(u"a=%s;b=%s;", {u"%s", u"x"}), u"a=%s;b=x;"_s);
    // A %1 inside a value is kept as is, so the filling is not QString::arg-style numbering.
    QCOMPARE(fillTemplate(u"on %s ", {u"%1"}), u"on %1 "_s);
}

void TestEventLine::composeEventLine_data()
{
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<int>("existingCount");
    QTest::addColumn<QString>("line");

    // Starts each row from a default-constructed draft and applies the row's own changes, so a row
    // states only the fields it differs in.
    auto draft = [](auto &&change) {
        EventDraft d;
        change(d);
        return d;
    };

    // With 2 existing events the untitled name is "Untitled event 3", count plus one. Speed
    // reversed gives mode=out, and actionRow 1 gives act-vtx=1. Segments follow in the order
    // trigger, mode, value, title, act-say, act-app-run, act-vtx.
    QTest::newRow("the whole example line")
        << draft([](EventDraft &d) {
               d.speedReverse = true;
               d.speedText = u"60"_s;
               d.phraseText = u"Привет %city"_s;
               d.packageText = u"ru.yandex.yandexnavi"_s;
               d.actionRow = 1;
           })
        << 2
        << u"trigger=speed;mode=out;v-speed-kph=60;title=Untitled event 3;act-say=Привет %city;"
           "act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s;
    // The defaults of a draft: speed kind, mode=in, speed 0, no phrase, package or action.
    QTest::newRow("speed defaults")
        << EventDraft() << 0 << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;"_s;
    QTest::newRow("speed keeps blanks around a value")
        << draft([](EventDraft &d) { d.speedText = u" 60 "_s; }) << 0
        << u"trigger=speed;mode=in;v-speed-kph= 60 ;title=Untitled event 1;"_s;
    QTest::newRow("speed of blanks only is 0")
        << draft([](EventDraft &d) { d.speedText = u"   "_s; }) << 0
        << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;"_s;
    // The timer kind has no mode segment: moveMode picks trigger=move or trigger=parking, and
    // blank seconds become 0.
    QTest::newRow("timer standing with blank seconds") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Timer;
        d.timerSecText = u" "_s;
    }) << 0 << u"trigger=parking;v-sec=0;title=Untitled event 1;"_s;
    QTest::newRow("timer moving") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Timer;
        d.moveMode = true;
        d.timerSecText = u"300"_s;
    }) << 0 << u"trigger=move;v-sec=300;title=Untitled event 1;"_s;
    // The location kind ignores speedText, and blank latitude, longitude and radius each default
    // to 0.
    QTest::newRow("location entering with blank fields") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Location;
        d.speedText = u"99"_s;
    }) << 0 << u"trigger=location;mode=in;v-lat=0;v-lon=0;v-rad=0;title=Untitled event 1;"_s;
    // Values pass through as typed: a comma decimal and a negative radius are not checked or
    // converted.
    QTest::newRow("location leaving, values in order")
        << draft([](EventDraft &d) {
               d.kind = TriggerKind::Location;
               d.locationReverse = true;
               d.latText = u"55.749313"_s;
               d.lonText = u"37,623140"_s;
               d.radiusText = u"-5"_s;
           })
        << 0
        << u"trigger=location;mode=out;v-lat=55.749313;v-lon=37,623140;v-rad=-5;"
           "title=Untitled event 1;"_s;
    QTest::newRow("power connected") << draft([](EventDraft &d) { d.kind = TriggerKind::Power; })
                                     << 0 << u"trigger=power;mode=in;title=Untitled event 1;"_s;
    QTest::newRow("power disconnected") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Power;
        d.powerOut = true;
    }) << 0 << u"trigger=power;mode=out;title=Untitled event 1;"_s;
    // The program kind reads only programOut, so speedReverse has no effect on its mode.
    QTest::newRow("program finishing") << draft([](EventDraft &d) {
        d.kind = TriggerKind::Program;
        d.programOut = true;
        d.speedReverse = false;
    }) << 0 << u"trigger=program;mode=out;title=Untitled event 1;"_s;
    // A kind outside the enum's known values writes no trigger, mode or value segment; only the
    // title remains.
    QTest::newRow("unknown kind has no trigger segment")
        << draft([](EventDraft &d) { d.kind = TriggerKind(7); }) << 0
        << u"title=Untitled event 1;"_s;
    // A blank title counts as no title: with 3 existing events the default becomes "Untitled event
    // 4".
    QTest::newRow("blank title numbers after the list")
        << draft([](EventDraft &d) { d.titleText = u" \t "_s; }) << 3
        << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 4;"_s;
    QTest::newRow("title, phrase and package are trimmed")
        << draft([](EventDraft &d) {
               d.titleText = u"  Дом "_s;
               d.phraseText = u"  Привет  "_s;
               d.packageText = u"\tcom.navitel "_s;
           })
        << 5
        << u"trigger=speed;mode=in;v-speed-kph=0;title=Дом;act-say=Привет;act-app-run=com.navitel;"_s;
    // The actions come out in a fixed order whatever order the draft's fields were set in; row 9
    // gives code 15.
    QTest::newRow("actions in fixed order")
        << draft([](EventDraft &d) {
               d.actionRow = 9;
               d.packageText = u"p"_s;
               d.phraseText = u"s"_s;
           })
        << 0
        << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;act-say=s;act-app-run=p;"
           "act-vtx=15;"_s;
    QTest::newRow("row 3 gives 4") << draft([](EventDraft &d) { d.actionRow = 3; }) << 0
                                   << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;"
                                      "act-vtx=4;"_s;
    QTest::newRow("row 4 gives 3") << draft([](EventDraft &d) { d.actionRow = 4; }) << 0
                                   << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;"
                                      "act-vtx=3;"_s;
    // Row 0 maps to code 0, which writes no act-vtx pair, and a blank package writes no
    // act-app-run pair.
    QTest::newRow("no action row and no package give no pairs") << draft([](EventDraft &d) {
        d.actionRow = 0;
        d.packageText = u"   "_s;
    }) << 0 << u"trigger=speed;mode=in;v-speed-kph=0;title=Untitled event 1;"_s;
    // "=", ";" and placeholders in a title or phrase are written verbatim.
    QTest::newRow("nothing is escaped") << draft([](EventDraft &d) {
        d.titleText = u"a=b;c"_s;
        d.phraseText = u"x;y=z %s %1"_s;
    }) << 0 << u"trigger=speed;mode=in;v-speed-kph=0;title=a=b;c;act-say=x;y=z %s %1;"_s;
}

void TestEventLine::composeEventLine()
{
    QFETCH(EventDraft, draft);
    QFETCH(int, existingCount);
    QFETCH(QString, line);
    QCOMPARE(::composeEventLine(draft, existingCount), line);
}

// No QApplication is made, because these tests call only functions and need no widgets or event
// loop.
QTEST_APPLESS_MAIN(TestEventLine)
#include "tst_eventline.moc"
