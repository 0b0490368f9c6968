#include "rules/linereader.h"

#include "rules/text.h"

#include <QVarLengthArray>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
struct Pair
{
    QStringView key;
    QStringView value;
};
using Pairs = QVarLengthArray<Pair, 12>;

// The problem texts of one page's language; "%s" stands for a key, a value or a piece of line.
// Each says what to do.
struct ReaderTexts
{
    QString unknownKey;
    QString repeatedKey; // the key, then the pair not taken
    QString misplacedKey; // the key, the key before it, that key again
    QString missingKey; // the key twice
    QString foreignKey; // events only: the key, then the trigger
    QString foreignToPage; // events only: the key, then the page opened for an unknown trigger
    QString unknownValue; // the key, the value, then the values it may take
    QString noEquals;
    QString strayDelimiter;
    QString noFinalDelimiter;
    QString trailingText;
    QString byteOrderMark; // the key it stands before
    // Values that the composer would write otherwise, so that the line could not be put back as
    // it stands; each takes the key.
    QString blanksAround;
    QString emptyNumber; // events only
    QString emptyValue; // events only: the title
    QString emptyAction; // events only
    QString tooShort; // apps only: fewer characters than the add command takes
};

const ReaderTexts &russianTexts()
{
    static const ReaderTexts texts {
        u"Неизвестный ключ «%s»: исправьте его или уберите пару"_s,
        u"Ключ «%s» повторяется: «%s» не взято — уберите лишнюю пару"_s,
        u"Ключи не по порядку: «%s» после «%s» — поставьте его перед «%s»"_s,
        u"Нет ключа «%s»: добавьте пару «%s=…;»"_s,
        u"Ключ «%s» не подходит к trigger=%s: уберите пару"_s,
        u"Ключ «%s» не подходит к странице «%s»: уберите пару"_s,
        u"Неизвестное значение «%s=%s»: впишите одно из: %s"_s,
        u"Нет «=» в «%s»: впишите ключ=значение или уберите этот текст"_s,
        u"Лишний «;»: уберите его"_s,
        u"Нет «;» в конце строки: допишите его"_s,
        u"Лишний текст после последнего «;»: «%s» — уберите его"_s,
        u"Знак порядка байтов U+FEFF перед «%s»: удалите его"_s,
        u"Пробелы по краям значения «%s»: уберите их"_s,
        u"Пустое число «%s»: впишите его цифрами"_s,
        u"Пустое значение «%s»: впишите его"_s,
        u"Пустое значение «%s»: впишите его или уберите пару"_s,
        {},
    };
    return texts;
}

const ReaderTexts &englishTexts()
{
    static const ReaderTexts texts {
        u"Unknown key \"%s\": correct it or remove the pair"_s,
        u"Key \"%s\" appears twice: \"%s\" not taken — remove the extra pair"_s,
        u"Keys out of order: \"%s\" after \"%s\" — put it before \"%s\""_s,
        u"No key \"%s\": add the pair \"%s=…;\""_s,
        {},
        {},
        u"Unknown value \"%s=%s\": write one of: %s"_s,
        u"No \"=\" in \"%s\": write key=value or remove this text"_s,
        u"A stray \";\": remove it"_s,
        u"No \";\" at the end of the line: add it"_s,
        u"Text after the last \";\": \"%s\" — remove it"_s,
        u"Byte-order mark U+FEFF before \"%s\": remove it"_s,
        u"Blanks around the value of \"%s\": remove them"_s,
        {},
        {},
        {},
        u"The value of \"%s\" is shorter than 4 characters: write at least 4"_s,
    };
    return texts;
}

class Reader
{
public:
    explicit Reader(const ReaderTexts &texts, QStringList &problems)
        : m_texts(texts), m_problems(problems)
    { }

    void add(const QString &problem)
    {
        if (!m_problems.contains(problem))
            m_problems.append(problem);
    }
    void add(const QString &pattern, std::initializer_list<QStringView> values)
    {
        add(fillTemplate(pattern, values));
    }
    const ReaderTexts &texts() const { return m_texts; }

    Pairs split(QStringView line)
    {
        Pairs pairs;
        qsizetype from = 0;
        while (from < line.size()) {
            qsizetype end = line.indexOf(u';', from);
            const bool closed = end >= 0;
            if (!closed)
                end = line.size();
            const QStringView segment = line.sliced(from, end - from);
            from = end + 1;
            if (segment.isEmpty()) {
                add(m_texts.strayDelimiter);
                continue;
            }
            const qsizetype equals = segment.indexOf(u'=');
            if (equals < 0) {
                add(closed ? m_texts.noEquals : m_texts.trailingText, {shown(segment)});
                continue;
            }
            if (!closed)
                add(m_texts.noFinalDelimiter);
            // A file put after another keeps the other's byte-order mark before its first key.
            QStringView key = segment.first(equals);
            if (key.startsWith(QChar(0xFEFF))) {
                while (key.startsWith(QChar(0xFEFF)))
                    key = key.sliced(1);
                add(m_texts.byteOrderMark, {shown(key)});
            }
            pairs.append({key, segment.sliced(equals + 1)});
        }
        return pairs;
    }

    // The first value of each key of the table, whose order is the order of the line. Every
    // pair not taken is named: an unknown key, a repeated one, and a key outside the allowed
    // bits, which `foreign` names with `where` (the trigger or the page); the value of the last
    // is kept all the same, for its own page.
    template<size_t N>
    std::array<std::optional<QStringView>, N>
    match(const Pairs &pairs, const std::array<QStringView, N> &keys, quint32 allowed,
          const QString &foreign = {}, QStringView where = {})
    {
        std::array<std::optional<QStringView>, N> values;
        qsizetype last = -1;
        bool ordered = true;
        for (const Pair &pair : pairs) {
            const qsizetype at = keyIndex(pair.key, keys);
            if (at == qsizetype(N)) {
                add(m_texts.unknownKey, {shown(pair.key)});
                continue;
            }
            std::optional<QStringView> &value = values[size_t(at)];
            if (value) {
                add(m_texts.repeatedKey,
                    {pair.key, shown(fillTemplate(u"%s=%s", {pair.key, pair.value}))});
                continue;
            }
            value = pair.value;
            if (!(allowed & (1u << at))) {
                add(foreign, {pair.key, where});
                continue;
            }
            if (at < last && ordered) {
                add(m_texts.misplacedKey, {pair.key, keys[size_t(last)], keys[size_t(last)]});
                ordered = false;
            }
            last = std::max(last, at);
        }
        return values;
    }

    // The first value of each key, without a word, to know which page the line is for.
    template<size_t N>
    static std::array<std::optional<QStringView>, N>
    firstValues(const Pairs &pairs, const std::array<QStringView, N> &keys)
    {
        std::array<std::optional<QStringView>, N> values;
        for (const Pair &pair : pairs) {
            const qsizetype at = keyIndex(pair.key, keys);
            if (at < qsizetype(N) && !values[size_t(at)])
                values[size_t(at)] = pair.value;
        }
        return values;
    }

    template<size_t N>
    void requireKeys(const std::array<std::optional<QStringView>, N> &values,
                     const std::array<QStringView, N> &keys, quint32 required)
    {
        for (size_t at = 0; at < N; ++at) {
            if ((required & (1u << at)) && !values[at])
                add(m_texts.missingKey, {keys[at], keys[at]});
        }
    }

    // Reports a value that does not stand trimmed, as the composer writes it.
    void requireTrimmed(QStringView key, QStringView value)
    {
        if (trimView(value).size() != value.size())
            add(m_texts.blanksAround, {key});
    }

    // Whether the value is "out", false for "in"; anything else is reported.
    bool readMode(QStringView value)
    {
        if (value == u"out")
            return true;
        if (value != u"in")
            add(m_texts.unknownValue, {u"mode", shown(value), u"in, out"});
        return false;
    }

private:
    template<size_t N>
    static qsizetype keyIndex(QStringView key, const std::array<QStringView, N> &keys)
    {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    }

    const ReaderTexts &m_texts;
    QStringList &m_problems;
};

enum EventKey : quint32 {
    Trigger,
    Mode,
    SpeedKph,
    Seconds,
    Latitude,
    Longitude,
    Radius,
    Title,
    Say,
    AppRun,
    Vtx,
    EventKeyCount
};
constexpr std::array<QStringView, EventKeyCount> eventKeys = {
    u"trigger", u"mode",  u"v-speed-kph", u"v-sec",       u"v-lat",   u"v-lon",
    u"v-rad",   u"title", u"act-say",     u"act-app-run", u"act-vtx",
};

constexpr quint32 bit(EventKey key)
{
    return 1u << key;
}

// The trigger's own keys, trigger itself included.
constexpr quint32 triggerKeys(TriggerKind kind)
{
    switch (kind) {
    case TriggerKind::Speed:
        return bit(Trigger) | bit(Mode) | bit(SpeedKph);
    case TriggerKind::Timer:
        return bit(Trigger) | bit(Seconds);
    case TriggerKind::Location:
        return bit(Trigger) | bit(Mode) | bit(Latitude) | bit(Longitude) | bit(Radius);
    case TriggerKind::Power:
    case TriggerKind::Program:
        return bit(Trigger) | bit(Mode);
    }
    return bit(Trigger);
}

constexpr quint32 actionKeys = bit(Say) | bit(AppRun) | bit(Vtx);

std::optional<TriggerKind> triggerKind(QStringView value, bool &moveMode)
{
    moveMode = value == u"move";
    if (value == u"speed")
        return TriggerKind::Speed;
    if (moveMode || value == u"parking")
        return TriggerKind::Timer;
    if (value == u"location")
        return TriggerKind::Location;
    if (value == u"power")
        return TriggerKind::Power;
    if (value == u"program")
        return TriggerKind::Program;
    return std::nullopt;
}

// The row of a code written as the composer writes it: decimal without leading zeros.
int actionRow(QStringView value)
{
    if (value.isEmpty() || value.size() > 2 || value.front() == u'0')
        return -1;
    int code = 0;
    for (QChar c : value) {
        if (c < u'0' || c > u'9')
            return -1;
        code = code * 10 + (c.unicode() - u'0');
    }
    return apiActionRow(code);
}

QString text(const std::optional<QStringView> &value)
{
    return value ? value->toString() : QString();
}

// The page of a line whose trigger is unknown: the one whose own keys the line holds.
std::optional<TriggerKind>
kindOfKeys(const std::array<std::optional<QStringView>, EventKeyCount> &values)
{
    for (TriggerKind kind : {TriggerKind::Speed, TriggerKind::Timer, TriggerKind::Location}) {
        const quint32 own = triggerKeys(kind) & ~(bit(Trigger) | bit(Mode));
        for (quint32 key = 0; key < EventKeyCount; ++key) {
            if ((own & (1u << key)) && values[key])
                return kind;
        }
    }
    return std::nullopt;
}

// The page names as the trigger tabs show them, by TriggerKind.
constexpr std::array<QStringView, 5> pageNames
    = {u"Скорость", u"Таймер", u"Локация", u"Питание", u"Программа"};
} // namespace

EventReadBack readEventLine(QStringView line)
{
    EventReadBack result;
    Reader reader(russianTexts(), result.problems);
    const ReaderTexts &texts = reader.texts();
    const Pairs pairs = reader.split(line);

    const auto first = Reader::firstValues(pairs, eventKeys);
    const QStringView triggerValue = first[Trigger].value_or(QStringView());
    bool moveMode = false;
    std::optional<TriggerKind> kind = triggerKind(triggerValue, moveMode);
    const bool named = kind.has_value();
    if (!named) {
        if (first[Trigger]) {
            reader.add(texts.unknownValue,
                       {eventKeys[Trigger], shown(triggerValue),
                        u"speed, move, parking, location, power, program"});
            kind = triggerKind(triggerValue.toString().toLower(), moveMode);
        }
        if (!kind)
            kind = kindOfKeys(first);
    }
    const TriggerKind page = kind.value_or(TriggerKind::Speed);
    const quint32 own = triggerKeys(page) | bit(Title) | actionKeys;
    const auto values = named
        ? reader.match(pairs, eventKeys, own, texts.foreignKey, triggerValue)
        : reader.match(pairs, eventKeys, own, texts.foreignToPage, pageNames[size_t(page)]);
    reader.requireKeys(values, eventKeys, named ? own & ~actionKeys : bit(Trigger) | bit(Title));

    // Every value read goes to its input, those of the other pages too, so that nothing read is
    // lost; only the page in front is written again.
    EventDraft &draft = result.draft;
    draft.kind = page;
    draft.moveMode = moveMode;
    draft.speedText = text(values[SpeedKph]);
    draft.timerSecText = text(values[Seconds]);
    draft.latText = text(values[Latitude]);
    draft.lonText = text(values[Longitude]);
    draft.radiusText = text(values[Radius]);
    if (values[Mode] && (triggerKeys(draft.kind) & bit(Mode))) {
        const bool out = reader.readMode(*values[Mode]);
        switch (draft.kind) {
        case TriggerKind::Speed:
            draft.speedReverse = out;
            break;
        case TriggerKind::Location:
            draft.locationReverse = out;
            break;
        case TriggerKind::Power:
            draft.powerOut = out;
            break;
        case TriggerKind::Program:
            draft.programOut = out;
            break;
        case TriggerKind::Timer:
            break;
        }
    }
    draft.titleText = text(values[Title]);
    draft.phraseText = text(values[Say]);
    draft.packageText = text(values[AppRun]);
    draft.actionRow = 0;
    if (values[Vtx]) {
        draft.actionRow = actionRow(*values[Vtx]);
        if (draft.actionRow < 0) {
            draft.actionRow = 0;
            reader.add(texts.unknownValue,
                       {eventKeys[Vtx], shown(*values[Vtx]), u"1, 2, 3, 4, 5, 6, 7, 14, 15"});
        }
    }

    // The values that the composer would write otherwise.
    const quint32 numbers = triggerKeys(draft.kind) & ~(bit(Trigger) | bit(Mode));
    for (quint32 key = 0; key < EventKeyCount; ++key) {
        if ((numbers & (1u << key)) && values[key] && isBlank(*values[key]))
            reader.add(texts.emptyNumber, {eventKeys[key]});
    }
    for (EventKey key : {Title, Say, AppRun}) {
        if (!values[key])
            continue;
        if (isBlank(*values[key]))
            reader.add(key == Title ? texts.emptyValue : texts.emptyAction, {eventKeys[key]});
        else
            reader.requireTrimmed(eventKeys[key], *values[key]);
    }
    return result;
}

namespace {
enum AppKey : quint32 { Type, Package, Class, AppTitle, Icon, AppKeyCount };
constexpr std::array<QStringView, AppKeyCount> appKeys
    = {u"type", u"package", u"class", u"title", u"icon"};
} // namespace

AppReadBack readAppLine(QStringView line)
{
    AppReadBack result;
    Reader reader(englishTexts(), result.problems);
    constexpr quint32 all = (1u << AppKeyCount) - 1;
    const auto values = reader.match(reader.split(line), appKeys, all);
    reader.requireKeys(values, appKeys, all);
    if (values[Type] && *values[Type] != u"activity")
        reader.add(reader.texts().unknownValue, {appKeys[Type], shown(*values[Type]), u"activity"});
    // The values that the composer would write otherwise, or not at all.
    for (AppKey key : {Package, Class, AppTitle, Icon}) {
        if (!values[key])
            continue;
        reader.requireTrimmed(appKeys[key], *values[key]);
        if (key != Icon && !minText(trimText(*values[key]), 3))
            reader.add(reader.texts().tooShort, {appKeys[key]});
    }

    result.draft = AppDraft {text(values[AppTitle]), text(values[Package]), text(values[Class]),
                             text(values[Icon])};
    return result;
}
