#include "singlelinevalidator.h"

#include "rules/text.h"

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    // The text held no break before, so every break lies in the text just inserted, which ends
    // at the cursor.
    for (qsizetype at = firstLineBreak(input); at >= 0; at = firstLineBreak(input)) {
        const qsizetype end = pos > at ? pos : input.size();
        input.remove(at, end - at);
        pos = int(at);
    }
    return Acceptable;
}
