#include "rules/checks.h"

#include "rules/linereader.h"
#include "rules/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>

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
        u"Знак «;» в значении: устройство разрежет строку здесь"_s,
        u"Знак «=» в значении: устройство может разрезать строку здесь"_s,
        u"Перенос строки в значении: строка списка разорвётся здесь"_s,
    };
    return texts;
}

const SplitTexts &englishSplits()
{
    static const SplitTexts texts {
        u"A \";\" in the value: the device splits the line here"_s,
        u"An \"=\" in the value: the device may split the line here"_s,
        u"A line break in the value: the list splits the line here"_s,
    };
    return texts;
}

template<typename Field> class Hints
{
public:
    explicit Hints(const SplitTexts &splits) : m_splits(splits) { }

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
    return c == u' ' || c == u'\t' || c == u',';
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

struct NumberTexts
{
    QString blanks = u"Пробелы вокруг числа: устройство может его не прочесть"_s;
    QString speed = u"Только цифры: целое число км/ч (60)"_s;
    QString seconds = u"Только цифры: целое число секунд (300)"_s;
    QString radius = u"Только цифры: целое число метров (500)"_s;
    QString latitude = u"Нужно десятичное число с точкой (55.751244)"_s;
    QString longitude = u"Нужно десятичное число с точкой (37.623140)"_s;
    QString comma = u"Десятичная запятая: используйте точку (55.75)"_s;
    QString latitudeRange = u"Широта должна быть от -90 до 90"_s;
    QString longitudeRange = u"Долгота должна быть от -180 до 180"_s;
    QString bothInLatitude = u"Здесь две координаты: долготу впишите в поле «Долгота»"_s;
    QString bothInLongitude = u"Здесь две координаты: широту впишите в поле «Широта»"_s;
};

const NumberTexts &numberTexts()
{
    static const NumberTexts texts;
    return texts;
}

void checkWhole(Hints<EventField> &hints, EventField field, QStringView value,
                const QString &notWhole)
{
    const QStringView core = trimView(value);
    if (core.isEmpty() || hints.splits(field, value))
        return;
    if (!isDigits(core))
        hints.add(field, notWhole);
    else if (core.size() != value.size())
        hints.add(field, numberTexts().blanks);
}

void checkCoordinate(Hints<EventField> &hints, EventField field, QStringView value, bool latitude)
{
    const QStringView core = trimView(value);
    if (core.isEmpty() || hints.splits(field, value))
        return;
    const NumberTexts &texts = numberTexts();
    if (isDecimal(core, u'.')) {
        if (!isWithin(core, latitude ? 90 : 180))
            hints.add(field, latitude ? texts.latitudeRange : texts.longitudeRange);
        else if (core.size() != value.size())
            hints.add(field, texts.blanks);
    } else if (isDecimal(core, u',')) {
        hints.add(field, texts.comma);
    } else if (holdsTwoCoordinates(core)) {
        hints.add(field, latitude ? texts.bothInLatitude : texts.bothInLongitude);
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

QString unknownVariableHint(QStringView name)
{
    QStringView nearest;
    qsizetype best = 2;
    for (QStringView variable : phraseVariables) {
        if (const qsizetype d = distance(name, variable, best); d <= best) {
            nearest = variable;
            best = d;
        }
    }
    if (nearest.isEmpty())
        return fillTemplate(u"Нет такой переменной: %s", {name});
    return fillTemplate(u"Нет такой переменной: %s (может быть, %s?)", {name, nearest});
}

// The name of a variable at a "%", or an empty view when the "%" is plain text.
QStringView variableAt(QStringView phrase, qsizetype at)
{
    qsizetype end = at + 1;
    if (end >= phrase.size() || !isAsciiLetter(phrase[end]))
        return {};
    auto isNamePart = [](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c);
    };
    while (end < phrase.size()) {
        if (isNamePart(phrase[end]))
            ++end;
        else if ((phrase[end] == u'-' || phrase[end] == u'_') && end + 1 < phrase.size()
                 && isNamePart(phrase[end + 1]))
            end += 2;
        else
            break;
    }
    return phrase.sliced(at, end - at);
}

void checkPhrase(Hints<EventField> &hints, QStringView value)
{
    const QStringView phrase = trimView(value);
    if (hints.splits(EventField::Phrase, phrase))
        return;

    QStringView unknown;
    int depth = 0;
    bool alternativeEmpty = false;
    bool emptyAlternative = false;
    bool strayClose = false;
    for (qsizetype at = 0; at < phrase.size(); ++at) {
        const QChar c = phrase[at];
        if (c == u'%') {
            const QStringView name = variableAt(phrase, at);
            if (unknown.isEmpty() && !name.isEmpty()
                && std::find(phraseVariables.begin(), phraseVariables.end(), name)
                    == phraseVariables.end())
                unknown = name;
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
    if (!unknown.isEmpty())
        hints.add(EventField::Phrase, unknownVariableHint(unknown));
    if (strayClose)
        hints.add(EventField::Phrase, u"Скобка «}» без «{»"_s);
    if (depth > 0)
        hints.add(EventField::Phrase, u"Скобка «{» не закрыта"_s);
    if (emptyAlternative)
        hints.add(EventField::Phrase, u"Пустой вариант в {…}: между «{», «|» и «}» нужен текст"_s);
}

template<typename Field>
void checkName(Hints<Field> &hints, Field field, QStringView value, bool allowDollar,
               const QString &notAName)
{
    const QStringView name = trimView(value);
    if (!name.isEmpty() && !hints.splits(field, name) && !isAndroidName(name, allowDollar))
        hints.add(field, notAName);
}
} // namespace

bool isAndroidName(QStringView name, bool allowDollar)
{
    int parts = 1;
    bool partStart = true;
    for (QChar c : name) {
        if (c == u'.') {
            if (partStart)
                return false;
            ++parts;
            partStart = true;
        } else if (partStart) {
            if (!isAsciiLetter(c))
                return false;
            partStart = false;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_'
                   && !(allowDollar && c == u'$')) {
            return false;
        }
    }
    return !partStart && parts >= 2;
}

QList<EventHint> checkEventDraft(const EventDraft &draft)
{
    Hints<EventField> hints(russianSplits());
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
    checkName(hints, EventField::Package, draft.packageText, false,
              u"Не имя пакета Android: части через точку из латиницы, цифр и «_», каждая с буквы "
              "(ru.yandex.yandexnavi)"_s);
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
    Hints<AppField> hints(englishSplits());
    hints.splits(AppField::Title, trimView(draft.title));
    checkName(hints, AppField::Package, draft.package, false,
              u"Not an Android package name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter (com.dr8.xposedmtc)"_s);
    checkName(hints, AppField::ClassName, draft.className, true,
              u"Not an Android class name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter (com.dr8.xposedmtc.activities.Music)"_s);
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
