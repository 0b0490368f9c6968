#include "listpage.h"

#include "messages/messages.h"
#include "rules/text.h"
#include "widgets/lazyfiledialog.h"
#include "widgets/listarea.h"
#include "widgets/look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

#include <exception>

using namespace Qt::StringLiterals;

ListPage::ListPage(const Controls &controls, const QString &defaultName, Language language,
                   Files &files, Inputs inputs, QWidget *window)
    : QObject(window), m_list(controls.area->document()), m_area(controls.area),
      m_status(controls.status), m_replace(controls.replace), m_defaultName(defaultName),
      m_texts(PageTexts::of(language)), m_files(files), m_inputs(std::move(inputs)),
      m_window(window)
{
    connect(m_list.document(), &QTextDocument::modificationChanged, this,
            &ListPage::modificationChanged);
    connect(m_area, &ListArea::fileDropped, this, [this](const QString &path) { load(path); });
    connect(m_area, &ListArea::lineActivated, this, &ListPage::reopen);
    connect(m_area, &ListArea::lineMenuRequested, this, &ListPage::addLineCommands);
    connect(m_area, &ListArea::textRefused, this,
            [this](const QString &reason) { Messages::showError(m_window, reason); });
}

bool ListPage::isModified() const
{
    return m_list.document()->isModified();
}

void ListPage::append(const QString &line)
{
    QTextCursor end(m_list.document());
    end.movePosition(QTextCursor::End);
    if (const auto reason = m_area->refusal(end, end.atBlockStart() ? line : u"\r\n"_s + line)) {
        Messages::showError(m_window, *reason);
        return;
    }
    showCursor(m_list.append(line));
    showStatus(m_texts.added.arg(m_list.count()));
}

bool ListPage::saveAs()
{
    const std::optional<QString> path = chooseFile(m_files.save.get());
    if (!path)
        return false;
    if (!runFileCommand(m_texts.saving.arg(QDir::toNativeSeparators(*path)), m_texts.notSaved,
                        [&](const WorkProgress &progress) { return m_list.save(*path, progress); }))
        return false;
    showDone(*path, m_texts.savedTo);
    return true;
}

void ListPage::load(const std::optional<QString> &dropped)
{
    if (!maySetAside())
        return;
    const std::optional<QString> path = dropped ? dropped : chooseFile(m_files.open.get());
    if (!path)
        return;
    if (!runFileCommand(m_texts.loading.arg(QDir::toNativeSeparators(*path)), m_texts.notLoaded,
                        [&](const WorkProgress &progress) { return m_list.load(*path, progress); }))
        return;
    forgetLine();
    showDone(*path, m_texts.loadedFrom);
}

void ListPage::clear()
{
    m_list.clear();
    m_list.document()->setModified(false);
    forgetLine();
    showStatus(m_texts.cleared);
}

bool ListPage::maySetAside()
{
    if (!isModified())
        return true;
    switch (Messages::askToSave(m_window, m_texts.unsavedQuestion, m_texts.language)) {
    case QMessageBox::Save:
        return saveAs();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void ListPage::reopen(const QTextBlock &block)
{
    const QString line = block.text();
    const int number = block.blockNumber() + 1;
    if (isBlank(line)) {
        showStatus(m_texts.nothingToOpen.arg(number));
        return;
    }
    Inputs::Filled filled = m_inputs.fill(line);
    // The inputs keep a single line: a value holding a line separator is cut there.
    if (filled.cut)
        filled.problems.append(m_texts.lineBreakInValue);
    rememberLine(block);
    if (filled.problems.isEmpty())
        showStatus(m_texts.opened.arg(number));
    else
        showStatus(m_texts.notReadWhole.arg(number).arg(filled.problems.join(u"; "_s)));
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
        Messages::showError(m_window, *reason);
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
    showCursor(cursor);
    showStatus(m_texts.replaced.arg(number));
}

void ListPage::rememberLine(const QTextBlock &block)
{
    m_opened = QTextCursor(block);
    m_openedText = block.text();
    m_replace->setEnabled(true);
}

void ListPage::forgetLine()
{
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
    QAction *replace
        = menu->addAction(m_texts.replaceLineCommand, this, [this, block] { replaceLine(block); });
    replace->setEnabled(block.isValid());
}

std::optional<QString> ListPage::chooseFile(QFileDialog *dialog)
{
    // Each list proposes its own file, so that saving one list never offers the other's.
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    const QString &folder = m_files.lastFolder;
    if (!m_path.isEmpty())
        dialog->selectFile(m_path);
    else if (!folder.isEmpty())
        dialog->selectFile(save ? QDir(folder).filePath(m_defaultName) : folder);
    else
        dialog->selectFile(save ? m_defaultName : QString());
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog->selectedFiles().constFirst();
        if (!save || !QFileInfo::exists(path)
            || Messages::askToOverwrite(m_window, path, m_texts.language))
            return path;
        dialog->selectFile(path);
    }
}

bool ListPage::runFileCommand(
    const QString &working, const QString &failed,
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
    // An exception must not cross into Qt's event loop; it is shown like any other error.
    try {
        error = command(progress);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    m_area->setReadOnly(readOnly);
    dialog.reset();
    if (!error)
        return true;
    if (error->isEmpty()) {
        showStatus(m_texts.cancelled);
        return false;
    }
    Messages::showError(m_window, *error);
    showStatus(failed);
    return false;
}

// After a save or load: the list now stands as its file holds it, and the file is its own.
void ListPage::showDone(const QString &path, const QString &text)
{
    const QFileInfo file(path);
    m_path = file.absoluteFilePath();
    m_files.lastFolder = file.absolutePath();
    m_list.document()->setModified(false);
    showStatus(
        text.arg(QDir::toNativeSeparators(m_path), linesText(m_list.count(), m_texts.language)));
}

void ListPage::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setToolTip(plainToolTip(text));
}

void ListPage::showCursor(const QTextCursor &cursor)
{
    m_area->setTextCursor(cursor);
    m_area->ensureCursorVisible();
}
