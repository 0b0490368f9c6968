#include "rules/numbers.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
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
} // namespace

void checkWhole(Hints<EventField> &hints, EventField field, QStringView value)
{
    if (isBlank(value) || hints.splits(field, value) || hintsStrays(hints, field, value))
        return;
    const QStringView core = spaceTrimmed(value);
    const NumberTexts &texts = numberTexts();
    const QString &unit = field == EventField::Speed ? texts.speed
        : field == EventField::TimerSec              ? texts.seconds
                                                     : texts.radius;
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
