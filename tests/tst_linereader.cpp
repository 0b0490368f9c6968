#include "rules/linereader.h"
#include "rules/text.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(EventDraft)
Q_DECLARE_METATYPE(AppDraft)

// A failed comparison of drafts prints both.
char *toString(const EventDraft &d)
{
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
    return qstrdup(text.toUtf8().constData());
}

char *toString(const AppDraft &d)
{
    const QString text = u"title [%1] package [%2] class [%3] icon [%4]"_s.arg(d.title, d.package,
                                                                               d.className, d.icon);
    return qstrdup(text.toUtf8().constData());
}

class TestLineReader : public QObject
{
    Q_OBJECT

private slots:
    void eventRoundTrip_data();
    void eventRoundTrip();
    void appRoundTrip();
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
    EventDraft d;
    d.kind = typed.kind;
    const QString zero = u"0"_s;
    switch (typed.kind) {
    case TriggerKind::Speed:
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
    d.titleText = trimText(typed.titleText);
    if (d.titleText.isEmpty())
        d.titleText = u"Untitled event "_s + QString::number(existingCount + 1);
    d.phraseText = trimText(typed.phraseText);
    d.packageText = trimText(typed.packageText);
    d.actionRow = std::max(typed.actionRow, 0);
    return d;
}
} // namespace

void TestLineReader::eventRoundTrip_data()
{
    QTest::addColumn<TriggerKind>("kind");
    QTest::addColumn<bool>("flag");
    const char *names[] = {"speed", "timer", "location", "power", "program"};
    for (int kind = 0; kind < 5; ++kind) {
        for (bool flag : {false, true})
            QTest::addRow("%s, box %s", names[kind], flag ? "set" : "clear")
                << TriggerKind(kind) << flag;
    }
}

void TestLineReader::eventRoundTrip()
{
    QFETCH(TriggerKind, kind);
    QFETCH(bool, flag);
    const qsizetype n = awkwardTexts.size();
    const qsizetype counts[] = {0, 2, 99999};
    for (int row = -1; row < 10; ++row) {
        for (qsizetype i = 0; i < n; ++i) {
            // Every text comes in every input, and the other pages' inputs are filled too.
            auto text = [&](qsizetype input) {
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
            typed.speedReverse = typed.moveMode = typed.locationReverse = typed.powerOut
                = typed.programOut = flag;
            typed.actionRow = row;
            const qsizetype count = counts[i % 3];

            const QString line = composeEventLine(typed, count);
            const EventReadBack back = ::readEventLine(line);
            QVERIFY2(back.isWhole(), qPrintable(line + u" → "_s + back.problems.join(u" | ")));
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
            const AppDraft typed {awkwardTexts[i], awkwardTexts[j], awkwardTexts[(i + j) % n],
                                  awkwardTexts[(i * 3 + j) % n]};
            const std::optional<QString> line = composeAppLine(typed);
            if (!line)
                continue;
            ++composed;
            const AppReadBack back = ::readAppLine(*line);
            QVERIFY2(back.isWhole(), qPrintable(*line + u" → "_s + back.problems.join(u" | ")));
            QCOMPARE(composeAppLine(back.draft), line);
            const AppDraft trimmed {trimText(typed.title), trimText(typed.package),
                                    trimText(typed.className), trimText(typed.icon)};
            QCOMPARE(back.draft, trimmed);
        }
    }
    QVERIFY(composed > n);
}

void TestLineReader::readEventLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QStringList>("problems");

    auto draft = [](auto &&change) {
        EventDraft d;
        d.actionRow = 0;
        change(d);
        return d;
    };
    auto power = [&](bool out, const QString &title) {
        return draft([&](EventDraft &d) {
            d.kind = TriggerKind::Power;
            d.powerOut = out;
            d.titleText = title;
        });
    };
    const QStringList whole;

    QTest::newRow("a value may hold an equals sign")
        << u"trigger=power;mode=in;title=a=b;"_s << power(false, u"a=b"_s) << whole;
    QTest::newRow("an untitled rule keeps its number")
        << u"trigger=power;mode=out;title=Untitled event 3;"_s << power(true, u"Untitled event 3"_s)
        << whole;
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
        << QStringList {u"Нет «;» в конце строки"_s};
    QTest::newRow("unknown key") << u"trigger=power;mode=in;title=x;colour=red;"_s
                                 << power(false, u"x"_s)
                                 << QStringList {u"Неизвестный ключ «colour»"_s};
    QTest::newRow("a key twice keeps the first")
        << u"trigger=program;mode=out;title=Exit;mode=in;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Program;
               d.programOut = true;
               d.titleText = u"Exit"_s;
           })
        << QStringList {u"Ключ «mode» повторяется"_s};
    QTest::newRow("keys out of order are read")
        << u"title=x;trigger=power;mode=out;act-vtx=4;act-say=hi;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Power;
               d.powerOut = true;
               d.titleText = u"x"_s;
               d.phraseText = u"hi"_s;
               d.actionRow = 3; // code 4 is Pause, row 3
           })
        << QStringList {u"Ключи не по порядку: «trigger» после «title»"_s};
    QTest::newRow("unknown action code")
        << u"trigger=power;mode=in;title=x;act-vtx=8;"_s << power(false, u"x"_s)
        << QStringList {u"Неизвестное значение «act-vtx=8»"_s};
    QTest::newRow("action code with a leading zero")
        << u"trigger=power;mode=in;title=x;act-vtx=01;"_s << power(false, u"x"_s)
        << QStringList {u"Неизвестное значение «act-vtx=01»"_s};
    QTest::newRow("no code for no action")
        << u"trigger=power;mode=in;title=x;act-vtx=0;"_s << power(false, u"x"_s)
        << QStringList {u"Неизвестное значение «act-vtx=0»"_s};
    QTest::newRow("unknown trigger reads title and actions")
        << u"trigger=rain;mode=in;v-sec=5;title=x;act-say=a;"_s << draft([](EventDraft &d) {
               d.titleText = u"x"_s;
               d.phraseText = u"a"_s;
           })
        << QStringList {u"Неизвестное значение «trigger=rain»"_s};
    QTest::newRow("no trigger") << u"title=x;"_s
                                << draft([](EventDraft &d) { d.titleText = u"x"_s; })
                                << QStringList {u"Нет ключа «trigger»"_s};
    QTest::newRow("trigger keys missing")
        << u"trigger=location;mode=out;v-lat=5;title=x;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Location;
               d.locationReverse = true;
               d.latText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Нет ключа «v-lon»"_s, u"Нет ключа «v-rad»"_s};
    QTest::newRow("key of another trigger is not read")
        << u"trigger=speed;mode=in;v-speed-kph=5;v-sec=3;title=x;"_s << draft([](EventDraft &d) {
               d.speedText = u"5"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «v-sec» не подходит к trigger=speed"_s};
    QTest::newRow("a timer has no mode")
        << u"trigger=parking;mode=in;v-sec=3;title=x;"_s << draft([](EventDraft &d) {
               d.kind = TriggerKind::Timer;
               d.timerSecText = u"3"_s;
               d.titleText = u"x"_s;
           })
        << QStringList {u"Ключ «mode» не подходит к trigger=parking"_s};
    QTest::newRow("unknown mode") << u"trigger=power;mode=up;title=x;"_s << power(false, u"x"_s)
                                  << QStringList {u"Неизвестное значение «mode=up»"_s};
    QTest::newRow("pair without an equals sign")
        << u"trigger=power;mode=out;title;"_s << power(true, QString())
        << QStringList {u"Нет «=» в «title»"_s, u"Нет ключа «title»"_s};
    QTest::newRow("stray semicolons") << u";trigger=power;;mode=out;title=x;"_s
                                      << power(true, u"x"_s) << QStringList {u"Лишний «;»"_s};
    QTest::newRow("text after the last semicolon")
        << u"trigger=power;mode=out;title=x; "_s << power(true, u"x"_s)
        << QStringList {u"Лишний текст после последнего «;»: « »"_s};
    QTest::newRow("a long piece is cut short")
        << u"trigger=power;mode=out;title=x;abcdefghijklmnopqrstuvwxyz=1;"_s << power(true, u"x"_s)
        << QStringList {u"Неизвестный ключ «abcdefghijklmnopqrstuvwx…»"_s};
    QTest::newRow("a piece is not cut inside a character")
        << u"trigger=power;mode=out;title=x;abcdefghijklmnopqrstuvw\U0001F697z=1;"_s
        << power(true, u"x"_s) << QStringList {u"Неизвестный ключ «abcdefghijklmnopqrstuvw…»"_s};
    QTest::newRow("empty line") << QString() << draft([](EventDraft &) {})
                                << QStringList {u"Нет ключа «trigger»"_s, u"Нет ключа «title»"_s};
}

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
    const AppDraft music {u"Music"_s, u"com.dr8.xposedmtc"_s,
                          u"com.dr8.xposedmtc.activities.Music"_s, u"music"_s};
    QTest::newRow("the labels' example")
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s
        << music << QStringList();
    QTest::newRow("an empty icon")
        << u"type=activity;package=a.b;class=a.b.C;title=T;icon=;"_s
        << AppDraft {u"T"_s, u"a.b"_s, u"a.b.C"_s, QString()} << QStringList();
    QTest::newRow("not an activity") << u"type=service;package=a.b;class=a.b.C;title=T;icon=x;"_s
                                     << AppDraft {u"T"_s, u"a.b"_s, u"a.b.C"_s, u"x"_s}
                                     << QStringList {u"Unknown value \"type=service\""_s};
    QTest::newRow("keys out of order")
        << u"type=activity;package=a.b;title=T;class=a.b.C;icon=x;"_s
        << AppDraft {u"T"_s, u"a.b"_s, u"a.b.C"_s, u"x"_s}
        << QStringList {u"Keys out of order: \"class\" after \"title\""_s};
    QTest::newRow("missing keys and no final semicolon")
        << u"type=activity;title=T"_s << AppDraft {u"T"_s, {}, {}, {}}
        << QStringList {u"No \";\" at the end of the line"_s, u"No key \"package\""_s,
                        u"No key \"class\""_s, u"No key \"icon\""_s};
    QTest::newRow("an event line")
        << u"trigger=power;mode=in;title=x;"_s << AppDraft {u"x"_s, {}, {}, {}}
        << QStringList {u"Unknown key \"trigger\""_s, u"Unknown key \"mode\""_s,
                        u"No key \"type\""_s,         u"No key \"package\""_s,
                        u"No key \"class\""_s,        u"No key \"icon\""_s};
}

void TestLineReader::readAppLine()
{
    QFETCH(QString, line);
    QFETCH(AppDraft, draft);
    QFETCH(QStringList, problems);
    const AppReadBack back = ::readAppLine(line);
    QCOMPARE(back.problems, problems);
    QCOMPARE(back.draft, draft);
}

QTEST_APPLESS_MAIN(TestLineReader)
#include "tst_linereader.moc"
