#pragma once

#include <QValidator>

// Keeps a single-line input single-line: what is pasted, dropped or set keeps only what stands
// before its first line break, as single-line edits usually do.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
