#include "rules/checks.h"

#include "rules/linereader.h"
#include "rules/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {
// What splits a line, in one page's language.
struct SplitTexts
{
    QString semicolon;
    QString equals;
    QString lineBreak;
};

const SplitTexts &russianSplits()
{
    static const SplitTexts texts {
        u"Уберите знак «;»: устройство разрежет строку здесь"_s,
        u"Уберите знак «=»: устройство может разрезать строку здесь"_s,
        u"Уберите перенос строки: строка списка разорвётся здесь"_s,
    };
    return texts;
}

const SplitTexts &englishSplits()
{
    static const SplitTexts texts {
        u"Remove the \";\": the device splits the line here"_s,
        u"Remove the \"=\": the device may split the line here"_s,
        u"Remove the line break: the list splits the line here"_s,
    };
    return texts;
}

// How a hint names a character that the eye cannot see or takes for another, in one page's
// language. "%s" stands for the code (U+200B), the character, a place or a piece of text.
struct CharTexts
{
    QString invisible;
    QString byteOrderMark;
    QString mark;
    QString noBreakSpace;
    QString space;
    QString after; // the text before the character
    QString before; // the text after it
    QString removeOne; // what the character is, then where
    QString removeSeveral; // the codes, then the text without them
    QString cyrillicLetter; // the letter, the name, the Latin letter
    QString wideLetter; // the letter, the name, the Latin letter
    QString otherLetter; // the letter, its code, the name, the Latin letter
};

const CharTexts &russianChars()
{
    static const CharTexts texts {
        u"невидимый знак %s"_s,
        u"знак порядка байтов %s"_s,
        u"диакритический знак %s"_s,
        u"неразрывный пробел %s"_s,
        u"особый пробел %s"_s,
        u" после «%s»"_s,
        u" перед «%s»"_s,
        u"%s%s: удалите его"_s,
        u"Лишние знаки %s в «%s»: удалите их"_s,
        u"Кириллическая «%s» в «%s»: наберите латинскую %s"_s,
        u"Широкая «%s» в «%s»: наберите латинскую %s"_s,
        u"Нелатинская «%s» %s в «%s»: наберите латинскую %s"_s,
    };
    return texts;
}

const CharTexts &englishChars()
{
    static const CharTexts texts {
        u"invisible character %s"_s,
        u"byte-order mark %s"_s,
        u"combining mark %s"_s,
        u"no-break space %s"_s,
        u"special space %s"_s,
        u" after \"%s\""_s,
        u" before \"%s\""_s,
        u"%s%s: remove it"_s,
        u"Stray characters %s in \"%s\": remove them"_s,
        u"Cyrillic \"%s\" in \"%s\": type the Latin %s"_s,
        u"Full-width \"%s\" in \"%s\": type the Latin %s"_s,
        u"Non-Latin \"%s\" %s in \"%s\": type the Latin %s"_s,
    };
    return texts;
}

struct CodePoint
{
    char32_t value;
    qsizetype size; // in UTF-16 units
};

// A lone surrogate stands for itself.
CodePoint codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[at + 1]), 2};
    return {c.unicode(), 1};
}

QString codeText(char32_t c)
{
    return u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

bool isInvisible(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isUnusualSpace(char32_t c)
{
    return c != u' ' && QChar::category(c) == QChar::Separator_Space;
}

// Characters that stand in a value without being seen, or that only change the one before.
enum class Strays { InvisibleAndMarks, AndSpaces };

bool isStray(char32_t c, Strays strays)
{
    return isInvisible(c) || isMark(c) || (strays == Strays::AndSpaces && isUnusualSpace(c));
}

QString strayName(char32_t c, const CharTexts &texts)
{
    const QString code = codeText(c);
    if (c == 0xFEFF)
        return fillTemplate(texts.byteOrderMark, {code});
    if (isInvisible(c))
        return fillTemplate(texts.invisible, {code});
    if (isMark(c))
        return fillTemplate(texts.mark, {code});
    return fillTemplate(c == 0xA0 ? texts.noBreakSpace : texts.space, {code});
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The hint that names the strays of a value, with what stands beside a single one, or an empty
// string where there are none.
QString strayHint(QStringView value, Strays strays, const CharTexts &texts)
{
    QStringList codes;
    QString rest;
    qsizetype first = -1;
    CodePoint stray {};
    for (qsizetype at = 0; at < value.size();) {
        const CodePoint c = codePointAt(value, at);
        if (isStray(c.value, strays)) {
            if (first < 0) {
                first = at;
                stray = c;
            }
            if (const QString code = codeText(c.value); !codes.contains(code))
                codes.append(code);
        } else {
            rest.append(value.sliced(at, c.size));
        }
        at += c.size;
    }
    if (first < 0)
        return {};
    if (rest.size() + stray.size < value.size())
        return fillTemplate(texts.removeSeveral, {codes.join(u", "), shown(rest)});
    const QStringView before = value.first(first);
    const QStringView after = value.sliced(first + stray.size);
    QString place;
    if (!before.isEmpty())
        place = fillTemplate(texts.after, {shownTail(before)});
    else if (!after.isEmpty())
        place = fillTemplate(texts.before, {shown(after)});
    return capitalised(fillTemplate(texts.removeOne, {strayName(stray.value, texts), place}));
}

// The Latin letter that a letter of a name looks like, or 0: a Cyrillic look-alike, or one
// that compatibility folding makes Latin (full-width, mathematical letters).
char32_t latinLetterOf(char32_t c);

// The hint on the first letter of a name that only looks Latin, or an empty string.
QString lookalikeHint(QStringView name, const CharTexts &texts)
{
    for (qsizetype at = 0; at < name.size();) {
        const CodePoint c = codePointAt(name, at);
        at += c.size;
        if (c.value < 0x80)
            continue;
        const char32_t latin = latinLetterOf(c.value);
        if (!latin)
            continue;
        const QString letter = characterText(c.value);
        const QString latinText = characterText(latin);
        if (QChar::script(c.value) == QChar::Script_Cyrillic)
            return fillTemplate(texts.cyrillicLetter, {letter, shown(name), latinText});
        if (QChar::decompositionTag(c.value) == QChar::Wide)
            return fillTemplate(texts.wideLetter, {letter, shown(name), latinText});
        return fillTemplate(texts.otherLetter, {letter, codeText(c.value), shown(name), latinText});
    }
    return {};
}

// The name with its strays left out and its look-alike letters made Latin.
QString repairedName(QStringView name)
{
    QString repaired;
    for (qsizetype at = 0; at < name.size();) {
        const CodePoint c = codePointAt(name, at);
        at += c.size;
        if (isStray(c.value, Strays::AndSpaces))
            continue;
        const char32_t latin = c.value < 0x80 ? 0 : latinLetterOf(c.value);
        repaired.append(characterText(latin ? latin : c.value));
    }
    return repaired;
}

template<typename Field> class Hints
{
public:
    Hints(const SplitTexts &splits, const CharTexts &chars) : m_splits(splits), m_chars(chars) { }

    const CharTexts &chars() const { return m_chars; }

    void add(Field field, const QString &text) { m_hints.append({field, text}); }

    // Whether the value holds something that splits the line, each found hinted.
    bool splits(Field field, QStringView value)
    {
        const qsizetype before = m_hints.size();
        if (value.contains(u';'))
            add(field, m_splits.semicolon);
        if (value.contains(u'='))
            add(field, m_splits.equals);
        if (firstLineBreak(value) >= 0)
            add(field, m_splits.lineBreak);
        return m_hints.size() > before;
    }

    QList<Hint<Field>> take() { return std::move(m_hints); }

private:
    const SplitTexts &m_splits;
    const CharTexts &m_chars;
    QList<Hint<Field>> m_hints;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// The text without what trimming removes, nor Unicode spaces such as a pasted no-break space,
// which the composer keeps and the device may not read as part of a number.
QStringView spaceTrimmed(QStringView text)
{
    text = trimView(text);
    while (!text.isEmpty() && text.front().isSpace())
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Whether the digits stand for more than a 32-bit integer holds, leading zeros aside.
bool exceedsInt32(QStringView digits)
{
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<qint32>::max())
            return true;
    }
    return false;
}

// An optional minus, digits and at most one decimal separator, at least one digit in all.
bool isDecimal(QStringView text, QChar separator)
{
    qsizetype at = text.startsWith(u'-') ? 1 : 0;
    bool digit = false;
    bool separated = false;
    for (; at < text.size(); ++at) {
        if (isAsciiDigit(text[at]))
            digit = true;
        else if (text[at] == separator && !separated)
            separated = true;
        else
            return false;
    }
    return digit;
}

// Whether a decimal with a point lies within -limit..limit, worked out on the digits so that no
// length of text can overflow.
bool isWithin(QStringView decimal, int limit)
{
    qsizetype at = decimal.startsWith(u'-') ? 1 : 0;
    int whole = 0;
    for (; at < decimal.size() && decimal[at] != u'.'; ++at) {
        whole = whole * 10 + (decimal[at].unicode() - u'0');
        if (whole > limit)
            return false;
    }
    if (whole < limit)
        return true;
    for (; at < decimal.size(); ++at) {
        if (decimal[at] != u'.' && decimal[at] != u'0')
            return false;
    }
    return true;
}

bool isCoordinate(QStringView text)
{
    return isDecimal(text, u'.') || isDecimal(text, u',');
}

bool isCoordinateGap(QChar c)
{
    return c == u',' || c.isSpace();
}

// Two numbers with blanks or commas between them, as a pasted "55.75, 37.62". Each gap is tried,
// since "55,75,37,62" splits at its second comma.
bool holdsTwoCoordinates(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        if (!isCoordinateGap(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isCoordinateGap(text[end]))
            ++end;
        if (isCoordinate(text.first(at)) && isCoordinate(text.sliced(end)))
            return true;
        at = end;
    }
    return false;
}

// Dashes and hyphens that a pasted or typeset number carries for its minus.
bool isMinusLike(QChar c)
{
    return c != u'-' && (c.category() == QChar::Punctuation_Dash || c.unicode() == 0x2212);
}

// Degrees, minutes and seconds as a map shows them: 55°45′04″, 37° 37' 6" E, -33°52'.
struct DegreesReading
{
    bool marked = false; // a degree, minute or second sign stands in the text
    std::optional<double> degrees; // the decimal degrees, where the text reads as such
};

int hemisphereSign(QChar c)
{
    switch (c.toUpper().unicode()) {
    case u'N':
    case u'E':
        return 1;
    case u'S':
    case u'W':
        return -1;
    }
    return 0;
}

// The unit of the sign at `at`, 0 to 2 from degrees to seconds, moving past it; -1 for none.
int unitAt(QStringView text, qsizetype &at)
{
    if (text.sliced(at).startsWith(u"''")) {
        at += 2;
        return 2;
    }
    int unit = -1;
    switch (at < text.size() ? text[at].unicode() : 0) {
    case u'°':
    case u'º':
        unit = 0;
        break;
    case u'′':
    case u'\'':
        unit = 1;
        break;
    case u'″':
    case u'"':
        unit = 2;
        break;
    }
    at += unit >= 0;
    return unit;
}

DegreesReading readDegrees(QStringView text)
{
    DegreesReading reading;
    reading.marked = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'°' || c == u'º' || c == u'′' || c == u'″' || c == u'\'' || c == u'"';
    });
    if (!reading.marked)
        return reading;
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    skipSpaces();
    int sign = at < text.size() ? hemisphereSign(text[at]) : 0;
    const bool leadingHemisphere = sign != 0;
    if (leadingHemisphere)
        ++at;
    else
        sign = 1;
    skipSpaces();
    if (at < text.size() && text[at] == u'-') {
        sign = -sign;
        ++at;
    }
    constexpr double perUnit[] = {1, 60, 3600};
    double degrees = 0;
    int nextUnit = 0;
    for (skipSpaces(); at < text.size(); skipSpaces()) {
        if (const int hemisphere = hemisphereSign(text[at])) {
            ++at;
            skipSpaces();
            if (leadingHemisphere || nextUnit == 0 || at < text.size())
                return reading;
            sign *= hemisphere;
            break;
        }
        const qsizetype start = at;
        while (at < text.size() && (isAsciiDigit(text[at]) || text[at] == u'.' || text[at] == u','))
            ++at;
        bool number = false;
        const double value
            = text.sliced(start, at - start).toString().replace(u',', u'.').toDouble(&number);
        skipSpaces();
        const int unit = unitAt(text, at);
        // Degrees first, then minutes, then seconds, each below 60 but the degrees.
        if (!number || unit < 0 || (nextUnit == 0 && unit != 0) || unit < nextUnit
            || (unit > 0 && value >= 60))
            return reading;
        degrees += value / perUnit[unit];
        nextUnit = unit + 1;
    }
    if (nextUnit > 0)
        reading.degrees = sign * degrees;
    return reading;
}

// The decimal degrees to six places, without the zeros at the end.
QString decimalDegrees(double degrees)
{
    QString text = QString::number(degrees, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? u"0"_s : text;
}

struct NumberTexts
{
    QString blanks = u"Уберите пробелы вокруг числа: устройство может его не прочесть"_s;
    QString notWhole = u"Только цифры: целое число %s"_s; // the unit
    QString example = u"%s (%s)"_s; // the hint, then the digits typed
    QString speed = u"км/ч"_s;
    QString seconds = u"секунд"_s;
    QString radius = u"метров"_s;
    QString wideDigits = u"Широкие цифры в «%s»: наберите %s"_s; // as typed, with digits
    QString otherDigits = u"Цифры другого письма в «%s»: наберите %s"_s;
    QString tooLarge = u"Слишком большое число: впишите не больше 2147483647"_s;
    QString latitude = u"Нужно десятичное число с точкой (55.751244)"_s;
    QString longitude = u"Нужно десятичное число с точкой (37.623140)"_s;
    QString comma = u"Десятичная запятая: используйте точку (%s)"_s; // the number with a point
    QString latitudeRange = u"Широта должна быть от -90 до 90: впишите градусы к северу от "
                            "экватора, к югу с «-»"_s;
    QString longitudeRange = u"Долгота должна быть от -180 до 180: впишите градусы к востоку от "
                             "Гринвича, к западу с «-»"_s;
    QString bothInLatitude = u"Здесь две координаты: долготу впишите в поле «Долгота»"_s;
    QString bothInLongitude = u"Здесь две координаты: широту впишите в поле «Широта»"_s;
    QString plus = u"Уберите знак «+» перед числом"_s;
    QString minus = u"Замените «%s» на «-», минус с клавиатуры"_s; // the sign typed
    QString degrees = u"Переведите градусы, минуты и секунды в десятичные градусы: %s"_s;
    QString someDegrees
        = u"Переведите градусы, минуты и секунды в десятичные градусы (55°45′04″ = 55.751111)"_s;
};

const NumberTexts &numberTexts()
{
    static const NumberTexts texts;
    return texts;
}

// The value as typed with its full-width and other scripts' digits made ASCII, in the hint that
// names them; an empty string where it has none.
QString digitsHint(QStringView core)
{
    QString ascii;
    bool wide = false;
    bool other = false;
    for (qsizetype at = 0; at < core.size();) {
        const CodePoint c = codePointAt(core, at);
        at += c.size;
        const bool wideForm = QChar::decompositionTag(c.value) == QChar::Wide;
        if (c.value >= 0x80 && QChar::isDigit(c.value)) {
            (wideForm ? wide : other) = true;
            ascii.append(QChar(u'0' + QChar::digitValue(c.value)));
        } else if (wideForm) {
            ascii.append(characterText(c.value).normalized(QString::NormalizationForm_KC));
        } else {
            ascii.append(characterText(c.value));
        }
    }
    if (!wide && !other)
        return {};
    const NumberTexts &texts = numberTexts();
    return fillTemplate(wide ? texts.wideDigits : texts.otherDigits, {shown(core), shown(ascii)});
}

// What stands in a number that the eye does not see or takes for a digit; true when hinted.
bool hintsStrays(Hints<EventField> &hints, EventField field, QStringView value)
{
    QString hint = strayHint(value, Strays::InvisibleAndMarks, hints.chars());
    if (hint.isEmpty() && spaceTrimmed(value).isEmpty())
        hint = strayHint(value, Strays::AndSpaces, hints.chars());
    if (hint.isEmpty())
        hint = digitsHint(spaceTrimmed(value));
    if (hint.isEmpty())
        return false;
    hints.add(field, hint);
    return true;
}

// The digits typed, as the number meant: those of its whole part, so that "6 0" offers 60 and
// "55,5" 55; none where it has none or they are too many.
QString typedDigits(QStringView text)
{
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
        else if ((c == u',' || c == u'.') && !digits.isEmpty())
            break;
    }
    return exceedsInt32(digits) ? QString() : digits;
}

void checkWhole(Hints<EventField> &hints, EventField field, QStringView value, QStringView unit)
{
    if (isBlank(value) || hints.splits(field, value) || hintsStrays(hints, field, value))
        return;
    const QStringView core = spaceTrimmed(value);
    const NumberTexts &texts = numberTexts();
    if (!isDigits(core)) {
        const QString hint = fillTemplate(texts.notWhole, {unit});
        const QString digits = typedDigits(core);
        hints.add(field, digits.isEmpty() ? hint : fillTemplate(texts.example, {hint, digits}));
    } else if (exceedsInt32(core))
        hints.add(field, numberTexts().tooLarge);
    else if (core.size() != value.size())
        hints.add(field, numberTexts().blanks);
}

void checkCoordinate(Hints<EventField> &hints, EventField field, QStringView value, bool latitude)
{
    if (isBlank(value) || hints.splits(field, value) || hintsStrays(hints, field, value))
        return;
    const QStringView core = spaceTrimmed(value);
    const NumberTexts &texts = numberTexts();
    // The number is judged as the device would take it once its sign is typed as "-", or left out.
    QString number = core.toString();
    QString sign;
    if (number.startsWith(u'+')) {
        number.remove(0, 1);
        sign = texts.plus;
    }
    for (QChar &c : number) {
        if (isMinusLike(c)) {
            if (sign.isEmpty())
                sign = fillTemplate(texts.minus, {QStringView(&c, 1)});
            c = u'-';
        }
    }
    if (isDecimal(number, u'.')) {
        if (!isWithin(number, latitude ? 90 : 180))
            hints.add(field, latitude ? texts.latitudeRange : texts.longitudeRange);
        else if (!sign.isEmpty())
            hints.add(field, sign);
        else if (core.size() != value.size())
            hints.add(field, texts.blanks);
    } else if (isDecimal(number, u',')) {
        hints.add(field, fillTemplate(texts.comma, {QString(number).replace(u',', u'.')}));
    } else if (holdsTwoCoordinates(number)) {
        hints.add(field, latitude ? texts.bothInLatitude : texts.bothInLongitude);
    } else if (const DegreesReading reading = readDegrees(number); reading.marked) {
        hints.add(field,
                  reading.degrees ? fillTemplate(texts.degrees, {decimalDegrees(*reading.degrees)})
                                  : texts.someDegrees);
    } else {
        hints.add(field, latitude ? texts.latitude : texts.longitude);
    }
}

constexpr std::array<QStringView, 12> phraseVariables = {
    u"%time",      u"%date",    u"%street",  u"%city",      u"%mus-title", u"%mus-artist",
    u"%car-title", u"%address", u"%country", u"%car-manuf", u"%car-model", u"%weather",
};

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// Edit distance without regard to Latin case, or more than most when it is surely larger.
qsizetype distance(QStringView a, QStringView b, qsizetype most)
{
    constexpr qsizetype longest = 32;
    if (a.size() > longest || b.size() > longest || std::abs(a.size() - b.size()) > most)
        return most + 1;
    std::array<qsizetype, longest + 1> row;
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            const bool same = asciiLower(a[i - 1]) == asciiLower(b[j - 1]);
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + !same});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

// The Latin character that the same key gives in the Latin layout, for a letter typed in the
// Russian one.
QChar latinOfRussianKey(QChar c)
{
    static constexpr std::u16string_view russian = u"йцукенгшщзхъфывапролджэячсмитьбюё";
    static constexpr std::u16string_view latin = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
    static_assert(russian.size() == latin.size());
    const QChar lower = c.toLower();
    const size_t at = russian.find(lower.unicode());
    if (at == std::u16string_view::npos)
        return c;
    const QChar key(latin[at]);
    return lower == c ? key : key.toUpper();
}

// The Latin letter that a Cyrillic one looks like.
QChar latinLookalike(QChar c)
{
    static constexpr std::u16string_view cyrillic = u"аеорсухіјѕһԁӏАВЕКМНОРСТХІЈЅ";
    static constexpr std::u16string_view latin = u"aeopcyxijshdlABEKMHOPCTXIJS";
    static_assert(cyrillic.size() == latin.size());
    const size_t at = cyrillic.find(c.unicode());
    return at == std::u16string_view::npos ? c : QChar(latin[at]);
}

char32_t latinLetterOf(char32_t c)
{
    if (!QChar::requiresSurrogates(c)) {
        const QChar latin = latinLookalike(QChar(char16_t(c)));
        if (latin.unicode() != c)
            return latin.unicode();
    }
    const QString folded = characterText(c).normalized(QString::NormalizationForm_KC);
    return folded.size() == 1 && isAsciiLetter(folded[0]) ? folded[0].unicode() : 0;
}

QString mapped(QStringView text, QChar (*map)(QChar))
{
    QString result(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), result.begin(), map);
    return result;
}

struct PhraseTexts
{
    QString nearest = u"Нет такой переменной: %s (может быть, %s?)"_s;
    QString choose = u"Нет такой переменной: %s — выберите одну из: %s"_s; // the name, the list
    QString latinNearest = u"Нет такой переменной: %s — наберите имя латиницей (может быть, %s?)"_s;
    QString latinChoose = u"Нет такой переменной: %s — наберите латиницей одну из: %s"_s;
    QString blankAfter = u"Нет такой переменной: %s — поставьте пробел после %s"_s;
    QString percentLike = u"Знак «%s» %s вместо «%» в «%s»: наберите %%s"_s; // then the name
    QString strayClose = u"Скобка «}» без «{»: поставьте «{» перед вариантами или уберите «}»"_s;
    QString unclosed = u"Скобка «{» не закрыта: поставьте «}» после последнего варианта"_s;
    QString emptyAlternative = u"Пустой вариант в {…}: между «{», «|» и «}» нужен текст"_s;
};

const PhraseTexts &phraseTexts()
{
    static const PhraseTexts texts;
    return texts;
}

struct Nearest
{
    QStringView variable;
    bool begunWith = false; // the name begins with it, rather than being spelt like it
};

// The variable meant by a name that is none: the nearest by spelling, as typed, with its
// lookalike letters made Latin, folded (full-width and mathematical letters), or as the same
// keys give it in the Latin layout; else the longest that the name begins with, as in
// %city-center.
Nearest nearestVariable(QStringView name)
{
    const std::array<QString, 4> readings
        = {name.toString(), mapped(name, latinLookalike), mapped(name, latinOfRussianKey),
           name.toString().normalized(QString::NormalizationForm_KC)};
    QStringView nearest;
    qsizetype best = 2;
    for (QStringView variable : phraseVariables) {
        for (const QString &reading : readings) {
            if (const qsizetype d = distance(reading, variable, best); d <= best) {
                nearest = variable;
                best = d;
            }
        }
    }
    if (!nearest.isEmpty())
        return {nearest};
    for (QStringView variable : phraseVariables) {
        for (const QString &reading : readings) {
            if (variable.size() > nearest.size() && reading.size() > variable.size()
                && reading.startsWith(variable, Qt::CaseInsensitive))
                nearest = variable;
        }
    }
    return {nearest, true};
}

bool holdsOtherLetters(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const CodePoint c = codePointAt(text, at);
        at += c.size;
        if (c.value >= 0x80 && QChar::isLetter(c.value))
            return true;
    }
    return false;
}

QString unknownVariableHint(QStringView name)
{
    const PhraseTexts &texts = phraseTexts();
    const Nearest nearest = nearestVariable(name);
    // A known variable run together with a word of another script, as in %cityдом.
    if (nearest.begunWith && !nearest.variable.isEmpty() && name.startsWith(nearest.variable)
        && holdsOtherLetters(name.sliced(nearest.variable.size())))
        return fillTemplate(texts.blankAfter, {name, nearest.variable});
    static const QString all = [] {
        QStringList names;
        for (QStringView variable : phraseVariables)
            names.append(variable.toString());
        return names.join(u", ");
    }();
    if (!holdsOtherLetters(name)) {
        return nearest.variable.isEmpty() ? fillTemplate(texts.choose, {name, all})
                                          : fillTemplate(texts.nearest, {name, nearest.variable});
    }
    return nearest.variable.isEmpty() ? fillTemplate(texts.latinChoose, {name, all})
                                      : fillTemplate(texts.latinNearest, {name, nearest.variable});
}

// A sign that is read as "%" only by the eye, such as the full-width one.
bool isPercentLike(QChar c)
{
    return c != u'%' && c.decomposition() == u"%";
}

bool isNamePart(char32_t c)
{
    return QChar::isLetter(c) || (c >= u'0' && c <= u'9') || isMark(c);
}

// The name of a variable at a "%" (or a sign like it), or an empty view when it is plain text. A
// letter of any script and plane starts a name, so that one typed in the wrong layout is found
// whole. The name runs over letters, digits and combining marks, joined by "-" or "_", and over
// invisible characters between them, so that the hint can name what cuts it.
QStringView variableAt(QStringView phrase, qsizetype at)
{
    // The joiners and invisible characters from `from` on, when a part of the name follows.
    const auto joined = [&](qsizetype from, bool joiners) -> qsizetype {
        while (from < phrase.size()) {
            const CodePoint c = codePointAt(phrase, from);
            if (isInvisible(c.value) || (joiners && (c.value == u'-' || c.value == u'_')))
                from += c.size;
            else
                return isNamePart(c.value) ? from : -1;
        }
        return -1;
    };
    qsizetype end = joined(at + 1, false);
    if (end < 0 || !QChar::isLetter(codePointAt(phrase, end).value))
        return {};
    while (end < phrase.size()) {
        const CodePoint c = codePointAt(phrase, end);
        if (isNamePart(c.value)) {
            end += c.size;
            continue;
        }
        const qsizetype next = joined(end, true);
        if (next < 0)
            break;
        end = next;
    }
    return phrase.sliced(at, end - at);
}

bool isKnownVariable(QStringView name)
{
    return std::find(phraseVariables.begin(), phraseVariables.end(), name) != phraseVariables.end();
}

// The hints on a variable's name, none when it is known.
QStringList variableHints(QStringView name, const CharTexts &chars)
{
    if (isPercentLike(name.front())) {
        const char32_t sign = name.front().unicode();
        return {fillTemplate(phraseTexts().percentLike,
                             {characterText(sign), codeText(sign), shown(name), name.sliced(1)})};
    }
    QString cleaned;
    for (qsizetype at = 0; at < name.size();) {
        const CodePoint c = codePointAt(name, at);
        if (!isStray(c.value, Strays::InvisibleAndMarks))
            cleaned.append(name.sliced(at, c.size));
        at += c.size;
    }
    QStringList hints;
    if (cleaned.size() != name.size())
        hints.append(strayHint(name, Strays::InvisibleAndMarks, chars));
    if (!isKnownVariable(cleaned))
        hints.append(unknownVariableHint(cleaned));
    return hints;
}

void checkPhrase(Hints<EventField> &hints, QStringView value)
{
    const QStringView phrase = trimView(value);
    // A split hides no other fault of the phrase: the user mends them all at once.
    hints.splits(EventField::Phrase, phrase);

    QStringList unknown;
    int depth = 0;
    bool alternativeEmpty = false;
    bool emptyAlternative = false;
    bool strayClose = false;
    for (qsizetype at = 0; at < phrase.size(); ++at) {
        const QChar c = phrase[at];
        if (c == u'%' || isPercentLike(c)) {
            const QStringView name = variableAt(phrase, at);
            if (unknown.isEmpty() && !name.isEmpty())
                unknown = variableHints(name, hints.chars());
            at += std::max<qsizetype>(name.size() - 1, 0);
            alternativeEmpty = false;
        } else if (c == u'{') {
            ++depth;
            alternativeEmpty = true;
        } else if (c == u'}' && depth == 0) {
            strayClose = true;
        } else if ((c == u'|' || c == u'}') && depth > 0) {
            emptyAlternative = emptyAlternative || alternativeEmpty;
            // After a closing brace the enclosing alternative holds that group.
            alternativeEmpty = c == u'|';
            depth -= c == u'}';
        } else if (c.unicode() > u' ') {
            alternativeEmpty = false;
        }
    }
    for (const QString &hint : unknown)
        hints.add(EventField::Phrase, hint);
    const PhraseTexts &texts = phraseTexts();
    if (strayClose)
        hints.add(EventField::Phrase, texts.strayClose);
    if (depth > 0)
        hints.add(EventField::Phrase, texts.unclosed);
    if (emptyAlternative)
        hints.add(EventField::Phrase, texts.emptyAlternative);
}

// The names of Android packages that the editor offers, and the labels' examples.
const QStringList &knownAppPackages()
{
    static const QStringList names = packagePresets() + QStringList {u"com.dr8.xposedmtc"_s};
    return names;
}

const QStringList &knownAppClasses()
{
    static const QStringList names = {u"com.dr8.xposedmtc.activities.Music"_s};
    return names;
}

// A name is judged trimmed; one that differs from a known name only in case launches nothing,
// since Android tells the cases apart, and gets the known one as a suggestion.
template<typename Field>
void checkName(Hints<Field> &hints, Field field, QStringView value, NameKind kind,
               const QString &notAName, const QStringList &known, QStringView otherCase)
{
    const QStringView name = trimView(value);
    if (name.isEmpty() || hints.splits(field, name))
        return;
    if (!isAndroidName(name, kind)) {
        QString hint = strayHint(name, Strays::AndSpaces, hints.chars());
        if (hint.isEmpty() && isAndroidName(repairedName(name), kind))
            hint = lookalikeHint(name, hints.chars());
        hints.add(field, hint.isEmpty() ? notAName : hint);
        return;
    }
    for (const QString &knownName : known) {
        if (knownName != name && knownName.compare(name, Qt::CaseInsensitive) == 0) {
            hints.add(field, fillTemplate(otherCase, {knownName}));
            return;
        }
    }
}
} // namespace

const QStringList &packagePresets()
{
    static const QStringList presets = {
        u"com.google.android.apps.maps"_s,
        u"ru.yandex.yandexnavi"_s,
        u"com.navitel"_s,
        u"ru.yandex.yandexmaps"_s,
        u"com.mapswithme.maps.pro"_s,
        u"com.nng.igo.primong.igoworld"_s,
        u"com.ghisler.android.TotalCommander"_s,
        u"com.estrongs.android.pop"_s,
        u"com.android.browser"_s,
        u"com.android.contacts"_s,
        u"com.android.calendar"_s,
        u"com.android.camera"_s,
        u"com.android.settings"_s,
        u"com.android.email"_s,
        u"com.android.music"_s,
        u"com.maxmpz.audioplayer"_s,
        u"com.jetappfactory.jetaudioplus"_s,
    };
    return presets;
}

bool isAndroidName(QStringView name, NameKind kind)
{
    const bool className = kind == NameKind::ClassName;
    int parts = 1;
    bool partStart = true;
    for (QChar c : name) {
        if (c == u'.') {
            if (partStart)
                return false;
            ++parts;
            partStart = true;
        } else if (partStart) {
            if (!isAsciiLetter(c) && !(className && c == u'_'))
                return false;
            partStart = false;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_'
                   && !(className && c == u'$')) {
            return false;
        }
    }
    return !partStart && parts >= 2;
}

QList<EventHint> checkEventDraft(const EventDraft &draft)
{
    Hints<EventField> hints(russianSplits(), russianChars());
    const NumberTexts &texts = numberTexts();
    switch (draft.kind) {
    case TriggerKind::Speed:
        checkWhole(hints, EventField::Speed, draft.speedText, texts.speed);
        break;
    case TriggerKind::Timer:
        checkWhole(hints, EventField::TimerSec, draft.timerSecText, texts.seconds);
        break;
    case TriggerKind::Location:
        checkCoordinate(hints, EventField::Lat, draft.latText, true);
        checkCoordinate(hints, EventField::Lon, draft.lonText, false);
        checkWhole(hints, EventField::Radius, draft.radiusText, texts.radius);
        break;
    case TriggerKind::Power:
    case TriggerKind::Program:
        break;
    }
    checkPhrase(hints, draft.phraseText);
    checkName(hints, EventField::Package, draft.packageText, NameKind::Package,
              u"Не имя пакета Android: части через точку из латиницы, цифр и «_», каждая с буквы "
              "(ru.yandex.yandexnavi)"_s,
              packagePresets(), u"Имя пакета различает большие и малые буквы: пишите %s");
    hints.splits(EventField::Title, trimView(draft.titleText));
    return hints.take();
}

bool sameCheckedValues(const EventDraft &a, const EventDraft &b)
{
    return a.kind == b.kind && a.speedText == b.speedText && a.timerSecText == b.timerSecText
        && a.latText == b.latText && a.lonText == b.lonText && a.radiusText == b.radiusText
        && a.phraseText == b.phraseText && a.packageText == b.packageText
        && a.titleText == b.titleText;
}

QList<AppHint> checkAppDraft(const AppDraft &draft)
{
    Hints<AppField> hints(englishSplits(), englishChars());
    hints.splits(AppField::Title, trimView(draft.title));
    checkName(hints, AppField::Package, draft.package, NameKind::Package,
              u"Not an Android package name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter (com.dr8.xposedmtc)"_s,
              knownAppPackages(), u"Package names are case-sensitive: write %s");
    checkName(hints, AppField::ClassName, draft.className, NameKind::ClassName,
              u"Not an Android class name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter or _ (com.dr8.xposedmtc.activities.Music)"_s,
              knownAppClasses(), u"Class names are case-sensitive: write %s");
    hints.splits(AppField::Icon, trimView(draft.icon));
    return hints.take();
}

namespace {
QStringView eventFieldKey(EventField field)
{
    static constexpr std::array<QStringView, 8> keys = {
        u"v-speed-kph", u"v-sec",   u"v-lat",       u"v-lon",
        u"v-rad",       u"act-say", u"act-app-run", u"title",
    };
    return keys[size_t(field)];
}

QStringView appFieldKey(AppField field)
{
    static constexpr std::array<QStringView, 4> keys = {u"title", u"package", u"class", u"icon"};
    return keys[size_t(field)];
}

template<typename Draft, typename Field>
LineVerdict verdict(const ReadBack<Draft> &readBack, const QList<Hint<Field>> &hints,
                    QStringView (*key)(Field))
{
    LineVerdict result;
    if (readBack.isWhole() && hints.isEmpty())
        return result;
    result.state = readBack.isWhole() ? LineState::Flagged : LineState::Unreadable;
    QStringList reasons = readBack.problems;
    for (const Hint<Field> &hint : hints)
        reasons.append(fillTemplate(u"%s: %s", {key(hint.field), hint.text}));
    result.reason = reasons.join(u'\n');
    return result;
}
} // namespace

LineVerdict checkEventListLine(QStringView line)
{
    if (isBlank(line))
        return {};
    const EventReadBack readBack = readEventLine(line);
    return verdict(readBack, checkEventDraft(readBack.draft), eventFieldKey);
}

LineVerdict checkAppListLine(QStringView line)
{
    if (isBlank(line))
        return {};
    const AppReadBack readBack = readAppLine(line);
    return verdict(readBack, checkAppDraft(readBack.draft), appFieldKey);
}
