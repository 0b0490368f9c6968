#include "rules/checks.h"

#include "rules/hintlist.h"
#include "rules/linereader.h"
#include "rules/numbers.h"
#include "rules/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {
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
    if (isKnownVariable(cleaned))
        return hints;
    // A known name spelt with letters that only look Latin: the hint names the letter.
    if (isKnownVariable(repairedName(cleaned)))
        hints.append(lookalikeHint(cleaned, chars));
    else
        hints.append(unknownVariableHint(cleaned));
    return hints;
}

void checkPhrase(Hints<EventField> &hints, QStringView value)
{
    const QStringView phrase = trimView(value);
    // A split hides no other fault of the phrase: the user mends them all at once.
    hints.splits(EventField::Phrase, phrase);

    QStringList unknown;
    bool strayInName = false;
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
            strayInName = strayInName || holdsStray(name, Strays::InvisibleAndMarks);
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
    // What a variable's name holds is named with the name.
    if (!strayInName) {
        if (const QString hint = strayHint(phrase, Strays::InText, hints.chars()); !hint.isEmpty())
            hints.add(EventField::Phrase, hint);
    }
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

// Free text, or a name that is no Android name, judged trimmed: what splits the line, else what
// the eye does not see in it.
template<typename Field>
void checkText(Hints<Field> &hints, Field field, QStringView value, Strays strays)
{
    const QStringView text = trimView(value);
    if (hints.splits(field, text))
        return;
    if (const QString hint = strayHint(text, strays, hints.chars()); !hint.isEmpty())
        hints.add(field, hint);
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
    switch (draft.kind) {
    case TriggerKind::Speed:
        checkWhole(hints, EventField::Speed, draft.speedText);
        break;
    case TriggerKind::Timer:
        checkWhole(hints, EventField::TimerSec, draft.timerSecText);
        break;
    case TriggerKind::Location:
        checkCoordinate(hints, EventField::Lat, draft.latText, true);
        checkCoordinate(hints, EventField::Lon, draft.lonText, false);
        checkWhole(hints, EventField::Radius, draft.radiusText);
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
    checkText(hints, EventField::Title, draft.titleText, Strays::InText);
    return hints.take();
}

bool doesNothing(const EventDraft &draft)
{
    return isBlank(draft.phraseText) && isBlank(draft.packageText) && draft.actionRow <= 0;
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
    checkText(hints, AppField::Title, draft.title, Strays::InText);
    checkName(hints, AppField::Package, draft.package, NameKind::Package,
              u"Not an Android package name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter (com.dr8.xposedmtc)"_s,
              knownAppPackages(), u"Package names are case-sensitive: write %s");
    checkName(hints, AppField::ClassName, draft.className, NameKind::ClassName,
              u"Not an Android class name: parts of Latin letters, digits and _ between dots, "
              "each starting with a letter or _ (com.dr8.xposedmtc.activities.Music)"_s,
              knownAppClasses(), u"Class names are case-sensitive: write %s");
    checkText(hints, AppField::Icon, draft.icon, Strays::AndSpaces);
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