#pragma once

#include <QString>

#include <optional>

// The four inputs of a launcher entry, as the controls hold them.
struct AppDraft
{
    QString title;
    QString package;
    QString className;
    QString icon;

    friend bool operator==(const AppDraft &, const AppDraft &) = default;
};

// Whether the text is longer than minLen UTF-16 code units.
bool minText(const QString &txt, qsizetype minLen);

// The line of the apps list, or nullopt when the title, the package or the class has fewer than
// four characters after trimming. The icon may be empty.
std::optional<QString> composeAppLine(const AppDraft &draft);
