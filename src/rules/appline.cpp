/*
 * Builds one apps-list line from a draft: trims the title, package and class, rejects any of three
 * or fewer UTF-16 units, then fills the key=value template.
 */
#include "rules/appline.h"

#include "rules/text.h"

bool minText(const QString &txt, qsizetype minLen)
{
    // Strictly longer: with minLen 3, "abc" fails and "abcd" passes.
    return txt.size() > minLen;
}

std::optional<QString> composeAppLine(const AppDraft &draft)
{
    const QString title = trimText(draft.title);
    const QString package = trimText(draft.package);
    const QString className = trimText(draft.className);
    if (!minText(title, 3) || !minText(package, 3) || !minText(className, 3))
        return std::nullopt;
    return fillTemplate(u"type=activity;package=%s;class=%s;title=%s;icon=%s;",
                        {package, className, title, trimText(draft.icon)});
}
