/*
 * Table-driven Qt Test cases for the checks in rules/checks.h. Each _data slot builds named rows,
 * and its partner slot fetches one row, runs checkEventDraft, checkAppDraft, doesNothing or a
 * list-line check, and compares the hint texts and the fields they belong to. Event and app rows
 * change a single input, so every expected hint must point at that input. eventDraft rows cover
 * which inputs each trigger page reads and in what order, and checkedValues ties sameCheckedValues
 * to the hints. The named strings below are the expected texts, shared by many rows.
 */
#include "rules/checks.h"

#include <QTest>

using namespace Qt::StringLiterals;

// EventDraft travels through a data column and QFETCH, which need it registered as a meta-type.
Q_DECLARE_METATYPE(EventDraft)

class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    void eventValue_data();
    void eventValue();
    void eventDraft_data();
    void eventDraft();
    void checkedValues();
    void appValue_data();
    void appValue();
    void doesNothing_data();
    void doesNothing();
    void listLine_data();
    void listLine();
};

namespace {
// The hint texts, to keep the table readable.
const QString semicolon = u"Уберите знак «;»: устройство разрежет строку здесь"_s;
const QString equals = u"Уберите знак «=»: устройство может разрезать строку здесь"_s;
const QString lineBreak = u"Уберите перенос строки: строка списка разорвётся здесь"_s;
const QString blanks = u"Уберите пробелы вокруг числа: устройство может его не прочесть"_s;
// The limit is the largest 32-bit signed value: the table accepts 2147483647 and gives this hint
// for 2147483648.
const QString tooLarge = u"Слишком большое число: впишите не больше 2147483647"_s;
const QString plus = u"Уберите знак «+» перед числом"_s;
// Rows append the converted decimal to this text. For example, 55°45′04″ gives 55 + 45/60 + 4/3600
// = 55.751111. someDegrees is the form with a fixed example, for degrees that do not convert.
const QString degrees = u"Переведите градусы, минуты и секунды в десятичные градусы: "_s;
const QString someDegrees = u"Переведите градусы, минуты и секунды в десятичные градусы "
                            "(55°45′04″ = 55.751111)"_s;
// Rows append the preset's own spelling, as COM.google.android.apps.maps is answered with
// com.google.android.apps.maps.
const QString packageCase = u"Имя пакета различает большие и малые буквы: пишите "_s;
// The whole-number hints, with the digits typed where there are any.
QString notWhole(const QString &unit, const QString &digits)
{
    const QString hint = u"Только цифры: целое число "_s + unit;
    // With no digits the hint ends at the unit. With digits they follow in brackets, so
    // notSpeed(u"60"_s) is the speed hint followed by " (60)".
    return digits.isEmpty() ? hint : u"%1 (%2)"_s.arg(hint, digits);
}
QString notSpeed(const QString &digits = {})
{
    return notWhole(u"км/ч"_s, digits);
}
QString notSeconds(const QString &digits = {})
{
    return notWhole(u"секунд"_s, digits);
}
QString notRadius(const QString &digits = {})
{
    return notWhole(u"метров"_s, digits);
}
const QString notLatitude = u"Нужно десятичное число с точкой (55.751244)"_s;
const QString notLongitude = u"Нужно десятичное число с точкой (37.623140)"_s;
// The decimal-comma hint, which offers the number typed with a point.
QString comma(const QString &withPoint)
{
    // withPoint is the number as typed but with a point, and with any leading plus dropped, as the
    // comma rows show.
    return u"Десятичная запятая: используйте точку (%1)"_s.arg(withPoint);
}
const QString latitudeRange
    = u"Широта должна быть от -90 до 90: впишите градусы к северу от экватора, к югу с «-»"_s;
const QString longitudeRange = u"Долгота должна быть от -180 до 180: впишите градусы к востоку от "
                               "Гринвича, к западу с «-»"_s;
const QString bothInLatitude = u"Здесь две координаты: долготу впишите в поле «Долгота»"_s;
const QString bothInLongitude = u"Здесь две координаты: широту впишите в поле «Широта»"_s;
const QString unclosed = u"Скобка «{» не закрыта: поставьте «}» после последнего варианта"_s;
const QString strayClose = u"Скобка «}» без «{»: поставьте «{» перед вариантами или уберите «}»"_s;
// Closes the unknown-variable hint when the name is close to no variable, listing the variables in
// this order.
const QString twelve = u"%time, %date, %street, %city, %mus-title, %mus-artist, %car-title, "
                       "%address, %country, %car-manuf, %car-model, %weather"_s;
const QString emptyAlternative = u"Пустой вариант в {…}: между «{», «|» и «}» нужен текст"_s;
const QString notPackage = u"Не имя пакета Android: части через точку из латиницы, цифр и «_», "
                           "каждая с буквы (ru.yandex.yandexnavi)"_s;
const QString notAppPackage = u"Not an Android package name: parts of Latin letters, digits and _ "
                              "between dots, each starting with a letter (com.dr8.xposedmtc)"_s;
const QString notAppClass = u"Not an Android class name: parts of Latin letters, digits and _ "
                            "between dots, each starting with a letter or _ "
                            "(com.dr8.xposedmtc.activities.Music)"_s;
// %1 is the key whose value is empty, and minus's %1 is the character typed in place of the minus.
const QString emptyNumber = u"Пустое число «%1»: впишите его цифрами"_s;
const QString minus = u"Замените «%1» на «-», минус с клавиатуры"_s;

// A draft with one input set and its trigger page in front.
EventDraft draftWith(EventField field, const QString &value)
{
    // Lat, Lon and Radius switch the draft to the Location page, and TimerSec to the Timer page.
    // Speed, Phrase, Package and Title keep EventDraft's default kind.
    EventDraft d;
    switch (field) {
    case EventField::Speed:
        d.speedText = value;
        break;
    case EventField::TimerSec:
        d.kind = TriggerKind::Timer;
        d.timerSecText = value;
        break;
    case EventField::Lat:
        d.kind = TriggerKind::Location;
        d.latText = value;
        break;
    case EventField::Lon:
        d.kind = TriggerKind::Location;
        d.lonText = value;
        break;
    case EventField::Radius:
        d.kind = TriggerKind::Location;
        d.radiusText = value;
        break;
    case EventField::Phrase:
        d.phraseText = value;
        break;
    case EventField::Package:
        d.packageText = value;
        break;
    case EventField::Title:
        d.titleText = value;
        break;
    }
    return d;
}

// Every number input holds what no trigger reads whole.
EventDraft everyInputWrong()
{
    // Latitude and longitude use decimal commas and the radius carries its unit, so a page that
    // reads them gets comma(u"55.7"_s), comma(u"37.6"_s) and notRadius(u"500"_s). The speed and
    // seconds have no digits at all.
    EventDraft d;
    d.speedText = u"fast"_s;
    d.timerSecText = u"long"_s;
    d.latText = u"55,7"_s;
    d.lonText = u"37,6"_s;
    d.radiusText = u"500 м"_s;
    return d;
}

// fieldsOf and textsOf split a hint list into plain lists that QCOMPARE can compare and print.
// Being templates, they serve event hints and app hints alike.
template<typename Field> QList<Field> fieldsOf(const QList<Hint<Field>> &hints)
{
    QList<Field> fields;
    for (const auto &hint : hints)
        fields.append(hint.field);
    return fields;
}

template<typename Field> QStringList textsOf(const QList<Hint<Field>> &hints)
{
    QStringList texts;
    for (const auto &hint : hints)
        texts.append(hint.text);
    return texts;
}
} // namespace

void TestChecks::eventValue_data()
{
    QTest::addColumn<EventField>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("hints");
    using F = EventField;
    // The expected hints for a value that passes.
    const QStringList none;

    QTest::newRow("whole speed") << F::Speed << u"60"_s << none;
    // Empty and blank number inputs give no hint at all, rather than a not-a-number hint.
    QTest::newRow("empty speed becomes 0") << F::Speed << QString() << none;
    QTest::newRow("blank seconds become 0") << F::TimerSec << u" \t "_s << none;
    QTest::newRow("leading zeros are still whole") << F::Radius << u"0500"_s << none;
    QTest::newRow("largest 32-bit radius") << F::Radius << u"2147483647"_s << none;
    // Fifteen characters, but the value is 300: the 32-bit limit applies to the value, not the
    // length.
    QTest::newRow("leading zeros do not count toward the limit")
        << F::TimerSec << u"000000000000300"_s << none;
    QTest::newRow("latitude with six decimals") << F::Lat << u"55.751244"_s << none;
    QTest::newRow("negative longitude") << F::Lon << u"-37.6"_s << none;
    QTest::newRow("latitude at the pole") << F::Lat << u"-90.000"_s << none;
    QTest::newRow("longitude at the date line") << F::Lon << u"180"_s << none;
    QTest::newRow("package") << F::Package << u"ru.yandex.yandexnavi"_s << none;
    // Blanks and tabs around a package are trimmed before judging. A trailing no-break space is
    // not trimmed and gets its own hint, as a later row shows.
    QTest::newRow("package judged trimmed") << F::Package << u" com.navitel\t"_s << none;
    QTest::newRow("package with digits and _") << F::Package << u"ru.dublgis.dgis_2"_s << none;
    // Capitals pass in a package that is not some preset written in another case.
    QTest::newRow("preset with capitals as it is")
        << F::Package << u"com.ghisler.android.TotalCommander"_s << none;
    QTest::newRow("phrase with alternatives") << F::Phrase << u"Привет {хозяин|человек}"_s << none;
    QTest::newRow("%mus-artist is one variable") << F::Phrase << u"%mus-artist"_s << none;
    QTest::newRow("every variable")
        << F::Phrase
        << u"%time %date %street %city %mus-title %mus-artist %car-title %address %country "
           "%car-manuf %car-model %weather"_s
        << none;
    QTest::newRow("variable ends at punctuation") << F::Phrase << u"%city, %time."_s << none;
    // A percent sign followed by a digit, a comma, another percent or a blank is plain text, not a
    // variable.
    QTest::newRow("percent before a non-letter is text")
        << F::Phrase << u"Заряд 50%, %1, %% и 100 %"_s << none;
    QTest::newRow("percent before a Cyrillic word, with a blank, is text")
        << F::Phrase << u"Скидка 50 % всем"_s << none;
    // Braces may nest, and a variable may stand as an alternative.
    QTest::newRow("nested alternatives pair") << F::Phrase << u"{a|{b|c}} {%city|дом}"_s << none;
    QTest::newRow("bar outside braces is text") << F::Phrase << u"a | b"_s << none;
    QTest::newRow("title in Cyrillic") << F::Title << u"Дом, милый дом"_s << none;
    // A combining mark after a letter is accepted in a title, while the same kind of mark inside a
    // speed is named.
    QTest::newRow("title with a letter and its combining mark")
        << F::Title << u"Мои\u0306 дом"_s << none;

    // What the eye does not see in free text, named with its code.
    QTest::newRow("no-break space in a title")
        << F::Title << u"Дом\u00a0милый"_s
        << QStringList {u"Неразрывный пробел U+00A0 после «Дом»: удалите его"_s};
    QTest::newRow("soft hyphen in a title")
        << F::Title << u"До\u00adм"_s
        << QStringList {u"Невидимый знак U+00AD после «До»: удалите его"_s};
    QTest::newRow("right-to-left mark before a title")
        << F::Title << u"\u200fДом"_s
        << QStringList {u"Невидимый знак U+200F перед «Дом»: удалите его"_s};
    QTest::newRow("byte-order mark inside a title")
        << F::Title << u"Дом\ufeffик"_s
        << QStringList {u"Знак порядка байтов U+FEFF после «Дом»: удалите его"_s};
    QTest::newRow("byte-order mark inside a phrase")
        << F::Phrase << u"Привет\ufeff %city"_s
        << QStringList {u"Знак порядка байтов U+FEFF после «Привет»: удалите его"_s};
    // Several invisible characters in one value make a single hint that lists their codes in
    // order. It quotes the text with them removed, so При, вет and мир read as «Приветмир».
    QTest::newRow("several in a phrase")
        << F::Phrase << u"При\u200bвет\u00a0мир"_s
        << QStringList {u"Лишние знаки U+200B, U+00A0 в «Приветмир»: удалите их"_s};
    // With the invisible character gone, %time is a known variable, so only one hint appears.
    // Compare the row where the cleaned name is still unknown and both hints appear.
    QTest::newRow("one in a variable's name is named once")
        << F::Phrase << u"Привет %ti\u200bme"_s
        << QStringList {u"Невидимый знак U+200B после «%ti»: удалите его"_s};
    // In a title, a split hides the other hints: the no-break space after the semicolon is not
    // named. In a phrase the other hints stay, as a later row shows.
    QTest::newRow("title with a split gets that hint alone")
        << F::Title << u"a;\u00a0b"_s << QStringList {semicolon};

    // Both a semicolon and an equals sign give two hints, with the semicolon first.
    QTest::newRow("title that adds a mode")
        << F::Title << u"Exit;mode=in"_s << QStringList {semicolon, equals};
    QTest::newRow("phrase that adds a key")
        << F::Phrase << u"Attention; speed=%time"_s << QStringList {semicolon, equals};
    // A split replaces the number hint: "60;" gets no not-a-number hint.
    QTest::newRow("semicolon instead of a number")
        << F::Speed << u"60;"_s << QStringList {semicolon};
    QTest::newRow("line break in a number") << F::TimerSec << u"30\n"_s << QStringList {lineBreak};
    // U+2028, the line separator, counts as a line break.
    QTest::newRow("line break inside a title")
        << F::Title << u"a\u2028b"_s << QStringList {lineBreak};
    // The digits offered are those before a decimal point or comma, joined across blanks and other
    // characters. For example, "1.5" offers 1, "55,5" offers 55, "6 0" offers 60 and "-5" offers
    // 5.
    QTest::newRow("radius with its unit")
        << F::Radius << u"500 м"_s << QStringList {notRadius(u"500"_s)};
    QTest::newRow("negative speed") << F::Speed << u"-5"_s << QStringList {notSpeed(u"5"_s)};
    QTest::newRow("decimal seconds") << F::TimerSec << u"1.5"_s << QStringList {notSeconds(u"1"_s)};
    QTest::newRow("decimal comma in a speed offers its whole part")
        << F::Speed << u"55,5"_s << QStringList {notSpeed(u"55"_s)};
    QTest::newRow("plus sign") << F::Speed << u"+60"_s << QStringList {notSpeed(u"60"_s)};
    QTest::newRow("speed without a digit offers none")
        << F::Speed << u"x"_s << QStringList {notSpeed()};
    QTest::newRow("seconds in words offer none")
        << F::TimerSec << u"пять"_s << QStringList {notSeconds()};
    QTest::newRow("blank inside a speed offers the digits together")
        << F::Speed << u"6 0"_s << QStringList {notSpeed(u"60"_s)};
    // Eleven digits get the bare hint: the expected text offers no digits when they are too many
    // to serve as an example.
    QTest::newRow("digits too many for an example")
        << F::Radius << u"99999999999 м"_s << QStringList {notRadius()};

    // What the eye does not see or takes for a digit is named, with its place and code.
    QTest::newRow("zero-width space after a speed")
        << F::Speed << u"60\u200b"_s
        << QStringList {u"Невидимый знак U+200B после «60»: удалите его"_s};
    QTest::newRow("right-to-left mark before a speed")
        << F::Speed << u"\u200f60"_s
        << QStringList {u"Невидимый знак U+200F перед «60»: удалите его"_s};
    QTest::newRow("combining accent inside a speed")
        << F::Speed << u"6\u03010"_s
        << QStringList {u"Диакритический знак U+0301 после «6»: удалите его"_s};
    QTest::newRow("isolates around a radius")
        << F::Radius << u"\u2066500\u2069"_s
        << QStringList {u"Лишние знаки U+2066, U+2069 в «500»: удалите их"_s};
    QTest::newRow("byte-order mark in seconds")
        << F::TimerSec << u"30\ufeff"_s
        << QStringList {u"Знак порядка байтов U+FEFF после «30»: удалите его"_s};
    // Full-width and other-script digits are answered with the ASCII digits to type, keeping any
    // point.
    QTest::newRow("fullwidth digits")
        << F::Speed << u"６０"_s << QStringList {u"Широкие цифры в «６０»: наберите 60"_s};
    // A value that is only a no-break space gets the hint without a place.
    QTest::newRow("lone no-break space")
        << F::Speed << u"\u00a0"_s << QStringList {u"Неразрывный пробел U+00A0: удалите его"_s};
    QTest::newRow("zero-width space after a latitude")
        << F::Lat << u"55.7\u200b"_s
        << QStringList {u"Невидимый знак U+200B после «55.7»: удалите его"_s};
    QTest::newRow("left-to-right mark before a latitude")
        << F::Lat << u"\u200e55.7"_s
        << QStringList {u"Невидимый знак U+200E перед «55.7»: удалите его"_s};
    QTest::newRow("fullwidth digits in a latitude")
        << F::Lat << u"５５.７"_s << QStringList {u"Широкие цифры в «５５.７»: наберите 55.7"_s};
    QTest::newRow("Arabic-Indic digits in a longitude")
        << F::Lon << u"٥٥.٧"_s << QStringList {u"Цифры другого письма в «٥٥.٧»: наберите 55.7"_s};
    // Blanks around a number, including a trailing tab or no-break space, get the blanks hint
    // rather than a hint that names the character.
    QTest::newRow("blanks around a speed") << F::Speed << u" 60 "_s << QStringList {blanks};
    QTest::newRow("tab after seconds") << F::TimerSec << u"300\t"_s << QStringList {blanks};
    QTest::newRow("blanks around a latitude") << F::Lat << u" 55.7"_s << QStringList {blanks};
    QTest::newRow("no-break space after a speed")
        << F::Speed << u"60\u00a0"_s << QStringList {blanks};
    // Any value past 2147483647 gets tooLarge, however many digits it has.
    QTest::newRow("speed beyond a 32-bit integer")
        << F::Speed << u"99999999999999999999"_s << QStringList {tooLarge};
    QTest::newRow("seconds beyond a 32-bit integer")
        << F::TimerSec << u"3000000000"_s << QStringList {tooLarge};
    QTest::newRow("radius just past a 32-bit integer")
        << F::Radius << u"2147483648"_s << QStringList {tooLarge};
    // A plus on a latitude within range gets the plus hint. Past the pole, the range hint takes
    // its place, as the +95 row shows.
    QTest::newRow("plus before a latitude") << F::Lat << u"+55.75"_s << QStringList {plus};
    // Each dash or minus that looks like the keyboard minus is named in the hint, as the character
    // typed.
    QTest::newRow("minus sign of a typeset text")
        << F::Lat << u"\u221233.8688"_s
        << QStringList {u"Замените «\u2212» на «-», минус с клавиатуры"_s};
    QTest::newRow("en dash for a minus")
        << F::Lon << u"\u201337.6"_s << QStringList {minus.arg(u"\u2013")};
    QTest::newRow("hyphen for a minus")
        << F::Lat << u"\u201033.8"_s << QStringList {minus.arg(u"\u2010")};
    QTest::newRow("non-breaking hyphen for a minus")
        << F::Lon << u"\u201137.6"_s << QStringList {minus.arg(u"\u2011")};
    QTest::newRow("fullwidth hyphen for a minus")
        << F::Lon << u"\uff0d37.6"_s << QStringList {minus.arg(u"\uff0d")};
    QTest::newRow("plus past the pole is out of range")
        << F::Lat << u"+95"_s << QStringList {latitudeRange};
    QTest::newRow("pasted pair with a no-break space")
        << F::Lat << u"55.751244,\u00a037.618423"_s << QStringList {bothInLatitude};
    // 55 + 45/60 + 4/3600 = 55.751111.
    QTest::newRow("degrees, minutes and seconds")
        << F::Lat << u"55°45′04″"_s << QStringList {degrees + u"55.751111"_s};
    // A trailing W makes the result negative: 37 + 37/60 + 6/3600 = 37.618333, so -37.618333.
    QTest::newRow("degrees and minutes with apostrophes, to the west")
        << F::Lon << u"37° 37' 6\" W"_s << QStringList {degrees + u"-37.618333"_s};
    // A leading S also makes the result negative: 33 + 52/60 = 33.866667, so -33.866667.
    QTest::newRow("southern hemisphere before the degrees")
        << F::Lat << u"S 33°52′"_s << QStringList {degrees + u"-33.866667"_s};
    // Seventy seconds do not convert, so the hint with the fixed example is given.
    QTest::newRow("degrees that do not read")
        << F::Lat << u"55°45′70″"_s << QStringList {someDegrees};
    QTest::newRow("decimal comma in a longitude")
        << F::Lon << u"37,623140"_s << QStringList {comma(u"37.623140"_s)};
    // The minus stays in the offered number. Only a plus is dropped, as the row after next shows.
    QTest::newRow("decimal comma in a latitude")
        << F::Lat << u"-55,75"_s << QStringList {comma(u"-55.75"_s)};
    QTest::newRow("decimal comma offers the number typed, not an example")
        << F::Lat << u"55,7"_s << QStringList {comma(u"55.7"_s)};
    QTest::newRow("decimal comma after a plus offers the number without it")
        << F::Lon << u"+37,62"_s << QStringList {comma(u"37.62"_s)};
    QTest::newRow("both coordinates in the latitude")
        << F::Lat << u"55.751244, 37.623140"_s << QStringList {bothInLatitude};
    QTest::newRow("both coordinates, a blank between")
        << F::Lat << u"55.751244 37.623140"_s << QStringList {bothInLatitude};
    // Four digit groups split by commas are read as two coordinates, not as one number with a
    // decimal comma.
    QTest::newRow("both coordinates with decimal commas")
        << F::Lon << u"55,75,37,62"_s << QStringList {bothInLongitude};
    QTest::newRow("latitude just past the pole")
        << F::Lat << u"90.0001"_s << QStringList {latitudeRange};
    QTest::newRow("longitude past -180") << F::Lon << u"-181"_s << QStringList {longitudeRange};
    // A value too long to hold still gets the range hint rather than a not-a-number hint.
    QTest::newRow("latitude too long to hold")
        << F::Lat << u"99999999999999999999999"_s << QStringList {latitudeRange};
    QTest::newRow("latitude in words") << F::Lat << u"север"_s << QStringList {notLatitude};
    // Exponent notation is refused even though 3e1 would be 30, which is within range.
    QTest::newRow("longitude with an exponent") << F::Lon << u"3e1"_s << QStringList {notLongitude};
    // NaN is refused as text, not taken as a number.
    QTest::newRow("latitude that is not a number")
        << F::Lat << u"NaN"_s << QStringList {notLatitude};
    QTest::newRow("latitude with an exponent") << F::Lat << u"1e1"_s << QStringList {notLatitude};
    QTest::newRow("lone minus") << F::Lat << u"-"_s << QStringList {notLatitude};
    QTest::newRow("two points") << F::Lon << u"37.6.2"_s << QStringList {notLongitude};

    // A name close to one variable gets "may be" with that variable. Case counts, so %City is
    // unknown and is offered %city.
    QTest::newRow("misspelt variable") << F::Phrase << u"Привет %cty"_s
                                       << QStringList {u"Нет такой переменной: %cty (может быть, "
                                                       "%city?)"_s};
    QTest::newRow("variable in capitals") << F::Phrase << u"%City"_s
                                          << QStringList {u"Нет такой переменной: %City (может "
                                                          "быть, %city?)"_s};
    QTest::newRow("variable like no other offers the twelve")
        << F::Phrase << u"%foo"_s
        << QStringList {u"Нет такой переменной: %foo — выберите одну из: "_s + twelve};
    QTest::newRow("one letter offers the twelve")
        << F::Phrase << u"%x"_s
        << QStringList {u"Нет такой переменной: %x — выберите одну из: "_s + twelve};
    // Only the letters up to the blank are taken as the name, so %mus is judged on its own.
    QTest::newRow("half a variable")
        << F::Phrase << u"%mus artist"_s
        << QStringList {u"Нет такой переменной: %mus — выберите одну из: "_s + twelve};
    // A full-width percent before a name is named with its code. Before a blank it is plain text,
    // as a later row shows.
    QTest::newRow("fullwidth percent")
        << F::Phrase << u"Время ％time"_s
        << QStringList {u"Знак «％» U+FF05 вместо «%» в «％time»: наберите %time"_s};
    QTest::newRow("zero-width space after the percent")
        << F::Phrase << u"%\u200btime"_s
        << QStringList {u"Невидимый знак U+200B после «%»: удалите его"_s};
    QTest::newRow("zero-width space inside a name")
        << F::Phrase << u"%ti\u200bme"_s
        << QStringList {u"Невидимый знак U+200B после «%ti»: удалите его"_s};
    QTest::newRow("combining accent inside a name")
        << F::Phrase << u"%c\u0301ity"_s
        << QStringList {u"Диакритический знак U+0301 после «%c»: удалите его"_s};
    QTest::newRow("invisible inside a name that is still unknown")
        << F::Phrase << u"%fo\u200bo"_s
        << QStringList {u"Невидимый знак U+200B после «%fo»: удалите его"_s,
                        u"Нет такой переменной: %foo — выберите одну из: "_s + twelve};
    // U+1D42D is one code point, stored as two UTF-16 units, and is named as a single letter.
    QTest::newRow("letter outside the basic plane")
        << F::Phrase << u"%\U0001D42Dime"_s
        << QStringList {u"Нелатинская «\U0001D42D» U+1D42D в «%\U0001D42Dime»: наберите "
                        "латинскую t"_s};
    QTest::newRow("two hyphens inside a name")
        << F::Phrase << u"%car--model"_s
        << QStringList {u"Нет такой переменной: %car--model (может быть, %car-model?)"_s};
    // A Latin variable run into Cyrillic letters gets "put a space after". A Latin or hyphen
    // continuation gets a nearest-variable suggestion instead, as in the next rows.
    QTest::newRow("variable run together with a Cyrillic word")
        << F::Phrase << u"%cityдом"_s
        << QStringList {u"Нет такой переменной: %cityдом — поставьте пробел после %city"_s};
    QTest::newRow("fullwidth percent before a blank is text")
        << F::Phrase << u"50％ скидка"_s << none;
    QTest::newRow("variable with a letter more") << F::Phrase << u"%timer"_s
                                                 << QStringList {u"Нет такой переменной: %timer "
                                                                 "(может быть, %time?)"_s};
    QTest::newRow("word that begins with a variable")
        << F::Phrase << u"%city-center"_s
        << QStringList {u"Нет такой переменной: %city-center (может быть, %city?)"_s};
    // A name with letters other than Latin, and the variable meant.
    auto notLatin = [](const QString &name, const QString &nearest) {
        return QStringList {u"Нет такой переменной: "_s + name
                            + u" — наберите имя латиницей (может быть, "_s + nearest + u"?)"_s};
    };
    // The hyphen does not matter here: Cyrillic after %city still gets the space hint.
    QTest::newRow("word that begins with a variable, then Cyrillic")
        << F::Phrase << u"%city-центр"_s
        << QStringList {u"Нет такой переменной: %city-центр — поставьте пробел после %city"_s};
    // A known variable but for letters that only look Latin: the letter is named.
    const QString cyrillicC
        = u"Кириллическая «\u0441» U+0441 в «%\u0441ity»: наберите латинскую c"_s;
    // A known variable spelt with a letter that only looks Latin gets the letter named and the
    // Latin letter to type, instead of an unknown-variable hint.
    QTest::newRow("Cyrillic letter that looks Latin")
        << F::Phrase << u"%\u0441ity"_s << QStringList {cyrillicC};
    QTest::newRow("a split hides no other hint of the phrase")
        << F::Phrase << u"Привет; %\u0441ity {a||b}"_s
        << QStringList {semicolon, cyrillicC, emptyAlternative};
    QTest::newRow("Ukrainian i among Latin letters")
        << F::Phrase << u"%c\u0456ty"_s
        << QStringList {u"Кириллическая «\u0456» U+0456 в «%c\u0456ty»: наберите латинскую i"_s};
    // A name typed in the Russian layout gets the Latin-letters hint with the variable it was
    // meant to be. A Cyrillic name close to none gets the list of all twelve.
    QTest::newRow("%time typed in the Russian layout")
        << F::Phrase << u"%ешьу"_s << notLatin(u"%ешьу"_s, u"%time"_s);
    QTest::newRow("%city typed in the Russian layout")
        << F::Phrase << u"Я в %сшен"_s << notLatin(u"%сшен"_s, u"%city"_s);
    QTest::newRow("Cyrillic word like no variable")
        << F::Phrase << u"%Вася"_s
        << QStringList {u"Нет такой переменной: %Вася — наберите латиницей одну из: "_s + twelve};
    // Only the first unknown variable of a phrase is reported.
    QTest::newRow("only the first unknown variable")
        << F::Phrase << u"%cty и %dat"_s
        << QStringList {u"Нет такой переменной: %cty (может быть, %city?)"_s};
    QTest::newRow("unclosed brace") << F::Phrase << u"{a|b"_s << QStringList {unclosed};
    QTest::newRow("closing brace alone") << F::Phrase << u"a} {b|c}"_s << QStringList {strayClose};
    QTest::newRow("empty alternative between bars")
        << F::Phrase << u"{a||b}"_s << QStringList {emptyAlternative};
    QTest::newRow("empty first alternative")
        << F::Phrase << u"{|a}"_s << QStringList {emptyAlternative};
    QTest::newRow("empty last alternative")
        << F::Phrase << u"{a|}"_s << QStringList {emptyAlternative};
    QTest::newRow("empty braces") << F::Phrase << u"x {}"_s << QStringList {emptyAlternative};
    QTest::newRow("blank alternative")
        << F::Phrase << u"{a| |b}"_s << QStringList {emptyAlternative};
    QTest::newRow("empty alternative inside a nested group")
        << F::Phrase << u"{a|{|c}}"_s << QStringList {emptyAlternative};
    // All four phrase hints together come in this order: unknown variable, stray «}», unclosed
    // «{», empty alternative.
    QTest::newRow("every phrase fault at once")
        << F::Phrase << u"%cty} {a||b"_s
        << QStringList {u"Нет такой переменной: %cty (может быть, %city?)"_s, strayClose, unclosed,
                        emptyAlternative};
    QTest::newRow("package of one part")
        << F::Package << u"yandexnavi"_s << QStringList {notPackage};
    QTest::newRow("package part starting with a digit")
        << F::Package << u"com.2gis"_s << QStringList {notPackage};
    QTest::newRow("package with a trailing dot")
        << F::Package << u"ru.yandex."_s << QStringList {notPackage};
    QTest::newRow("package with a blank inside")
        << F::Package << u"ru.yandex. navi"_s << QStringList {notPackage};
    QTest::newRow("application name for a package")
        << F::Package << u"Яндекс Навигатор"_s << QStringList {notPackage};
    // A preset written in another case is answered with its exact spelling instead of a
    // not-a-package hint.
    QTest::newRow("preset in capitals")
        << F::Package << u"COM.google.android.apps.maps"_s
        << QStringList {packageCase + u"com.google.android.apps.maps"_s};
    QTest::newRow("preset with a capital first letter")
        << F::Package << u"Ru.yandex.yandexnavi"_s
        << QStringList {packageCase + u"ru.yandex.yandexnavi"_s};
    QTest::newRow("preset with capital parts")
        << F::Package << u" Com.Navitel "_s << QStringList {packageCase + u"com.navitel"_s};
    // A part starting with _ is refused in an event's package. An app's class name accepts one, as
    // an appValue row shows.
    QTest::newRow("package part starting with _")
        << F::Package << u"com._hidden"_s << QStringList {notPackage};
    QTest::newRow("no-break space after a package")
        << F::Package << u"com.navitel\u00a0"_s
        << QStringList {u"Неразрывный пробел U+00A0 после «com.navitel»: удалите его"_s};
    QTest::newRow("zero-width space inside a package")
        << F::Package << u"com.navi\u200btel"_s
        << QStringList {u"Невидимый знак U+200B после «com.navi»: удалите его"_s};
    QTest::newRow("Cyrillic i inside a package")
        << F::Package << u"com.nav\u0456tel"_s
        << QStringList {
               u"Кириллическая «\u0456» U+0456 в «com.nav\u0456tel»: наберите латинскую i"_s};
    QTest::newRow("Cyrillic s at the start of a package")
        << F::Package << u"\u0441om.navitel"_s
        << QStringList {
               u"Кириллическая «\u0441» U+0441 в «\u0441om.navitel»: наберите латинскую c"_s};
    // Cyrillic letters are named only where swapping them would give a package name. Otherwise the
    // general hint is given.
    QTest::newRow("Cyrillic letters that make no name are not named")
        << F::Package << u"ru.навигатор"_s << QStringList {notPackage};
    QTest::newRow("package with a semicolon is only that")
        << F::Package << u"ru.a;b"_s << QStringList {semicolon};
}

void TestChecks::eventValue()
{
    QFETCH(EventField, field);
    QFETCH(QString, value);
    QFETCH(QStringList, hints);
    // Every hint must carry the field that was set: the expected fields are that field repeated
    // once per hint.
    const QList<EventHint> found = checkEventDraft(draftWith(field, value));
    QCOMPARE(textsOf(found), hints);
    QCOMPARE(fieldsOf(found), QList<EventField>(hints.size(), field));
}

void TestChecks::eventDraft_data()
{
    QTest::addColumn<EventDraft>("draft");
    QTest::addColumn<QList<EventField>>("fields");
    QTest::addColumn<QStringList>("hints");

    // The Power and Program pages read no number input, so every number input being wrong still
    // gives no hint.
    for (TriggerKind kind : {TriggerKind::Power, TriggerKind::Program}) {
        EventDraft d = everyInputWrong();
        d.kind = kind;
        QTest::addRow("page %d reads no number", int(kind))
            << d << QList<EventField>() << QStringList();
    }
    EventDraft d = everyInputWrong();
    d.kind = TriggerKind::Location;
    // The Location page reads latitude, longitude and radius, in that order, and ignores the wrong
    // speed and seconds.
    QTest::newRow("location checks its three inputs in order")
        << d << QList<EventField> {EventField::Lat, EventField::Lon, EventField::Radius}
        << QStringList {comma(u"55.7"_s), comma(u"37.6"_s), notRadius(u"500"_s)};
    // The same draft on the Timer page: seconds without digits come first, then phrase, package
    // and title, which are checked on any page. The wrong coordinates and radius are not read
    // here.
    d.kind = TriggerKind::Timer;
    d.phraseText = u"{a"_s;
    d.packageText = u"navi"_s;
    d.titleText = u"a=b"_s;
    QTest::newRow("actions and title on every page")
        << d
        << QList<EventField> {EventField::TimerSec, EventField::Phrase, EventField::Package,
                              EventField::Title}
        << QStringList {notSeconds(), unclosed, notPackage, equals};
}

void TestChecks::eventDraft()
{
    QFETCH(EventDraft, draft);
    QFETCH(QList<EventField>, fields);
    QFETCH(QStringList, hints);
    const QList<EventHint> found = checkEventDraft(draft);
    QCOMPARE(fieldsOf(found), fields);
    QCOMPARE(textsOf(found), hints);
}

// The window checks a draft again only when sameCheckedValues says it changed: the hints must
// depend on nothing else.
void TestChecks::checkedValues()
{
    // Every input, number or text, holds a value that draws a hint, so a missed dependency would
    // show as changed hints.
    EventDraft wrong = everyInputWrong();
    wrong.phraseText = u"{a"_s;
    wrong.packageText = u"navi"_s;
    wrong.titleText = u"a=b"_s;
    // Neither these flags nor actionRow may change the hints: changing them must leave
    // sameCheckedValues true and the hints equal.
    const auto flags
        = {&EventDraft::speedReverse, &EventDraft::moveMode, &EventDraft::locationReverse,
           &EventDraft::powerOut, &EventDraft::programOut};
    const auto texts
        = {&EventDraft::speedText,   &EventDraft::timerSecText, &EventDraft::latText,
           &EventDraft::lonText,     &EventDraft::radiusText,   &EventDraft::phraseText,
           &EventDraft::packageText, &EventDraft::titleText};
    // Runs every kind from 0 up to Program.
    for (int kind = 0; kind <= int(TriggerKind::Program); ++kind) {
        EventDraft draft = wrong;
        draft.kind = TriggerKind(kind);
        const QStringList hints = textsOf(checkEventDraft(draft));
        for (int row : {-1, 0, 9}) {
            for (bool EventDraft::*flag : flags) {
                EventDraft other = draft;
                other.*flag = true;
                other.actionRow = row;
                QVERIFY(sameCheckedValues(draft, other));
                QCOMPARE(textsOf(checkEventDraft(other)), hints);
            }
        }
        // Changing any checked text must make sameCheckedValues false, so the window runs the
        // checks again.
        for (QString EventDraft::*text : texts) {
            EventDraft other = draft;
            (other.*text).append(u'x');
            QVERIFY(!sameCheckedValues(draft, other));
        }
        EventDraft other = draft;
        // (kind + 1) % 5 always differs from kind, so this is a different page.
        other.kind = TriggerKind((kind + 1) % 5);
        QVERIFY(!sameCheckedValues(draft, other));
    }
}

void TestChecks::appValue_data()
{
    QTest::addColumn<AppField>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("hints");
    using F = AppField;
    const QStringList none;
    QTest::newRow("package of the example") << F::Package << u"com.dr8.xposedmtc"_s << none;
    QTest::newRow("class of the example")
        << F::ClassName << u"com.dr8.xposedmtc.activities.Music"_s << none;
    QTest::newRow("nested class") << F::ClassName
                                  << u"com.android.settings.Settings$WifiSettingsActivity"_s
                                  << none;
    // A blank package draws no hint here.
    QTest::newRow("empty package is left to the add command") << F::Package << u"  "_s << none;
    QTest::newRow("icon of its own") << F::Icon << u"моя-иконка"_s << none;
    // A part starting with _ passes in a class name.
    QTest::newRow("class part starting with _") << F::ClassName << u"com.example._Hidden"_s << none;

    QTest::newRow("no-break space in a title")
        << F::Title << u"My\u00a0music"_s
        << QStringList {u"No-break space U+00A0 after \"My\": remove it"_s};
    QTest::newRow("byte-order mark in a title")
        << F::Title << u"\ufeffMusic"_s
        << QStringList {u"Byte-order mark U+FEFF before \"Music\": remove it"_s};
    QTest::newRow("invisible character in an icon")
        << F::Icon << u"mu\u200bsic"_s
        << QStringList {u"Invisible character U+200B after \"mu\": remove it"_s};
    QTest::newRow("title with a semicolon")
        << F::Title << u"Music;icon"_s
        << QStringList {u"Remove the \";\": the device splits the line here"_s};
    QTest::newRow("icon with an equals sign")
        << F::Icon << u"a=b"_s
        << QStringList {u"Remove the \"=\": the device may split the line here"_s};
    QTest::newRow("line break in a class")
        << F::ClassName << u"com.x\nMain"_s
        << QStringList {u"Remove the line break: the list splits the line here"_s};
    QTest::newRow("package of one part")
        << F::Package << u"xposedmtc"_s << QStringList {notAppPackage};
    // $ is refused in a package. In a class it passes inside a part but not at a part's start.
    QTest::newRow("dollar in a package")
        << F::Package << u"com.x$y"_s << QStringList {notAppPackage};
    QTest::newRow("class beginning with a dot")
        << F::ClassName << u".activities.Music"_s << QStringList {notAppClass};
    QTest::newRow("class part beginning with a dollar")
        << F::ClassName << u"com.x.$Main"_s << QStringList {notAppClass};
    // Look-alike letters are named by their script, and the Latin letter to type is given.
    QTest::newRow("Cyrillic capital in a class")
        << F::ClassName << u"com.x.\u041cusic"_s
        << QStringList {u"Cyrillic \"\u041c\" U+041C in \"com.x.\u041cusic\": type the Latin M"_s};
    QTest::newRow("fullwidth letter in a class")
        << F::ClassName << u"com.x.\uff2dusic"_s
        << QStringList {
               u"Full-width \"\uff2d\" U+FF2D in \"com.x.\uff2dusic\": type the Latin M"_s};
    QTest::newRow("mathematical letter in a package")
        << F::Package << u"com.\U0001D431"_s
        << QStringList {
               u"Non-Latin \"\U0001D431\" U+1D431 in \"com.\U0001D431\": type the Latin x"_s};
    QTest::newRow("no-break space inside a class")
        << F::ClassName << u"com.x.My\u00a0Main"_s
        << QStringList {u"No-break space U+00A0 after \"com.x.My\": remove it"_s};
    QTest::newRow("class with two dots together")
        << F::ClassName << u"com..Main"_s << QStringList {notAppClass};
    // Presets and the example's package and class, written in another case, are answered with
    // their exact spelling.
    QTest::newRow("preset package in other case")
        << F::Package << u"COM.android.music"_s
        << QStringList {u"Package names are case-sensitive: write com.android.music"_s};
    QTest::newRow("example package in other case")
        << F::Package << u"com.DR8.xposedmtc"_s
        << QStringList {u"Package names are case-sensitive: write com.dr8.xposedmtc"_s};
    QTest::newRow("example class in other case")
        << F::ClassName << u"com.dr8.xposedmtc.activities.music"_s
        << QStringList {u"Class names are case-sensitive: write "
                        "com.dr8.xposedmtc.activities.Music"_s};
}

void TestChecks::appValue()
{
    QFETCH(AppField, field);
    QFETCH(QString, value);
    QFETCH(QStringList, hints);
    // Each value of this draft passes on its own, so any hint comes from the single input
    // replaced.
    AppDraft d {u"Music"_s, u"com.dr8.xposedmtc"_s, u"com.dr8.xposedmtc.activities.Music"_s,
                u"music"_s};
    // Indexing by int(field) requires AppField's values to run from 0 to 3 in the order title,
    // package, class, icon.
    QString *const inputs[] = {&d.title, &d.package, &d.className, &d.icon};
    *inputs[int(field)] = value;
    const QList<AppHint> found = checkAppDraft(d);
    QCOMPARE(textsOf(found), hints);
    QCOMPARE(fieldsOf(found), QList<AppField>(hints.size(), field));
}

void TestChecks::doesNothing_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("actionRow");
    QTest::addColumn<bool>("nothing");
    QTest::newRow("no action at all") << QString() << QString() << -1 << true;
    // Blank phrase and package count as empty, and action row 0 counts as no action, like -1.
    QTest::newRow("blanks and No Action") << u" \t"_s << u"  "_s << 0 << true;
    QTest::newRow("a phrase") << u"Привет"_s << QString() << -1 << false;
    QTest::newRow("a package") << QString() << u"com.navitel"_s << 0 << false;
    // A non-zero action row alone is enough for the draft to do something.
    QTest::newRow("a command") << QString() << QString() << 4 << false;
}

void TestChecks::doesNothing()
{
    QFETCH(QString, phrase);
    QFETCH(QString, package);
    QFETCH(int, actionRow);
    QFETCH(bool, nothing);
    EventDraft draft;
    draft.phraseText = phrase;
    draft.packageText = package;
    draft.actionRow = actionRow;
    QCOMPARE(::doesNothing(draft), nothing);
}

void TestChecks::listLine_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineState>("state");
    QTest::addColumn<QString>("reason");
    QTest::newRow("events: line the editor wrote")
        << false
        << u"trigger=speed;mode=out;v-speed-kph=60;title=Untitled event 3;act-say=Привет %city;"
           "act-app-run=ru.yandex.yandexnavi;act-vtx=1;"_s
        << LineState::Clean << QString();
    QTest::newRow("events: empty line") << false << QString() << LineState::Clean << QString();
    QTest::newRow("events: blank line") << false << u" \t"_s << LineState::Clean << QString();
    // A readable line whose values draw hints is Flagged, and its reason gives each hint after its
    // key.
    QTest::newRow("events: flagged value after its key")
        << false << u"trigger=location;mode=in;v-lat=55.75;v-lon=37,62;v-rad=100;title=Дом;"_s
        << LineState::Flagged << u"v-lon: "_s + comma(u"37.62"_s);
    // Flagged reasons follow phrase, package, title, not the line's order: the title comes last
    // although the line has it first.
    QTest::newRow("events: flagged values in order")
        << false << u"trigger=power;mode=in;title=a=b;act-say={a;act-app-run=navi;"_s
        << LineState::Flagged
        << u"act-say: %1\nact-app-run: %2\ntitle: %3"_s.arg(unclosed, notPackage, equals);
    // The title's semicolon makes a second mode pair. The repeated key makes the line Unreadable,
    // and the second pair is reported as not taken.
    QTest::newRow("events: a title that added a mode")
        << false << u"trigger=program;mode=out;title=Exit;mode=in;"_s << LineState::Unreadable
        << u"Ключ «mode» повторяется: «mode=in» не взято — уберите лишнюю пару"_s;
    QTest::newRow("events: empty speed")
        << false << u"trigger=speed;mode=in;v-speed-kph=;title=x;"_s << LineState::Unreadable
        << emptyNumber.arg(u"v-speed-kph");
    QTest::newRow("events: blank speed")
        << false << u"trigger=speed;mode=out;v-speed-kph=   ;title=x;"_s << LineState::Unreadable
        << emptyNumber.arg(u"v-speed-kph");
    QTest::newRow("events: empty seconds") << false << u"trigger=move;v-sec=;title=x;"_s
                                           << LineState::Unreadable << emptyNumber.arg(u"v-sec");
    // Each empty number gets its own reason line, joined with '\n' in the line's key order.
    QTest::newRow("events: three empty numbers of a place")
        << false << u"trigger=location;mode=in;v-lat=;v-lon=;v-rad=;title=x;"_s
        << LineState::Unreadable
        << QStringList {emptyNumber.arg(u"v-lat"), emptyNumber.arg(u"v-lon"),
                        emptyNumber.arg(u"v-rad")}
               .join(u'\n');
    QTest::newRow("events: package in other case")
        << false << u"trigger=power;mode=in;title=Навигатор;act-app-run=RU.yandex.yandexnavi;"_s
        << LineState::Flagged << u"act-app-run: "_s + packageCase + u"ru.yandex.yandexnavi"_s;
    // A pair that makes the line Unreadable is reported before the value hints. The key " speed"
    // keeps the blank that followed the semicolon.
    QTest::newRow("events: problems before hints")
        << false
        << u"trigger=speed;mode=in;v-speed-kph=5,5;title=x;act-say=Attention; speed=%time;"_s
        << LineState::Unreadable
        << u"Неизвестный ключ « speed»: исправьте его или уберите пару\nv-speed-kph: "_s
            + notSpeed(u"5"_s);
    QTest::newRow("events: empty phrase")
        << false << u"trigger=power;mode=in;title=x;act-say=;"_s << LineState::Unreadable
        << u"Пустое значение «act-say»: впишите его или уберите пару"_s;
    // A ";" in the phrase that leaves a valid later pair composes to the same bytes: no check
    // can tell this line from one composed with a phrase and an action.
    QTest::newRow("events: a semicolon that forms a valid later pair")
        << false << u"trigger=power;mode=in;title=x;act-say=Hi;act-vtx=1;"_s << LineState::Clean
        << QString();
    QTest::newRow("apps: line the editor wrote")
        << true
        << u"type=activity;package=com.dr8.xposedmtc;class=com.dr8.xposedmtc.activities.Music;"
           "title=Music;icon=music;"_s
        << LineState::Clean << QString();
    // An empty icon value is accepted. Only the package is flagged.
    QTest::newRow("apps: flagged package")
        << true << u"type=activity;package=xposedmtc;class=com.x.Main;title=Music;icon=;"_s
        << LineState::Flagged << u"package: "_s + notAppPackage;
    // A title under four characters makes an app line Unreadable, not merely Flagged.
    QTest::newRow("apps: a title too short to add again")
        << true << u"type=activity;package=com.x.y;class=com.x.y.Main;title=Map;icon=;"_s
        << LineState::Unreadable
        << u"The value of \"title\" is shorter than 4 characters: write at least 4"_s;
    // A missing icon key makes the line Unreadable, whereas "icon=;" with an empty value passes.
    QTest::newRow("apps: no icon")
        << true << u"type=activity;package=com.x;class=com.x.Main;title=Music;"_s
        << LineState::Unreadable << u"No key \"icon\": add the pair \"icon=…;\""_s;
    // A byte-order mark before the first key makes a line Unreadable in either list, and the
    // reason names the key it stands before.
    QTest::newRow("events: byte-order mark before the first key")
        << false << u"\ufefftrigger=power;mode=in;title=x;"_s << LineState::Unreadable
        << u"Знак порядка байтов U+FEFF перед «trigger»: удалите его"_s;
    QTest::newRow("apps: byte-order mark before the first key")
        << true << u"\ufefftype=activity;package=com.x.y;class=com.x.y.Main;title=Music;icon=;"_s
        << LineState::Unreadable << u"Byte-order mark U+FEFF before \"type\": remove it"_s;
}

void TestChecks::listLine()
{
    QFETCH(bool, apps);
    QFETCH(QString, line);
    QFETCH(LineState, state);
    QFETCH(QString, reason);
    // apps chooses which list's line check runs, and the reason is compared before the state.
    const LineVerdict verdict = apps ? checkAppListLine(line) : checkEventListLine(line);
    QCOMPARE(verdict.reason, reason);
    QCOMPARE(verdict.state, state);
}

// No application object is created, so these checks run as plain function calls.
QTEST_APPLESS_MAIN(TestChecks)
#include "tst_checks.moc"
