/*
 * Builds every message box on QMessageBox with the application's title, its buttons captioned in
 * the language asked for and its texts shown as plain text. All boxes pass through exec, which
 * also serves tests: an answer set beforehand takes the place of one showing, and the text of the
 * latest box is kept either way. askOrCancel and replaceOrNo hold the shared shapes of the
 * Cancel-by-default and No-by-default questions, which several public methods word differently.
 */
#include "messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

// Shared by every box: s_nextAnswer holds at most one pending answer, and s_lastText holds the
// text of the box most recently built, whether it was shown or answered.
std::optional<QMessageBox::StandardButton> Messages::s_nextAnswer;
QString Messages::s_lastText;

namespace {
// The executable's file name made into a title, worked out anew for each box.
QString title()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

// The captions in the page's language, whatever language Qt's own texts are in, each with its
// Alt key.
void setCaptions(
    QMessageBox &box, Language language,
    std::initializer_list<std::tuple<QMessageBox::StandardButton, QString, QString>> captions)
{
    // Each button named must be one the box was made with, since its caption is set through
    // box.button; Language::Russian takes the Russian caption, any other language the English one,
    // and '&' marks the Alt key's letter.
    for (const auto &[button, russian, english] : captions)
        box.button(button)->setText(language == Language::Russian ? russian : english);
}
} // namespace

void Messages::showError(QWidget *parent, const QString &error, const QString &informative)
{
    // Only the main text gets withFullStop; the informative line is shown as given.
    QMessageBox box(QMessageBox::Critical, title(), withFullStop(error), QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    exec(box);
}

void Messages::showRefusal(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    exec(box);
}

QMessageBox::StandardButton Messages::askToSave(QWidget *parent, const QString &question,
                                                Language language)
{
    QMessageBox box(QMessageBox::Warning, title(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    setCaptions(box, language,
                {{QMessageBox::Save, u"&Сохранить"_s, u"&Save"_s},
                 {QMessageBox::Discard, u"&Не сохранять"_s, u"&Discard"_s},
                 {QMessageBox::Cancel, u"&Отмена"_s, u"&Cancel"_s}});
    return exec(box);
}

// A warning that an action may lose something: the action, or Cancel, which Enter and Escape
// both give. True for the action.
bool Messages::askOrCancel(QWidget *parent, const QString &text,
                           QMessageBox::StandardButton action, const QString &russian,
                           const QString &english, Language language)
{
    QMessageBox box(QMessageBox::Warning, title(), text, action | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    setCaptions(box, language,
                {{action, russian, english}, {QMessageBox::Cancel, u"&Отмена"_s, u"&Cancel"_s}});
    // Any answer but the action, including Cancel from Enter, Escape or closing the box, gives
    // false.
    return exec(box) == action;
}

bool Messages::askToOverwrite(QWidget *parent, const QString &path, Language language)
{
    return replaceOrNo(parent, overwriteQuestion(QDir::toNativeSeparators(path), language),
                       language);
}

// Replace or No, No by default; true for Replace.
bool Messages::replaceOrNo(QWidget *parent, const QString &text, Language language)
{
    QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    setCaptions(
        box, language,
        {{QMessageBox::Yes, u"&Заменить"_s, u"&Replace"_s}, {QMessageBox::No, u"&Нет"_s, u"&No"_s}});
    // Only Yes, captioned Replace, gives true; No, the default, and any other way out give false.
    return exec(box) == QMessageBox::Yes;
}

bool Messages::askToOpenOldCopy(QWidget *parent, const QString &copy, const QString &file,
                                bool newText, Language language)
{
    // Both wordings take the copy as %1 and the file as %2, so one call serves either; newText
    // picks the one saying the file kept its old text.
    const auto question = newText ? newCopyQuestion : oldCopyQuestion;
    QMessageBox box(
        QMessageBox::Warning, title(),
        question(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(file), language),
        QMessageBox::Open | QMessageBox::Ignore, parent);
    box.setDefaultButton(QMessageBox::Open);
    // Escape gives Ignore, captioned Not now, which returns false.
    box.setEscapeButton(QMessageBox::Ignore);
    setCaptions(box, language,
                {{QMessageBox::Open, u"&Открыть"_s, u"&Open"_s},
                 {QMessageBox::Ignore, u"&Не сейчас"_s, u"&Not now"_s}});
    return exec(box) == QMessageBox::Open;
}

bool Messages::askToReplaceChanged(QWidget *parent, const QString &path, bool missing,
                                   Language language)
{
    // A drive unplugged takes the file with it: nothing was deleted or renamed.
    const QString drive = missing ? missingDriveOf(path) : QString();
    const QString native = QDir::toNativeSeparators(path);
    // With the drive gone the drive question replaces the usual one; otherwise missing sets both
    // the wording and the action's caption, e.g. a removed file is offered Save and a changed one
    // Replace.
    return askOrCancel(parent,
                       drive.isEmpty() ? changedFileQuestion(native, missing, language)
                                       : driveGoneQuestion(native, drive, language),
                       QMessageBox::Yes, missing ? u"&Сохранить"_s : u"&Заменить"_s,
                       missing ? u"&Save"_s : u"&Replace"_s, language);
}

bool Messages::askToSaveWithoutCopy(QWidget *parent, const QString &path, Language language)
{
    return askOrCancel(parent, noCopyQuestion(QDir::toNativeSeparators(path), language),
                       QMessageBox::Yes, u"&Сохранить"_s, u"&Save"_s, language);
}

// Discard's Alt key sits on the second Russian letter, since Cancel's Russian caption already
// takes the first.
bool Messages::askToDiscardRule(QWidget *parent, Language language)
{
    // Cancel keeps the Alt key it has in every other question.
    return askOrCancel(parent, discardRuleQuestion(language), QMessageBox::Discard,
                       u"О&тбросить"_s, u"&Discard"_s, language);
}

bool Messages::askToRestore(QWidget *parent, const QString &question, Language language)
{
    QMessageBox box(QMessageBox::Question, title(), question,
                    QMessageBox::Yes | QMessageBox::Discard, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Yes);
    setCaptions(box, language,
                {{QMessageBox::Yes, u"&Восстановить"_s, u"&Restore"_s},
                 {QMessageBox::Discard, u"&Удалить копию"_s, u"&Discard the copy"_s}});
    // Anything but Discard restores, so Escape and closing the box, which both give Yes, keep the
    // copy.
    return exec(box) != QMessageBox::Discard;
}

bool Messages::askToLoadConverted(QWidget *parent, const QString &error, const QString &informative,
                                  Language language)
{
    QMessageBox box(QMessageBox::Critical, title(), withFullStop(error),
                    QMessageBox::Open | QMessageBox::Cancel, parent);
    box.setInformativeText(informative);
    box.setDefaultButton(QMessageBox::Open);
    box.setEscapeButton(QMessageBox::Cancel);
    // The Open caption comes from the language's WatchTexts, so it goes in as both the Russian and
    // the English caption.
    const WatchTexts &texts = WatchTexts::of(language);
    setCaptions(box, language,
                {{QMessageBox::Open, texts.loadConverted, texts.loadConverted},
                 {QMessageBox::Cancel, u"&Отмена"_s, u"&Cancel"_s}});
    return exec(box) == QMessageBox::Open;
}

bool Messages::askToReplaceEncoding(QWidget *parent, const QString &path, const QString &encoding,
                                    const QString &written, Language language)
{
    // encodingQuestion takes the native path, the encoding the file was read in and what the list
    // writes, as %1, %2 and %3.
    return replaceOrNo(parent,
                       WatchTexts::of(language).encodingQuestion.arg(QDir::toNativeSeparators(path),
                                                                     encoding, written),
                       language);
}

bool Messages::askToReload(QWidget *parent, const QString &path, Language language)
{
    const WatchTexts &texts = WatchTexts::of(language);
    // reload is already in the language asked for, so it fills both captions; Yes stands for the
    // reload.
    return askOrCancel(parent, texts.reloadQuestion.arg(QDir::toNativeSeparators(path)),
                       QMessageBox::Yes, texts.reload, texts.reload, language);
}

void Messages::setNextAnswer(QMessageBox::StandardButton button)
{
    // Replaces any answer still pending; it answers only the next box that reaches exec.
    s_nextAnswer = button;
}

QString Messages::lastText()
{
    return s_lastText;
}

QMessageBox::StandardButton Messages::exec(QMessageBox &box)
{
    // Paths and typed values are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The format given to the box reaches its informative line only by its label.
    if (auto *informative = box.findChild<QLabel *>(u"qt_msgbox_informativelabel"_s))
        informative->setTextFormat(Qt::PlainText);
    // Kept before the answer is looked at, so tests that answer a box still read its text.
    s_lastText = box.text();
    // std::exchange clears the pending answer as it takes it, so one setNextAnswer skips exactly
    // one box; with none pending, the box runs modally and the clicked button is returned.
    if (const auto answer = std::exchange(s_nextAnswer, std::nullopt))
        return *answer;
    return QMessageBox::StandardButton(box.exec());
}
