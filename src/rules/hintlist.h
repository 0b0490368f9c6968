#pragma once

#include "rules/characters.h"
#include "rules/checks.h"
#include "rules/text.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// What splits a line, in one page's language.
struct SplitTexts
{
    QString semicolon;
    QString equals;
    QString lineBreak;
};

// The hints on a draft as they are found, in one page's language.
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
