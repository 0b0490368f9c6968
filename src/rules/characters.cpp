/*
 * Finds characters a reader cannot see or mistakes for Latin letters, walking text one code point
 * at a time with codePointAt, and words hints about them from a Russian or English CharTexts
 * table. isStray decides, by Strays mode, whether invisible characters, combining marks and
 * unusual spaces count. strayHint names a single stray together with its neighbouring text, or
 * lists the codes when there are several. lookalikeHint and repairedName map non-ASCII letters
 * through latinLetterOf, which tries the Cyrillic table before compatibility folding. The text
 * tables are static and built on first use.
 */
#include "rules/characters.h"

#include "rules/text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
QString strayName(char32_t c, const CharTexts &texts)
{
    const QString code = codeText(c);
    // Tested before isInvisible because U+FEFF is itself a format character and would otherwise
    // get the generic invisible text.
    if (c == 0xFEFF)
        return fillTemplate(texts.byteOrderMark, {code});
    if (isInvisible(c))
        return fillTemplate(texts.invisible, {code});
    if (isMark(c))
        return fillTemplate(texts.mark, {code});
    // Only spaces remain here, since callers pass stray characters; U+00A0 gets its own name.
    return fillTemplate(c == 0xA0 ? texts.noBreakSpace : texts.space, {code});
}

// Upper-cases the first UTF-16 unit, so a hint that opens with a lower-case character name reads
// as a sentence.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
} // namespace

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
        u"Кириллическая «%s» %s в «%s»: наберите латинскую %s"_s,
        u"Широкая «%s» %s в «%s»: наберите латинскую %s"_s,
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
        u"Cyrillic \"%s\" %s in \"%s\": type the Latin %s"_s,
        u"Full-width \"%s\" %s in \"%s\": type the Latin %s"_s,
        u"Non-Latin \"%s\" %s in \"%s\": type the Latin %s"_s,
    };
    return texts;
}

CodePoint codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    // For example, the pair D835 DC00 gives value 0x1D400 with size 2; a high surrogate at the end
    // or before a non-low unit gives size 1.
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[at + 1]), 2};
    return {c.unicode(), 1};
}

QString codeText(char32_t c)
{
    // Upper-case hex padded to at least four digits: 0xA0 gives "U+00A0", and 0x1D400 gives
    // "U+1D400".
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
    // The ASCII space is excluded, so only other Space_Separator characters, such as U+00A0,
    // count.
    return c != u' ' && QChar::category(c) == QChar::Separator_Space;
}

bool isStray(char32_t c, Strays strays)
{
    // Invisible characters always count; marks count except in InText; unusual spaces count except
    // in InvisibleAndMarks. AndSpaces therefore takes all three.
    return isInvisible(c) || (strays != Strays::InText && isMark(c))
        || (strays != Strays::InvisibleAndMarks && isUnusualSpace(c));
}

bool holdsStray(QStringView text, Strays strays)
{
    for (qsizetype at = 0; at < text.size();) {
        const CodePoint c = codePointAt(text, at);
        if (isStray(c.value, strays))
            return true;
        at += c.size;
    }
    return false;
}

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
            // Codes are kept once each, in order of first appearance.
            if (const QString code = codeText(c.value); !codes.contains(code))
                codes.append(code);
        } else {
            rest.append(value.sliced(at, c.size));
        }
        at += c.size;
    }
    if (first < 0)
        return {};
    // A shorter rest means more than one stray code point: for "a", U+200B, "b", U+200B (size 4),
    // rest is 2 and the first stray 1, and 3 < 4.
    if (rest.size() + stray.size < value.size())
        return fillTemplate(texts.removeSeveral, {codes.join(u", "), shown(rest)});
    const QStringView before = value.first(first);
    const QStringView after = value.sliced(first + stray.size);
    QString place;
    // A single stray is placed by the text before it, else by the text after it; a value that is
    // only the stray gets no place.
    if (!before.isEmpty())
        place = fillTemplate(texts.after, {shownTail(before)});
    else if (!after.isEmpty())
        place = fillTemplate(texts.before, {shown(after)});
    return capitalised(fillTemplate(texts.removeOne, {strayName(stray.value, texts), place}));
}

QString lookalikeHint(QStringView name, const CharTexts &texts)
{
    for (qsizetype at = 0; at < name.size();) {
        const CodePoint c = codePointAt(name, at);
        // The index advances before the checks, so each continue moves on to the next code point.
        at += c.size;
        if (c.value < 0x80)
            continue;
        const char32_t latin = latinLetterOf(c.value);
        if (!latin)
            continue;
        const QString letter = characterText(c.value);
        const QString latinText = characterText(latin);
        // Cyrillic script picks the Cyrillic text; a Wide decomposition picks the full-width text;
        // anything else, such as mathematical letters, gets the general one.
        const QString &pattern = QChar::script(c.value) == QChar::Script_Cyrillic
            ? texts.cyrillicLetter
            : QChar::decompositionTag(c.value) == QChar::Wide ? texts.wideLetter
                                                              : texts.otherLetter;
        // Only the first look-alike letter in the name is reported.
        return fillTemplate(pattern, {letter, codeText(c.value), shown(name), latinText});
    }
    return {};
}

QString repairedName(QStringView name)
{
    QString repaired;
    for (qsizetype at = 0; at < name.size();) {
        const CodePoint c = codePointAt(name, at);
        at += c.size;
        if (isStray(c.value, Strays::AndSpaces))
            continue;
        // ASCII is kept unchanged; a non-ASCII character without a Latin match is kept as it is.
        const char32_t latin = c.value < 0x80 ? 0 : latinLetterOf(c.value);
        repaired.append(characterText(latin ? latin : c.value));
    }
    return repaired;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QChar latinLookalike(QChar c)
{
    static constexpr std::u16string_view cyrillic = u"аеорсухіјѕһԁӏАВЕКМНОРСТХІЈЅ";
    static constexpr std::u16string_view latin = u"aeopcyxijshdlABEKMHOPCTXIJS";
    // The two tables pair by position, so they must keep equal lengths.
    static_assert(cyrillic.size() == latin.size());
    const size_t at = cyrillic.find(c.unicode());
    return at == std::u16string_view::npos ? c : QChar(latin[at]);
}

char32_t latinLetterOf(char32_t c)
{
    // Code points outside the BMP cannot be a QChar, so they skip the table and go straight to
    // folding.
    if (!QChar::requiresSurrogates(c)) {
        const QChar latin = latinLookalike(QChar(char16_t(c)));
        if (latin.unicode() != c)
            return latin.unicode();
    }
    const QString folded = characterText(c).normalized(QString::NormalizationForm_KC);
    // Folding counts only when it yields exactly one ASCII letter: full-width U+FF41 folds to "a",
    // while folds to several characters or to digits give 0.
    return folded.size() == 1 && isAsciiLetter(folded[0]) ? folded[0].unicode() : 0;
}
