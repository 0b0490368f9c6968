#include "listpage.h"

#include "lists/listfile.h"
#include "messages/messages.h"
#include "rules/text.h"
#include "widgets/elidedlabel.h"
#include "widgets/lazyfiledialog.h"
#include "widgets/listarea.h"
#include "widgets/look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
const QString lastFolderSetting = u"files/lastFolder"_s;

QString fileSetting(const QString &key)
{
    return u"files/"_s + key;
}

// The line under an error that says what to do, by the error's own first words.
QString adviceFor(const QString &error, const QString &path, Language language)
{
    FileProblem problem = FileProblem::Other;
    if (error.startsWith(u"Text exceeds memo capacity"))
        problem = FileProblem::TooLarge;
    else if (error.startsWith(u"No mapping for the Unicode character"))
        problem = FileProblem::NotUtf8;
    else if (error.startsWith(u"Line ") && error.contains(u" characters long"))
        problem = FileProblem::LineTooLong;
    else if (error.startsWith(u"Line ") && error.contains(u" holds "))
        problem = FileProblem::Character;
    return fileAdvice(problem, path.isEmpty() ? QString() : QDir::toNativeSeparators(path),
                      {maxListFileLines, maxListFileBytes, maxListLineLength}, language);
}
} // namespace

ListPage::ListPage(const Controls &controls, const QString &defaultName, Language language,
                   Files &files, Inputs inputs, QWidget *window)
    : QObject(window), m_list(controls.area->document()), m_area(controls.area),
      m_status(controls.status), m_replace(controls.replace), m_defaultName(defaultName),
      m_texts(PageTexts::of(language)), m_files(files), m_inputs(std::move(inputs)),
      m_window(window)
{
    const QSettings settings;
    m_remembered = settings.value(fileSetting(key())).toString();
    // A long message ends in what it concludes ("nothing replaced").
    m_status->setElideMode(Qt::ElideMiddle);
    if (m_files.lastFolder.isEmpty())
        m_files.lastFolder = settings.value(lastFolderSetting).toString();
    connect(m_list.document(), &QTextDocument::modificationChanged, this,
            &ListPage::modificationChanged);
    // An undo of the clear, or new text, makes the clear's status untrue; so does an undo of the
    // line added or replaced that the status names.
    connect(m_list.document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_status->text() == m_texts.cleared
            || (m_statusSteps >= 0 && m_list.document()->availableUndoSteps() < m_statusSteps))
            showStatus(QString());
    });
    // After the drop has ended: the drop is one edit of the area, which would mark the list
    // modified again after the load, and its source waits while a question is open.
    connect(
        m_area, &ListArea::fileDropped, this, [this](const QString &path) { load(path); },
        Qt::QueuedConnection);
    connect(m_area, &ListArea::lineActivated, this, &ListPage::reopen);
    connect(m_area, &ListArea::lineMenuRequested, this, &ListPage::addLineCommands);
    connect(m_area, &ListArea::textRefused, this,
            [this](const QString &reason) { showError(reason, {}); });
    connect(controls.save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_status, &ElidedLabel::clicked, this, [this] {
        if (!m_statusLine.isNull())
            m_area->showLine(m_statusLine.block());
    });
}

QString ListPage::key() const
{
    return QFileInfo(m_defaultName).completeBaseName();
}

bool ListPage::isModified() const
{
    return m_list.document()->isModified();
}

void ListPage::append(const QString &line, bool doesNothing)
{
    QTextCursor end(m_list.document());
    end.movePosition(QTextCursor::End);
    if (const auto reason = m_area->refusal(end, end.atBlockStart() ? line : u"\r\n"_s + line)) {
        showError(*reason, {});
        return;
    }
    const QTextCursor added = m_list.append(line);
    m_inputs.unadded.settle();
    showCursor(added);
    showEditStatus((doesNothing ? m_texts.addedDoingNothing : m_texts.added).arg(m_list.count()),
                   added.block());
}

bool ListPage::save()
{
    if (m_path.isEmpty())
        return saveAs();
    const FileStamp now = FileStamp::of(m_path);
    if (now != m_stamp && !mayReplaceOwnFile(now)) {
        showStatus(m_texts.notSaved);
        return false;
    }
    return writeTo(m_path);
}

bool ListPage::saveAs()
{
    const std::optional<QString> path = chooseFile(m_files.save.get());
    return path && writeTo(*path);
}

bool ListPage::writeTo(const QString &path)
{
    for (bool withoutCopy = false;; withoutCopy = true) {
        if (runFileCommand(path, m_texts.saving.arg(QDir::toNativeSeparators(path)),
                           m_texts.notSaved, [&](const WorkProgress &progress) {
                               return m_list.save(path, progress, withoutCopy, &m_report);
                           }))
            break;
        // As a careful editor refuses to write without its backup unless it is told to.
        if (!m_report.noCopy || withoutCopy
            || !Messages::askToSaveWithoutCopy(m_window, path, m_texts.language)) {
            if (m_report.noCopy)
                showStatus(m_texts.notSaved);
            return false;
        }
    }
    showDone(path, m_texts.savedTo);
    return true;
}

// Another program changed the file, or removed it, after the list last loaded or saved it.
bool ListPage::mayReplaceOwnFile(const FileStamp &now)
{
    return Messages::askToReplaceChanged(m_window, m_path, !now.exists, m_texts.language);
}

void ListPage::load(const std::optional<QString> &dropped)
{
    if (!maySetAside())
        return;
    const std::optional<QString> path = dropped ? dropped : chooseFile(m_files.open.get());
    if (!path)
        return;
    if (!loadFrom(*path))
        return;
    showDone(*path, m_texts.loadedFrom);
}

// The list as the file holds it, with its progress; no line stays open for replace.
bool ListPage::loadFrom(const QString &path)
{
    if (!runFileCommand(
            path, m_texts.loading.arg(QDir::toNativeSeparators(path)), m_texts.notLoaded,
            [&](const WorkProgress &progress) { return m_list.load(path, progress, &m_report); }))
        return false;
    forgetLine();
    return true;
}

bool ListPage::loadCopy(const QString &path)
{
    if (!maySetAside())
        return false;
    if (!loadFrom(path))
        return false;
    m_path.clear();
    emit fileChanged();
    m_list.document()->setModified(true);
    showFileStatus(m_texts.loadedFrom, path);
    return true;
}

void ListPage::clear()
{
    m_list.clear();
    forgetLine();
    showStatus(m_texts.cleared);
}

bool ListPage::maySetAside()
{
    if (!isModified())
        return true;
    switch (Messages::askToSave(m_window, m_texts.unsavedQuestion, m_texts.language)) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool ListPage::restore(const QString &copy, const QString &file, const FileStamp &stamp)
{
    if (!maySetAside() || !loadFrom(copy))
        return false;
    m_path = file;
    m_stamp = stamp;
    emit fileChanged();
    // The file's text is not known: no undo makes the list unmodified.
    m_list.document()->setModified(true);
    showStatus(m_texts.restored.arg(linesText(m_list.count(), m_texts.language)));
    return true;
}

void ListPage::reopen(const QTextBlock &block)
{
    const QString line = block.text();
    const int number = block.blockNumber() + 1;
    if (isBlank(line)) {
        showStatus(m_texts.nothingToOpen.arg(number), block);
        return;
    }
    if (!mayReplaceInputs())
        return;
    Inputs::Filled filled = m_inputs.fill(line);
    m_inputs.unadded.settle();
    // The inputs keep a single line: a value holding a line separator is cut there.
    if (filled.cut)
        filled.problems.append(m_texts.lineBreakInValue);
    rememberLine(block);
    if (filled.problems.isEmpty()) {
        showStatus(m_texts.opened.arg(number), block);
    } else {
        const QString problems = filled.problems.join(u"; "_s);
        const QString text = m_texts.notReadWhole.arg(number).arg(problems);
        showStatus(text, block);
        // The problems give way first: the line's number is what the status is about.
        m_status->setText(text, text.lastIndexOf(problems), problems.size());
    }
    m_statusOfOpened = true;
}

bool ListPage::mayReplaceInputs()
{
    return !m_inputs.unadded.held() || Messages::askToDiscardRule(m_window, m_texts.language);
}

void ListPage::startNew()
{
    forgetLine();
    m_inputs.unadded.settle();
}

void ListPage::replaceOpened()
{
    if (m_opened.isNull())
        return;
    // The line may have been edited or deleted by hand since it was opened.
    const QTextBlock block = m_opened.block();
    if (m_opened.position() != block.position() || block.text() != m_openedText) {
        forgetLine();
        showStatus(m_texts.changedSinceOpened);
        return;
    }
    replaceLine(block);
}

// An untitled rule is numbered after the lines above it, which is its own number in the list,
// as an added rule's is.
void ListPage::replaceLine(const QTextBlock &block)
{
    const std::optional<QString> line = m_inputs.compose(block.blockNumber());
    if (!line) {
        Messages::showRefusal(m_window, needToFill());
        return;
    }
    const int number = block.blockNumber() + 1;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (const auto reason = m_area->refusal(cursor, *line)) {
        showError(*reason, {});
        return;
    }
    cursor.setPosition(block.position());
    if (block.text() != *line) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.beginEditBlock();
        cursor.insertText(*line);
        cursor.endEditBlock();
    }
    rememberLine(cursor.block());
    m_inputs.unadded.settle();
    showCursor(cursor);
    showEditStatus(m_texts.replaced.arg(number), cursor.block());
}

void ListPage::rememberLine(const QTextBlock &block)
{
    m_opened = QTextCursor(block);
    m_openedText = block.text();
    m_replace->setEnabled(true);
}

void ListPage::forgetLine()
{
    // No line is open in the inputs any more.
    if (m_statusOfOpened)
        showStatus(QString());
    m_opened = QTextCursor();
    m_openedText.clear();
    m_replace->setEnabled(false);
}

void ListPage::addLineCommands(QMenu *menu, const QTextBlock &block)
{
    menu->addSeparator();
    QAction *open
        = menu->addAction(m_texts.openLineCommand, this, [this, block] { reopen(block); });
    open->setEnabled(block.isValid() && !isBlank(block.text()));
    // The line replaced is the one opened, wherever the menu was asked for, as by the button.
    const bool opened = !m_opened.isNull();
    QAction *replace
        = menu->addAction(opened ? m_texts.replaceLineNumbered.arg(m_opened.blockNumber() + 1)
                                 : m_texts.replaceLineCommand,
                          this, &ListPage::replaceOpened);
    replace->setEnabled(opened);
}

std::optional<QString> ListPage::chooseFile(QFileDialog *dialog)
{
    // Each list proposes its own file, so that saving one list never offers the other's.
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    dialog->setWindowTitle(save ? m_texts.saveDialogTitle : m_texts.openDialogTitle);
    const QString &folder = m_files.lastFolder;
    const QString &own = m_path.isEmpty() ? m_remembered : m_path;
    if (!own.isEmpty())
        dialog->selectFile(own);
    else
        dialog->selectFile(folder.isEmpty() ? m_defaultName : QDir(folder).filePath(m_defaultName));
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog->selectedFiles().constFirst();
        if (!save)
            return path;
        const FileStamp now = FileStamp::of(path);
        const bool ownChanged
            = !m_path.isEmpty() && QFileInfo(path).absoluteFilePath() == m_path && now != m_stamp;
        if (ownChanged ? mayReplaceOwnFile(now)
                       : !now.exists || Messages::askToOverwrite(m_window, path, m_texts.language))
            return path;
        dialog->selectFile(path);
    }
}

bool ListPage::runFileCommand(
    const QString &path, const QString &working, const QString &failed,
    const std::function<std::optional<QString>(const WorkProgress &)> &command)
{
    // Shown once the work has taken a moment; window-modal, so that nothing in the window but
    // Cancel can be used meanwhile. Before it shows, input waits for the work to end.
    QProgressDialog dialog(working, m_texts.cancel, 0, 0, m_window);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(300);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    const bool readOnly = m_area->isReadOnly();
    m_area->setReadOnly(true);
    const QScopedValueRollback busy(m_working, true);
    // The list shows what it held until the work ends: a text half built, drawn again between
    // the pieces, would double the time of a load of long lines.
    m_area->viewport()->setUpdatesEnabled(false);
    const WorkProgress progress = [&](qsizetype done, qsizetype total) {
        if (total > 0) {
            dialog.setMaximum(1000);
            dialog.setValue(int(done * 1000 / total));
        }
        QCoreApplication::processEvents(dialog.isVisible() ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
        return !dialog.wasCanceled();
    };
    std::optional<QString> error;
    m_report = {};
    // An exception must not cross into Qt's event loop; it is shown like any other error.
    try {
        error = command(progress);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    m_area->setReadOnly(readOnly);
    m_area->viewport()->setUpdatesEnabled(true);
    dialog.reset();
    if (!error)
        return true;
    if (error->isEmpty()) {
        showStatus(m_texts.cancelled);
        return false;
    }
    // Asked about by the save, rather than shown as an error.
    if (m_report.noCopy)
        return false;
    showError(*error, path);
    showStatus(failed);
    return false;
}

// After a save or load: the list now stands as its file holds it, and the file is its own.
void ListPage::showDone(const QString &path, const QString &text)
{
    const QFileInfo file(path);
    m_path = file.absoluteFilePath();
    m_stamp = m_report.stamp;
    emit fileChanged();
    m_files.lastFolder = file.absolutePath();
    m_list.document()->setModified(false);
    QSettings settings;
    settings.setValue(fileSetting(key()), m_path);
    settings.setValue(lastFolderSetting, m_files.lastFolder);
    showFileStatus(text, m_path);
}

void ListPage::showFileStatus(const QString &text, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString status = text.arg(shown, linesText(m_list.count(), m_texts.language));
    showStatus(status);
    // Where the line is too long for its place, the folder gives way, not the name or the count.
    m_status->setText(status, status.indexOf(shown), shown.lastIndexOf(QDir::separator()) + 1);
}

void ListPage::showError(const QString &error, const QString &path)
{
    Messages::showError(m_window, error, adviceFor(error, path, m_texts.language));
}

void ListPage::showStatus(const QString &text)
{
    m_statusLine = QTextCursor();
    m_statusSteps = -1;
    m_statusOfOpened = false;
    m_status->unsetCursor();
    m_status->setText(text);
    m_status->setToolTip(plainToolTip(text));
}

void ListPage::showEditStatus(const QString &text, const QTextBlock &line)
{
    showStatus(text, line);
    m_statusSteps = m_list.document()->availableUndoSteps();
}

void ListPage::showStatus(const QString &text, const QTextBlock &line)
{
    showStatus(text);
    m_statusLine = QTextCursor(line);
    m_status->setCursor(Qt::PointingHandCursor);
}

void ListPage::showCursor(const QTextCursor &cursor)
{
    m_area->setTextCursor(cursor);
    m_area->ensureCursorVisible();
}
