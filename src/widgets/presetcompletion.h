#pragma once

#include <QObject>

class QComboBox;

// Completes what the user types to the first preset that begins with it, without regard to case,
// keeping the typed letters and selecting the rest. The combo box's own completer would do the
// same, but on leaving the field it also swaps the text for the preset that matches it without
// regard to case, so that COM.google... silently became com.google...
class PresetCompletion : public QObject
{
public:
    explicit PresetCompletion(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void complete(const QString &text);

    QComboBox *m_combo;
    bool m_typed = false;
};
