#include "presetcompletion.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

PresetCompletion::PresetCompletion(QComboBox *combo) : QObject(combo), m_combo(combo)
{
    combo->setCompleter(nullptr);
    // Keys reach the combo box, which hands them to its edit without the edit's filters.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { complete(text); });
}

// A text edit that comes from a typed character arrives while its key is being handled, so the
// flag holds for that one event only.
bool PresetCompletion::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+V and the like are commands; Ctrl+Alt is AltGr on some keyboards, and types.
        const auto modifiers = key->modifiers();
        const bool command = (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
            && !(modifiers & Qt::AltModifier);
        m_typed = !command && !key->text().isEmpty() && key->text().front().isPrint();
    } else {
        m_typed = event->type() == QEvent::InputMethod
            && !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
    }
    return false;
}

void PresetCompletion::complete(const QString &text)
{
    QLineEdit *edit = m_combo->lineEdit();
    // Every typed character completes, also one that replaced a selection; deleting and pasting
    // never do, nor typing before the end.
    if (!std::exchange(m_typed, false) || edit->cursorPosition() != text.size())
        return;
    for (int i = 0; i < m_combo->count(); ++i) {
        const QString preset = m_combo->itemText(i);
        if (!preset.startsWith(text, Qt::CaseInsensitive))
            continue;
        if (preset.size() > text.size()) {
            edit->setText(text + preset.mid(text.size()));
            edit->setSelection(int(text.size()), int(preset.size() - text.size()));
        }
        return;
    }
}
