#pragma once

#include "texts.h"

#include <QMessageBox>

#include <optional>

// Every message box the program shows: the general error display, the launcher's refusal and
// the questions before work is replaced. Each box shows its text as plain text, never as markup,
// under the application's title, with its buttons in the language asked for.
class Messages
{
public:
    // The general error display: a stop icon, the error's text with its full stop, and OK.
    // The informative line under it says what to do.
    static void showError(QWidget *parent, const QString &error,
                          const QString &informative = QString());
    // A refusal without an icon, as the launcher's check gives it.
    static void showRefusal(QWidget *parent, const QString &text);
    // Save, Discard or Cancel, Save by default; the button chosen.
    static QMessageBox::StandardButton askToSave(QWidget *parent, const QString &question,
                                                 Language language);
    // Whether the existing file may be replaced; No by default.
    static bool askToOverwrite(QWidget *parent, const QString &path, Language language);
    // Whether the copy that an interrupted save left of the file, of its old text or of the new,
    // is opened now; Open by default.
    static bool askToOpenOldCopy(QWidget *parent, const QString &copy, const QString &file,
                                 bool newText, Language language);
    // Whether the list's own file, changed or removed by another program, may be written over;
    // Cancel by default.
    static bool askToReplaceChanged(QWidget *parent, const QString &path, bool missing,
                                    Language language);
    // Whether the list is written over its file although no copy of the old bytes can be kept;
    // Cancel by default.
    static bool askToSaveWithoutCopy(QWidget *parent, const QString &path, Language language);
    // Whether the rule typed in the inputs and not added may be lost; Cancel by default.
    static bool askToDiscardRule(QWidget *parent, Language language);
    // Whether a list's copy left by a run that did not end normally is restored (else it is
    // discarded); Restore by default and on Escape, so that no key loses it.
    static bool askToRestore(QWidget *parent, const QString &question, Language language);

    // The error of a file in another encoding, with the offer to load it converted: Load
    // converted or Cancel, Load converted by default and Cancel on Escape. True to load it.
    static bool askToLoadConverted(QWidget *parent, const QString &error,
                                   const QString &informative, Language language);
    // Whether the file, read in another encoding, may be replaced by the list written as UTF-8;
    // No by default. `written` says what the list writes.
    static bool askToReplaceEncoding(QWidget *parent, const QString &path, const QString &encoding,
                                     const QString &written, Language language);
    // Whether the list's unsaved work gives way to its file's text, which another program
    // changed; Cancel by default.
    static bool askToReload(QWidget *parent, const QString &path, Language language);

    // For tests: the next box is answered with the button without being shown. Its text is
    // kept for lastText().
    static void setNextAnswer(QMessageBox::StandardButton button);
    static QString lastText();

private:
    static QMessageBox::StandardButton exec(QMessageBox &box);
    static bool replaceOrNo(QWidget *parent, const QString &text, Language language);
    static bool askOrCancel(QWidget *parent, const QString &text,
                            QMessageBox::StandardButton action, const QString &russian,
                            const QString &english, Language language);

    static std::optional<QMessageBox::StandardButton> s_nextAnswer;
    static QString s_lastText;
};
