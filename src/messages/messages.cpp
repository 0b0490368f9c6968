#include "messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;

std::optional<QMessageBox::StandardButton> Messages::s_nextAnswer;
QString Messages::s_lastText;

namespace {
QString title()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

void setCaption(QMessageBox &box, QMessageBox::StandardButton button, const QString &caption)
{
    box.button(button)->setText(caption);
}
} // namespace

void Messages::showError(QWidget *parent, const QString &error)
{
    QMessageBox box(QMessageBox::Critical, title(), withFullStop(error), QMessageBox::Ok, parent);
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
    if (language == Language::Russian) {
        setCaption(box, QMessageBox::Save, u"Сохранить"_s);
        setCaption(box, QMessageBox::Discard, u"Не сохранять"_s);
        setCaption(box, QMessageBox::Cancel, u"Отмена"_s);
    }
    return exec(box);
}

bool Messages::askToOverwrite(QWidget *parent, const QString &path, Language language)
{
    QMessageBox box(QMessageBox::Warning, title(),
                    overwriteQuestion(QDir::toNativeSeparators(path), language),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    if (language == Language::Russian) {
        setCaption(box, QMessageBox::Yes, u"Заменить"_s);
        setCaption(box, QMessageBox::No, u"Нет"_s);
    }
    return exec(box) == QMessageBox::Yes;
}

bool Messages::askToOpenOldCopy(QWidget *parent, const QString &copy, const QString &file,
                                Language language)
{
    QMessageBox box(
        QMessageBox::Warning, title(),
        oldCopyQuestion(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(file), language),
        QMessageBox::Open | QMessageBox::Ignore, parent);
    box.setDefaultButton(QMessageBox::Open);
    box.setEscapeButton(QMessageBox::Ignore);
    const bool russian = language == Language::Russian;
    setCaption(box, QMessageBox::Open, russian ? u"Открыть"_s : u"Open"_s);
    setCaption(box, QMessageBox::Ignore, russian ? u"Не сейчас"_s : u"Not now"_s);
    return exec(box) == QMessageBox::Open;
}

bool Messages::askToReplaceChanged(QWidget *parent, const QString &path, bool missing,
                                   Language language)
{
    QMessageBox box(QMessageBox::Warning, title(),
                    changedFileQuestion(QDir::toNativeSeparators(path), missing, language),
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    const bool russian = language == Language::Russian;
    setCaption(box, QMessageBox::Yes,
               missing ? (russian ? u"Сохранить"_s : u"Save"_s)
                       : (russian ? u"Заменить"_s : u"Replace"_s));
    if (russian)
        setCaption(box, QMessageBox::Cancel, u"Отмена"_s);
    return exec(box) == QMessageBox::Yes;
}

bool Messages::askToRestore(QWidget *parent, const QString &question, Language language)
{
    QMessageBox box(QMessageBox::Question, title(), question,
                    QMessageBox::Yes | QMessageBox::Discard, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Yes);
    const bool russian = language == Language::Russian;
    setCaption(box, QMessageBox::Yes, russian ? u"Восстановить"_s : u"Restore"_s);
    setCaption(box, QMessageBox::Discard, russian ? u"Удалить копию"_s : u"Discard the copy"_s);
    return exec(box) != QMessageBox::Discard;
}

void Messages::setNextAnswer(QMessageBox::StandardButton button)
{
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
    s_lastText = box.text();
    if (const auto answer = std::exchange(s_nextAnswer, std::nullopt))
        return *answer;
    return QMessageBox::StandardButton(box.exec());
}
