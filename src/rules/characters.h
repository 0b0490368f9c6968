#pragma once

#include <QString>
#include <QStringView>

// What the eye cannot see in a value or takes for another character: invisible characters,
// combining marks, unusual spaces and letters that only look Latin, and the hints that name them.

// How a hint names such a character, in one page's language. "%s" stands for the code (U+200B),
// the character, a place or a piece of text.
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
    QString cyrillicLetter; // the letter, its code, the name, the Latin letter
    QString wideLetter;
    QString otherLetter;
};

const CharTexts &russianChars();
const CharTexts &englishChars();

struct CodePoint
{
    char32_t value;
    qsizetype size; // in UTF-16 units
};

// The character at `at`; a lone surrogate stands for itself.
CodePoint codePointAt(QStringView text, qsizetype at);

// "U+200B": the code as a hint names it.
QString codeText(char32_t c);
QString characterText(char32_t c);

bool isInvisible(char32_t c);
bool isMark(char32_t c);
bool isUnusualSpace(char32_t c);
bool isAsciiLetter(QChar c);
bool isAsciiDigit(QChar c);

// Characters that stand in a value without being seen, or that only change the one before: in a
// number or a name, invisible characters and combining marks, and with AndSpaces Unicode spaces
// too; in free text, which may spell a letter with a combining mark, invisible characters and
// Unicode spaces (InText).
enum class Strays { InvisibleAndMarks, AndSpaces, InText };
bool isStray(char32_t c, Strays strays);
bool holdsStray(QStringView text, Strays strays);

// The hint that names the strays of a value, with what stands beside a single one, or an empty
// string where there are none.
QString strayHint(QStringView value, Strays strays, const CharTexts &texts);

// The Latin letter that a Cyrillic one looks like, or the letter itself.
QChar latinLookalike(QChar c);

// The Latin letter that a letter of a name looks like, or 0: a Cyrillic look-alike, or one
// that compatibility folding makes Latin (full-width, mathematical letters).
char32_t latinLetterOf(char32_t c);

// The hint on the first letter of a name that only looks Latin, or an empty string.
QString lookalikeHint(QStringView name, const CharTexts &texts);

// The name with its strays left out and its look-alike letters made Latin.
QString repairedName(QStringView name);
