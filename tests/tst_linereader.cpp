/*
 * Tests the rule-line reader against the composer. Event drafts and app drafts are composed into
 * "key=value;" lines and read back. Each line must read back whole, recompose to the same line,
 * and equal the draft as the composer writes it. Hand-picked awkward texts drive exhaustive round
 * trips, and seeded random pieces holding ";", "=" and whole pairs drive a fuzzed one. Two tables
 * pin the exact draft and the exact ordered problem list for malformed lines. The toString
 * overloads and metatype declarations let drafts be printed on failure and stored in table
 * columns.
 */
#include "rules/linereader.h"
#include "rules/text.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers both draft types so they can be columns for QTest::addColumn and values for QFETCH in
// the table-driven tests below.
Q_DECLARE_METATYPE(EventDraft)
Q_DECLARE_METATYPE(AppDraft)

// A failed comparison of drafts prints both.
char *toString(const EventDraft &d)
{
    // Each one-argument .arg call fills the lowest-numbered marker left, so the calls must follow
    // the order %1 to %15. The three-argument call fills %6 to %8 in one step, and the
    // two-argument call fills %12 and %13.
    const QString text
        = u"kind %1 speed [%2] %3 sec [%4] %5 lat [%6] lon [%7] rad [%8] %9 power %10 program %11 "
          "say [%12] app [%13] row %14 title [%15]"_s.arg(int(d.kind))
              .arg(d.speedText)
              .arg(d.speedReverse)
              .arg(d.timerSecText)
              .arg(d.moveMode)
              .arg(d.latText, d.lonText, d.radiusText)
              .arg(d.locationReverse)
              .arg(d.powerOut)
              .arg(d.programOut)
              .arg(d.phraseText, d.packageText)
              .arg(d.actionRow)
              .arg(d.titleText);
    // QTest takes ownership of the returned buffer and frees it with delete[]. That is why the
    // UTF-8 text is copied with qstrdup rather than pointing into a temporary.
    return qstrdup(text.toUtf8().constData());
}

// Same printing for app drafts. The four texts sit in brackets so that leading or trailing blanks
// show in a failure message.
char *toString(const AppDraft &d)
{
    const QString text = u"title [%1] package [%2] class [%3] icon [%4]"_s.arg(d.title, d.package,
                                                                               d.className, d.icon);
    return qstrdup(text.toUtf8().constData());
}

// Each private slot is a test. A slot ending in _data fills a table that QTest feeds, row by row,
// to the slot of the same name without the suffix.
class TestLineReader : public QObject
{
    Q_OBJECT

private slots:
    void eventRoundTrip_data();
    void eventRoundTrip();
    // No table here: the app round trip loops over pairs of awkward texts itself.
    void appRoundTrip();
    void generatedRoundTrip_data();
    void generatedRoundTrip();
    void readEventLine_data();
    void readEventLine();
    void readAppLine_data();
    void readAppLine();
};

namespace {
// Texts that a composer must write as typed or trim, none holding ";" or "=".
const QStringList awkwardTexts = {
    QString(),
    u" "_s,
    u"\t"_s,
    u"60"_s,
    u" 60 "_s,
    u"Привет %city"_s,
    u"  Дом  "_s,
    u"%s"_s,
    u"%1 %s %2"_s,
    u"a\tb"_s,
    u"\u00a0x\u00a0"_s,
    u"Untitled event 7"_s,
    u"\U0001F697 поездка"_s,
    u"-1,5abc"_s,
    u"{хозяин|человек}"_s,
    u"\x01x\x1f"_s,
    u"ru.yandex.yandexnavi"_s,
};

// What the composer writes for the inputs it reads: the trigger page in front, blank numbers as
// 0, title, phrase and package trimmed, an untitled rule numbered; read back, this is the draft.
EventDraft asWritten(const EventDraft &typed, qsizetype existingCount)
{
    // Starts from a default draft and copies only the chosen page's inputs. eventRoundTrip fills
    // every page's inputs and still expects this draft back, so inputs of other pages must come
    // back empty.
    EventDraft d;
    d.kind = typed.kind;
    const QString zero = u"0"_s;
    // Only the typed kind's inputs are carried over. A new TriggerKind value needs a case here, or
    // its inputs vanish from the expected draft.
    switch (typed.kind) {
    case TriggerKind::Speed:
        // Numbers go through getTextValue with "0" as the fallback, standing for the composer
        // writing a blank number as 0. Title, phrase and package go through trimText below
        // instead.
        d.speedText = getTextValue(typed.speedText, zero);
        d.speedReverse = typed.speedReverse;
        break;
    case TriggerKind::Timer:
        d.timerSecText = getTextValue(typed.timerSecText, zero);
        d.moveMode = typed.moveMode;
        break;
    case TriggerKind::Location:
        d.latText = getTextValue(typed.latText, zero);
        d.lonText = getTextValue(typed.lonText, zero);
        d.radiusText = getTextValue(typed.radiusText, zero);
        d.locationReverse = typed.locationReverse;
        break;
    case TriggerKind::Power:
        d.powerOut = typed.powerOut;
        break;
    case TriggerKind::Program:
        d.programOut = typed.programOut;
        break;
    }
    // The title is trimmed before the emptiness check, so a title of only blanks also gets a
    // number. For example, with existingCount 2, a blank title becomes "Untitled event 3".
    d.titleText = trimText(typed.titleText);
    if (d.titleText.isEmpty())
        d.titleText = u"Untitled event "_s + QString::number(existingCount + 1);
    d.phraseText = trimText(typed.phraseText);
    d.packageText = trimText(typed.packageText);
    // A row of -1 is taken as 0, so eventRoundTrip's row -1 expects the same draft as row 0.
    d.actionRow = std::max(typed.actionRow, 0);
    return d;
}
} // namespace

// Ten rows: the five kinds times the two states of the mode boxes.
void TestLineReader::eventRoundTrip_data()
{
    QTest::addColumn<TriggerKind>("kind");
    QTest::addColumn<bool>("flag");
    // names[kind] labels TriggerKind(kind), so the row labels are right only while this array
    // follows the enum's order.
    const char *names[] = {"speed", "timer", "location", "power", "program"};
    for (int kind = 0; kind < 5; ++kind) {
        for (bool flag : {false, true})
            QTest::addRow("%s, box %s", names[kind], flag ? "set" : "clear")
                << TriggerKind(kind) << flag;
    }
}

// Each row runs 11 action rows over every awkward text. Each line is checked three ways: it reads
// back with no problems, recomposing the read draft gives the same line, and the read draft equals
// asWritten.
void TestLineReader::eventRoundTrip()
{
    QFETCH(TriggerKind, kind);
    QFETCH(bool, flag);
    const qsizetype n = awkwardTexts.size();
    // Counts of 0, 2 and 99999 vary the number given to an untitled rule; 99999 gives "Untitled
    // event 100000".
    const qsizetype counts[] = {0, 2, 99999};
    // Row -1 exercises the clamp in asWritten; rows 0 to 9 cover the action list.
    for (int row = -1; row < 10; ++row) {
        for (qsizetype i = 0; i < n; ++i) {
            // Every text comes in every input, and the other pages' inputs are filled too.
            auto text = [&](qsizetype input) {
                // With 17 texts and a stride of 5, the eight inputs take offsets 0, 5, 10, 15, 3,
                // 8, 13 and 1. All differ, so no two inputs of one draft share a text. For i = 0,
                // speed gets the null text and timer gets awkwardTexts[5].
                return awkwardTexts[(i + input * 5) % n];
            };
            EventDraft typed;
            typed.kind = kind;
            typed.speedText = text(0);
            typed.timerSecText = text(1);
            typed.latText = text(2);
            typed.lonText = text(3);
            typed.radiusText = text(4);
            typed.phraseText = text(5);
            typed.packageText = text(6);
            typed.titleText = text(7);
            // One flag sets all five boxes. Each box is therefore tested set and clear on its own
            // page, and asWritten drops the boxes of other pages.
            typed.speedReverse = typed.moveMode = typed.locationReverse = typed.powerOut
                = typed.programOut = flag;
            typed.actionRow = row;
            // i % 3 cycles the three counts, so each count meets about a third of the texts.
            const qsizetype count = counts[i % 3];

            const QString line = composeEventLine(typed, count);
            const EventReadBack back = ::readEventLine(line);
            QVERIFY2(back.isWhole(), qPrintable(line + u" → "_s + back.problems.join(u" | ")));
            // Recomposing the read draft must give the same line, so on composer output, reading
            // is the exact inverse of composing.
            QCOMPARE(composeEventLine(back.draft, count), line);
            QCOMPARE(back.draft, asWritten(typed, count));
        }
    }
}

void TestLineReader::appRoundTrip()
{
    const qsizetype n = awkwardTexts.size();
    int composed = 0;
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            // Title and package take texts i and j directly. Class and icon take two mixes of i
            // and j, so all 289 pairs give varied four-text drafts.
            const AppDraft typed {awkwardTexts[i], awkwardTexts[j], awkwardTexts[(i + j) % n],
                                  awkwardTexts[(i * 3 + j) % n]};
            const std::optional<QString> line = composeAppLine(typed);
            // composeAppLine returns no line for drafts it refuses; those are skipped and not
            // counted.
            if (!line)
                continue;
            ++composed;
            const AppReadBack back = ::readAppLine(*line);
            QVERIFY2(back.isWhole(), qPrintable(*line + u" → "_s + back.problems.join(u" | ")));
            QCOMPARE(composeAppLine(back.draft), line);
            // The reader is expected to return the trimmed texts, so blanks typed around any of
            // the four values do not come back.
            const AppDraft trimmed {trimText(typed.title), trimText(typed.package),
                                    trimText(typed.className), trimText(typed.icon)};
            QCOMPARE(back.draft, trimmed);
        }
    }
    // More than n of the drafts must compose. Otherwise a composer that refused nearly everything
    // would pass by skipping.
    QVERIFY(composed > n);
}

namespace {
// Pieces of generated inputs: besides plain texts, ";" and "=" and whole pairs, which the line
// does not escape, and blanks, which the composer trims from some values and not from others.
const QStringList generatedPieces = {
    QString(),
    u" "_s,
    u"\t"_s,
    u"60"_s,
    u"x"_s,
    u"hi "_s,
    u" Привет %city"_s,
    u";"_s,
    u"="_s,
    u"; "_s,
    u"act-say="_s,
    u"act-app-run="_s,
    u"act-vtx=1"_s,
    u"act-vtx=01"_s,
    u"title="_s,
    u"mode=out"_s,
    u"v-sec=5"_s,
    u"trigger=power"_s,
    u"a.b.c"_s,
    u"Untitled event 3"_s,
    u"{a|b}"_s,
    u"\u00a0"_s,
    u"%s"_s,
    u"icon=car"_s,
    u"class=x.y.Z"_s,
    u"package=ab.cd"_s,
    u";act-say=hi"_s,
    u";act-app-run=a.b.c"_s,
    u";act-vtx=5"_s,
    u";icon=car"_s,
};

// Joins 0 to 3 random pieces, since bounded(4) yields 0..3. Zero pieces leaves a null QString, so
// at least a quarter of the texts are empty.
QString generatedText(QRandomGenerator &random)
{
    QString text;
    for (int n = random.bounded(4); n > 0; --n)
        text += generatedPieces[random.bounded(int(generatedPieces.size()))];
    return text;
}

// True when any given text holds ";". That is the one character on which the generated round trip
// lets a line read back as other inputs.
bool holdsSemicolon(std::initializer_list<QStringView> texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](QStringView text) { return text.contains(u';'); });
}
} // namespace

// What the device reads is the line's bytes. A draft whose values hold ";" may give a line that
// reads back whole as other inputs, but then as the same bytes again; any other draft reads back
// whole as itself.
void TestLineReader::generatedRoundTrip_data()
{
    // Eight fixed seeds make the random drafts identical on every run, so a failure can be
    // replayed from its row's seed.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// For each seed, builds 2500 event drafts and as many app drafts, checking each against the rule
// above. A line that reads whole must recompose to the same line, and its draft must equal the
// written one unless a value holds ";". A line that does not read whole is allowed only when a
// value holds ";".
void TestLineReader::generatedRoundTrip()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    int whole = 0;
    int notWhole = 0;
    int wholeWithSemicolon = 0;
    for (int i = 0; i < 2500; ++i) {
        EventDraft typed;
        // bounded(5) picks one of the five kinds, 0..4.
        typed.kind = TriggerKind(random.bounded(5));
        typed.speedText = generatedText(random);
        typed.timerSecText = generatedText(random);
        typed.latText = generatedText(random);
        typed.lonText = generatedText(random);
        typed.radiusText = generatedText(random);
        typed.phraseText = generatedText(random);
        typed.packageText = generatedText(random);
        typed.titleText = generatedText(random);
        typed.speedReverse = random.bounded(2);
        typed.moveMode = random.bounded(2);
        typed.locationReverse = random.bounded(2);
        typed.powerOut = random.bounded(2);
        typed.programOut = random.bounded(2);
        // bounded(-1, 10) yields -1..9, the same rows as eventRoundTrip, including the clamped -1.
        typed.actionRow = random.bounded(-1, 10);
        // Gives counts of 0, 49999 or 99998 existing rules.
        const qsizetype count = random.bounded(3) * 49999;

        const QString line = composeEventLine(typed, count);
        const EventReadBack back = ::readEventLine(line);
        const EventDraft written = asWritten(typed, count);
        // The ";" check runs on the values as written, after trimming and the 0 for blank numbers,
        // because those are the texts that reach the line.
        const bool semicolon = holdsSemicolon(
            {written.speedText, written.timerSecText, written.latText, written.lonText,
             written.radiusText, written.phraseText, written.packageText, written.titleText});
        // The context is built once, before the branch, for the QVERIFY2 message of a line that
        // fails to read whole.
        const QByteArray context = (line + u" → "_s + back.problems.join(u" | ")).toUtf8();
        if (back.isWhole()) {
            ++whole;
            // Adds 1 when a whole line's values held ";", so the closing checks can tell such
            // lines from plain ones.
            wholeWithSemicolon += semicolon;
            QCOMPARE(composeEventLine(back.draft, count), line);
            if (!semicolon)
                QCOMPARE(back.draft, written);
        } else {
            ++notWhole;
            // A line that fails to read back whole is acceptable only when a written value held
            // ";".
            QVERIFY2(semicolon, context.constData());
        }

        const AppDraft app {generatedText(random), generatedText(random), generatedText(random),
                            generatedText(random)};
        // A refused app draft skips only the app checks. They end the loop body, and the event
        // checks above have already run for this iteration.
        const std::optional<QString> appLine = composeAppLine(app);
        if (!appLine)
            continue;
        const AppReadBack appBack = ::readAppLine(*appLine);
        // As in appRoundTrip, the reader is expected to return the four texts trimmed.
        const AppDraft trimmed {trimText(app.title), trimText(app.package), trimText(app.className),
                                trimText(app.icon)};
        if (appBack.isWhole()) {
            QCOMPARE(composeAppLine(appBack.draft), appLine);
            if (!holdsSemicolon({trimmed.title, trimmed.package, trimmed.className, trimmed.icon}))
                QCOMPARE(appBack.draft, trimmed);
        } else {
            QVERIFY2(
                holdsSemicolon({trimmed.title, trimmed.package, trimmed.className, trimmed.icon}),
                qPrintable(*appLine + u" → "_s + appBack.problems.join(u" | ")));
        }
    }
    // The table holds lines of every sort.
    QVERIFY(notWhole > 0);
    // Only event lines feed these counters. Each of the three sorts must occur, or the seeds did
    // not exercise that branch: not whole, whole with ";" in a value, and whole without.
    QVERIFY(wholeWithSemicolon > 0);
    QVERIFY(whole - wholeWithSemicolon > 0);
}

void TestLineReader::readEventLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QStringList>("problems");

    // Each expected draft starts from a default EventDraft with actionRow 0. That is the row that
    // every line below without an act-vtx pair reads as; the row's changes are applied after.
    auto draft = [](auto &&change) {
        EventDraft d;
        d.actionRow = 0;
        change(d);
        return d;
    };
    // Shorthand for a power rule: mode=out reads as powerOut true and mode=in as false.
    auto power = [&](bool out, const QString &title) {
        return draft([&](EventDraft &d) {
            d.kind = TriggerKind::Power;
            d.powerOut = out;
            d.titleText = title;
        });
    };
    // An empty list is the expected problem list of a line that reads whole. Problem lists are
    // compared exactly and in order.
    const QStringList whole;
    // Messages with markers are filled per row by arg, so their wording is kept in one place for
    // several rows.
    const QString unknownTrigger = u"Неизвестное значение «trigger=%1»: впишите одно из: speed, "
                                   "move, parking, location, power, program"_s;
    const QString notOnTimer = u"Ключ «%1» не подходит к странице «Таймер»: уберите пару"_s;
    const QString repeated = u"Ключ «%1» повторяется: «%2» не взято — уберите лишнюю пару"_s;

    QTest::newRow("a value may hold an equals sign")
        << u"trigger=power;mode=in;title=a=b;"_s << power(false, u"a=b"_s) << whole;
    QTest::newRow("an untitled rule keeps its number")
        << u"trigger=power;mode=out;title=Untitled event 3;"_s << power(true, u"Untitled event 3"_s)
        << whole;
    // move opens the Timer page with moveMode set. The timer number keeps its blanks as " 30 "
    // with no problem reported, and act-vtx=14 is expected as row 8.
    QTest::newRow("every action")
        << u"trigger=move;v-sec= 30 ;title=t;act-say=%s;act-app-run=a.b;act-vtx=14;"_s
        << draft([](EventDraft &d) {
               d.kind = TriggerKind::Timer;
               d.moveMode = true;
               d.timerSecText = u" 30 "_s;
               d.titleText = u"t"_s;
               d.phraseText = u"%s"_s;
               d.packageText = u"a.b"_s;
               d.actionRow = 8;
           })
        << whole;

    QTest::newRow("no semicolon at the end")
        << u"trigger=power;mode=out;title=x"_s << power(true, u"x"_s)
        << QStringList {u"Нет «;» в конце строки: допишите его"_s};
    QTest::newRow("unknown key")
        << u"trigger=power;mode=in;title=x;colour=red;"_s << power(false, u"x"_s)
        << QStringList {u"Неизвестный ключ «colour»: исправьте его или уберите пару"_s};
    // The first mode pair is taken. The later one is reported and not read, so programOut stays
    // true.
    QTest::newRow("a key twice keeps the first")
        << u"trigger=program;mode=out;title=Exit;mode=in;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Program;
               d.programOut = true;
               d.titleText = u"Exit"_s;
           })
        << QStringList {u"Ключ «mode» повторяется: «mode=in» не взято — уберите лишнюю пару"_s};
    // Keys out of order are still read into the draft, and one problem names trigger as coming
    // after title.
    QTest::newRow("keys out of order are read")
        << u"title=x;trigger=power;mode=out;act-vtx=4;act-say=hi;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Power;
               d.powerOut = true;
               d.titleText = u"x"_s;
               d.phraseText = u"hi"_s;
               d.actionRow = 3; // code 4 is Pause, row 3
           })
        << QStringList {
               u"Ключи не по порядку: «trigger» после «title» — поставьте его перед «title»"_s};
    // Codes outside the listed nine are refused, and actionRow stays at 0.
    QTest::newRow("unknown action code")
        << u"trigger=power;mode=in;title=x;act-vtx=8;"_s << power(false, u"x"_s)
        << QStringList {
               u"Неизвестное значение «act-vtx=8»: впишите одно из: 1, 2, 3, 4, 5, 6, 7, 14, 15"_s};
    // Codes are matched as written, so 01 is refused even though it reads as the number 1.
    QTest::newRow("action code with a leading zero")
        << u"trigger=power;mode=in;title=x;act-vtx=01;"_s << power(false, u"x"_s)
        << QStringList {
               u"Неизвестное значение «act-vtx=01»: впишите одно из: 1, 2, 3, 4, 5, 6, 7, 14, 15"_s};
    // 0 is not a code; a rule with no action is written without an act-vtx pair.
    QTest::newRow("no code for no action")
        << u"trigger=power;mode=in;title=x;act-vtx=0;"_s << power(false, u"x"_s)
        << QStringList {
               u"Неизвестное значение «act-vtx=0»: впишите одно из: 1, 2, 3, 4, 5, 6, 7, 14, 15"_s};
    // An unknown trigger still opens the page its keys belong to: v-sec leads to the Timer page.
    // mode, which that page has no box for, is named as a second problem.
    QTest::newRow("unknown trigger opens the page of its keys and names the mode it has no box for")
        << u"trigger=rain;v-sec=5;mode=out;title=x;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Timer;
               d.timerSecText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {unknownTrigger.arg(u"rain"), notOnTimer.arg(u"mode")};
    // A trigger that differs only in case, such as Speed, is reported and leaves kind at the
    // draft's default, while v-speed-kph still fills speedText.
    QTest::newRow("trigger in other case keeps what it read")
        << u"trigger=Speed;mode=in;v-speed-kph=60;title=a;"_s << draft([](EventDraft &d) {
               d.speedText = u"60"_s;
               d.titleText = u"a"_s;
           })
        << QStringList {
               u"Неизвестное значение «trigger=Speed»: впишите одно из: speed, move, parking, location, power, program"_s};
    // In capitals, POWER gets the same problem as Speed above, yet the Power page is opened and
    // mode=out reads as powerOut.
    QTest::newRow("trigger in capitals opens its page")
        << u"trigger=POWER;mode=out;title=x;"_s << power(true, u"x"_s)
        << QStringList {
               u"Неизвестное значение «trigger=POWER»: впишите одно из: speed, move, parking, location, power, program"_s};
    // With no page keys to follow, mode=out lands in speedReverse and kind stays at the draft's
    // default.
    QTest::newRow("unknown trigger without keys of its own")
        << u"trigger=rain;mode=out;title=x;"_s << draft([](EventDraft &d) {
               d.speedReverse = true;
               d.titleText = u"x"_s;
           })
        << QStringList {
               u"Неизвестное значение «trigger=rain»: впишите одно из: speed, move, parking, location, power, program"_s};
    QTest::newRow("no trigger") << u"title=x;"_s << draft([](EventDraft &d) {
        d.titleText = u"x"_s;
    }) << QStringList {u"Нет ключа «trigger»: добавьте пару «trigger=…;»"_s};
    // Each missing key of the chosen page is named once, lon before rad, while the keys present
    // are still read.
    QTest::newRow("trigger keys missing")
        << u"trigger=location;mode=out;v-lat=5;title=x;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Location;
               d.locationReverse = true;
               d.latText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Нет ключа «v-lon»: добавьте пару «v-lon=…;»"_s,
                        u"Нет ключа «v-rad»: добавьте пару «v-rad=…;»"_s};
    // A key of another page is kept in that page's input, timerSecText here, and reported. The
    // chosen page stays speed.
    QTest::newRow("key of another trigger goes to its own page")
        << u"trigger=speed;mode=in;v-speed-kph=5;v-sec=3;title=x;"_s << draft([](EventDraft &d) {
               d.speedText = u"5"_s;
               d.timerSecText = u"3"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «v-sec» не подходит к trigger=speed: уберите пару"_s};
    // parking opens the Timer page with moveMode clear. Its mode pair is reported, since a timer
    // has no mode box.
    QTest::newRow("a timer has no mode")
        << u"trigger=parking;mode=in;v-sec=3;title=x;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Timer;
               d.timerSecText = u"3"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «mode» не подходит к trigger=parking: уберите пару"_s};
    QTest::newRow("unknown mode")
        << u"trigger=power;mode=up;title=x;"_s << power(false, u"x"_s)
        << QStringList {u"Неизвестное значение «mode=up»: впишите одно из: in, out"_s};
    // A piece without "=" is reported and not read, so title also counts as missing: one piece
    // gives two problems.
    QTest::newRow("pair without an equals sign")
        << u"trigger=power;mode=out;title;"_s << power(true, QString())
        << QStringList {u"Нет «=» в «title»: впишите ключ=значение или уберите этот текст"_s,
                        u"Нет ключа «title»: добавьте пару «title=…;»"_s};
    // A leading ";" and a doubled ";;" give a single problem between them, not one each.
    QTest::newRow("stray semicolons")
        << u";trigger=power;;mode=out;title=x;"_s << power(true, u"x"_s)
        << QStringList {u"Лишний «;»: уберите его"_s};
    // Only a blank follows the last ";", yet it is reported with the text shown between the
    // quotes.
    QTest::newRow("text after the last semicolon")
        << u"trigger=power;mode=out;title=x; "_s << power(true, u"x"_s)
        << QStringList {u"Лишний текст после последнего «;»: « » — уберите его"_s};
    // Pieces in messages are cut at 24 characters plus an ellipsis, so the 26-letter key shows as
    // its first 24 letters.
    QTest::newRow("a long piece is cut short")
        << u"trigger=power;mode=out;title=x;abcdefghijklmnopqrstuvwxyz=1;"_s << power(true, u"x"_s)
        << QStringList {
               u"Неизвестный ключ «abcdefghijklmnopqrstuvwx…»: исправьте его или уберите пару"_s};
    // Here the 24th UTF-16 unit is the first half of a surrogate pair. The cut falls one unit
    // earlier, after 23 letters, and the emoji is dropped whole.
    QTest::newRow("a piece is not cut inside a character")
        << u"trigger=power;mode=out;title=x;abcdefghijklmnopqrstuvw\U0001F697z=1;"_s
        << power(true, u"x"_s)
        << QStringList {
               u"Неизвестный ключ «abcdefghijklmnopqrstuvw…»: исправьте его или уберите пару"_s};
    // Blanks around a phrase are kept in the draft and reported, whereas asWritten expects the
    // composer to trim them.
    QTest::newRow("a phrase with blanks around")
        << u"trigger=power;mode=in;title=x;act-say= hi;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Power;
               d.titleText = u"x"_s;
               d.phraseText = u" hi"_s;
           })
        << QStringList {u"Пробелы по краям значения «act-say»: уберите их"_s};
    QTest::newRow("a title with blanks around")
        << u"trigger=power;mode=out;title=\tДом ;"_s << power(true, u"\tДом "_s)
        << QStringList {u"Пробелы по краям значения «title»: уберите их"_s};
    // An empty title reads as a null text with its own problem, distinct from the missing-key
    // problem of a line without title.
    QTest::newRow("an empty title") << u"trigger=power;mode=out;title=;"_s << power(true, QString())
                                    << QStringList {u"Пустое значение «title»: впишите его"_s};
    // A package of only a blank counts as empty. The message offers removing the pair because
    // act-app-run may be left out.
    QTest::newRow("an empty package")
        << u"trigger=power;mode=out;title=x;act-app-run= ;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Power;
               d.powerOut = true;
               d.titleText = u"x"_s;
               d.packageText = u" "_s;
           })
        << QStringList {u"Пустое значение «act-app-run»: впишите его или уберите пару"_s};
    // An empty number on another page gives only the foreign-key problem; radiusText stays empty.
    QTest::newRow("a number of another trigger may be empty")
        << u"trigger=speed;mode=in;v-speed-kph=5;v-rad=;title=x;"_s << draft([](EventDraft &d) {
               d.speedText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «v-rad» не подходит к trigger=speed: уберите пару"_s};
    // Every pair not taken is named, each once.
    QTest::newRow("unknown trigger with a mode twice")
        << u"trigger=rain;mode=in;mode=out;title=x;"_s
        << draft([](EventDraft &d) { d.titleText = u"x"_s; })
        << QStringList {unknownTrigger.arg(u"rain"), repeated.arg(u"mode", u"mode=out")};
    // Problems of pairs come in line order, and the missing trigger is named after them.
    QTest::newRow("no trigger and a speed twice")
        << u"title=x;v-speed-kph=5;v-speed-kph=6;"_s << draft([](EventDraft &d) {
               d.speedText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключи не по порядку: «v-speed-kph» после «title» — поставьте его перед "
                        "«title»"_s,
                        repeated.arg(u"v-speed-kph", u"v-speed-kph=6"),
                        u"Нет ключа «trigger»: добавьте пару «trigger=…;»"_s};
    QTest::newRow("a key of another trigger twice")
        << u"trigger=speed;mode=in;v-speed-kph=5;v-sec=3;v-sec=4;title=x;"_s
        << draft([](EventDraft &d) {
               d.speedText = u"5"_s;
               d.timerSecText = u"3"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «v-sec» не подходит к trigger=speed: уберите пару"_s,
                        repeated.arg(u"v-sec", u"v-sec=4")};
    // A second trigger is a repeated key, so the first one, power, decides the page.
    QTest::newRow("a second trigger")
        << u"trigger=power;mode=in;trigger=program;title=x;"_s << power(false, u"x"_s)
        << QStringList {repeated.arg(u"trigger", u"trigger=program")};
    // A byte-order mark before the first key is reported, and the line is still read as if it were
    // absent.
    QTest::newRow("byte-order mark before the first key")
        << u"\ufefftrigger=power;mode=out;title=x;"_s << power(true, u"x"_s)
        << QStringList {u"Знак порядка байтов U+FEFF перед «trigger»: удалите его"_s};
    // An empty line reads as a default draft and names only the two keys every event line needs.
    // No missing ";" is reported for it.
    QTest::newRow("empty line") << QString() << draft([](EventDraft &) {})
                                << QStringList {
                                       u"Нет ключа «trigger»: добавьте пару «trigger=…;»"_s,
                                       u"Нет ключа «title»: добавьте пару «title=…;»"_s};
}

// QCOMPARE stops at the first mismatch, so a row wrong in both problems and draft shows only its
// problem list.
void TestLineReader::readEventLine()
{
    QFETCH(QString, line);
    QFETCH(EventDraft, draft);
    QFETCH(QStringList, problems);
    const EventReadBack back = ::readEventLine(line);
    QCOMPARE(back.problems, problems);
    QCOMPARE(back.draft, draft);
}

void TestLineReader::readAppLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<AppDraft>("draft");
    QTest::addColumn<QStringList>("problems");
    // AppDraft lists title, package, class and icon in that field order, while the line writes
    // type, package, class, title and icon.
    const AppDraft music {u"Music"_s, u"com.dr8.xposedmtc"_s,
                          u"com.dr8.xposedmtc.activities.Music"_s, u"music"_s};
    QTest::newRow("the labels' example")
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s
        << music << QStringList();
    // An empty icon is accepted and reads as a null text with no problem.
    QTest::newRow("an empty icon")
        << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon=;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, QString()} << QStringList();
    // An unknown type is reported, but the other four values are still read.
    QTest::newRow("not an activity")
        << u"type=service;package=ab.cd;class=ab.cd.E;title=Tunes;icon=x;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, u"x"_s}
        << QStringList {u"Unknown value \"type=service\": write one of: activity"_s};
    QTest::newRow("keys out of order")
        << u"type=activity;package=ab.cd;title=Tunes;class=ab.cd.E;icon=x;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, u"x"_s}
        << QStringList {
               u"Keys out of order: \"class\" after \"title\" — put it before \"title\""_s};
    // Values must be at least 4 characters long: Map, with 3, is read into the draft and reported.
    QTest::newRow("a title that the add command refuses")
        << u"type=activity;package=com.x.y;class=com.x.y.Main;title=Map;icon=;"_s
        << AppDraft {u"Map"_s, u"com.x.y"_s, u"com.x.y.Main"_s, QString()}
        << QStringList {u"The value of \"title\" is shorter than 4 characters: write at least 4"_s};
    // The class gives two problems, blanks and then length. Its length is counted without the
    // blanks: " a.b " has 5 characters, yet it is reported as shorter than 4.
    QTest::newRow("a package and a class that the add command refuses")
        << u"type=activity;package=a.b;class= a.b ;title=Tunes;icon=car;"_s
        << AppDraft {u"Tunes"_s, u"a.b"_s, u" a.b "_s, u"car"_s}
        << QStringList {
               u"The value of \"package\" is shorter than 4 characters: write at least 4"_s,
               u"Blanks around the value of \"class\": remove them"_s,
               u"The value of \"class\" is shorter than 4 characters: write at least 4"_s};
    QTest::newRow("an icon with blanks around")
        << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon= car;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, u" car"_s}
        << QStringList {u"Blanks around the value of \"icon\": remove them"_s};
    // The missing ";" comes first, then the missing keys in key order. The last pair, title, is
    // still read without its ";".
    QTest::newRow("missing keys and no final semicolon")
        << u"type=activity;title=Tunes"_s << AppDraft {u"Tunes"_s, {}, {}, {}}
        << QStringList {u"No \";\" at the end of the line: add it"_s,
                        u"No key \"package\": add the pair \"package=…;\""_s,
                        u"No key \"class\": add the pair \"class=…;\""_s,
                        u"No key \"icon\": add the pair \"icon=…;\""_s};
    QTest::newRow("byte-order mark before the first key")
        << u"\ufefftype=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon=x;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, u"x"_s}
        << QStringList {u"Byte-order mark U+FEFF before \"type\": remove it"_s};
    QTest::newRow("a key twice")
        << u"type=activity;package=ab.cd;class=ab.cd.E;title=Tunes;icon=x;icon=y;"_s
        << AppDraft {u"Tunes"_s, u"ab.cd"_s, u"ab.cd.E"_s, u"x"_s}
        << QStringList {u"Key \"icon\" appears twice: \"icon=y\" not taken — remove the extra "
                        "pair"_s};
    // An event line read as an app line: each event-only key is unknown, the missing keys follow
    // in order, and the short title comes last.
    QTest::newRow("an event line")
        << u"trigger=power;mode=in;title=x;"_s << AppDraft {u"x"_s, {}, {}, {}}
        << QStringList {u"Unknown key \"trigger\": correct it or remove the pair"_s,
                        u"Unknown key \"mode\": correct it or remove the pair"_s,
                        u"No key \"type\": add the pair \"type=…;\""_s,
                        u"No key \"package\": add the pair \"package=…;\""_s,
                        u"No key \"class\": add the pair \"class=…;\""_s,
                        u"No key \"icon\": add the pair \"icon=…;\""_s,
                        u"The value of \"title\" is shorter than 4 characters: write at least 4"_s};
}

void TestLineReader::readAppLine()
{
    QFETCH(QString, line);
    QFETCH(AppDraft, draft);
    QFETCH(QStringList, problems);
    // Problems are compared before the draft, as in readEventLine.
    const AppReadBack back = ::readAppLine(line);
    QCOMPARE(back.problems, problems);
    QCOMPARE(back.draft, draft);
}

// No QApplication is created, so the tests run without an event loop. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_linereader.moc"
