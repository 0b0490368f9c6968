#include "listpage.h"

#include "lists/listfile.h"
#include "messages/messages.h"
#include "rules/text.h"
#include "widgets/elidedlabel.h"
#include "widgets/filebar.h"
#include "widgets/lazyfiledialog.h"
#include "widgets/listarea.h"
#include "widgets/look.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimer>

#include <exception>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
const QString lastFolderSetting = u"files/lastFolder"_s;

QString fileSetting(const QString &key)
{
    return u"files/"_s + key;
}

// Whether the events have waited long enough to be answered between the steps of a work. Each
// answer costs the work a repaint of the progress and what the events do, while the steps come
// every few milliseconds; answered every 25 ms, the window answers as soon as a piece allows.
// The first step answers at once, so that what waited for the work to begin sees it under way.
class EventsDue
{
public:
    explicit EventsDue(qint64 every = 25) : m_every(every) { }
    bool isDue() const { return !m_since.isValid() || m_since.elapsed() >= m_every; }
    void restart() { m_since.start(); }

private:
    qint64 m_every;
    QElapsedTimer m_since;
};

// How long a work still has to go, at the pace its steps have kept since they first told how
// much there is; none until that pace is known. A step with another total begins anew: the
// load reads, compares and builds, each with its own.
class TimeLeft
{
public:
    std::optional<qint64> after(qsizetype done, qsizetype total)
    {
        if (total <= 0) {
            m_since.invalidate();
            return std::nullopt;
        }
        if (!m_since.isValid() || total != m_total || done < m_done) {
            m_since.start();
            m_done = done;
            m_total = total;
            return std::nullopt;
        }
        if (done == m_done)
            return std::nullopt;
        return m_since.elapsed() * (total - done) / (done - m_done);
    }

private:
    QElapsedTimer m_since;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
};

// A work shows its progress once it has taken this long and has at least as long to go: a load
// that is nearly done by then would only flash a window and pay for drawing it.
constexpr qint64 progressAfterMs = 300;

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
    else if (error.contains(u" is the name of a device on Windows")
             || error.contains(u"Windows takes no file name"))
        problem = FileProblem::ReservedName;
    else if (error.contains(u"It is marked read-only in its properties"))
        problem = FileProblem::ReadOnly;
    else if (!path.isEmpty() && !missingDriveOf(path).isEmpty())
        problem = FileProblem::DriveGone;
    return fileAdvice(problem, path.isEmpty() ? QString() : QDir::toNativeSeparators(path),
                      {maxListFileLines, maxListFileBytes, maxListLineLength}, language);
}
} // namespace

ListPage::ListPage(const Controls &controls, const QString &defaultName, Language language,
                   Files &files, Inputs inputs, QWidget *window)
    : QObject(window), m_list(controls.area->document()), m_area(controls.area),
      m_status(controls.status), m_replace(controls.replace), m_defaultName(defaultName),
      m_texts(PageTexts::of(language)), m_files(files), m_inputs(std::move(inputs)),
      m_window(window), m_watcher(new QFileSystemWatcher(this)),
      m_bar(new FileBar(controls.area, WatchTexts::of(language)))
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
    connect(this, &ListPage::fileChanged, this, &ListPage::watchOwnFile);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ListPage::ownFileTouched);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ListPage::ownFileTouched);
    connect(m_bar, &FileBar::reloadPressed, this, &ListPage::reloadOwnFile);
    m_window->installEventFilter(this);
}

ListPage::~ListPage()
{
    awaitRemembering();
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
    if (now != m_stamp ? !mayReplaceOwnFile(now) : !mayReplaceConverted()) {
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
    // The file as it stood when the user chose to write over it; changed by another program
    // during the save, it is asked about again.
    FileStamp expected = FileStamp::of(path);
    for (bool withoutCopy = false;;) {
        if (runFileCommand(path, m_texts.saving.arg(QDir::toNativeSeparators(path)),
                           m_texts.notSaved,
                           [&](const WorkProgress &progress) {
                               return m_list.save(path, progress, withoutCopy, &m_report,
                                                  &expected);
                           }))
            break;
        if (m_report.changed) {
            expected = FileStamp::of(path);
            if (Messages::askToReplaceChanged(m_window, path, !expected.exists,
                                              m_texts.language))
                continue;
            showStatus(m_texts.notSaved);
            return false;
        }
        // As a careful editor refuses to write without its backup unless it is told to.
        if (!m_report.noCopy || withoutCopy
            || !Messages::askToSaveWithoutCopy(m_window, path, m_texts.language)) {
            if (m_report.noCopy)
                showStatus(m_texts.notSaved);
            return false;
        }
        withoutCopy = true;
    }
    m_convertedFrom = ForeignEncoding::None;
    showDone(path, m_texts.savedTo);
    return true;
}

// The file was read in another encoding: writing it as UTF-8 changes more than its text.
bool ListPage::mayReplaceConverted()
{
    if (m_convertedFrom == ForeignEncoding::None)
        return true;
    const WatchTexts &texts = WatchTexts::of(m_texts.language);
    return Messages::askToReplaceEncoding(m_window, m_path, encodingName(m_convertedFrom),
                                          m_list.writeBOM() ? texts.utf8WithMark : texts.utf8,
                                          m_texts.language);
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
    if (m_convertedFrom != ForeignEncoding::None) {
        // Not what the file holds: its bytes are still in the other encoding.
        m_list.document()->setModified(true);
        showStatus(WatchTexts::of(m_texts.language)
                       .convertedFrom.arg(QDir::toNativeSeparators(m_path),
                                          linesText(m_list.count(), m_texts.language),
                                          encodingName(m_convertedFrom)));
    }
}

// The list as the file holds it, with its progress; no line stays open for replace.
bool ListPage::loadFrom(const QString &path)
{
    if (!loadInto(m_list, path))
        return false;
    forgetLine();
    return true;
}

bool ListPage::loadInto(ListDocument &list, const QString &path)
{
    const QString working = m_texts.loading.arg(QDir::toNativeSeparators(path));
    std::optional<QString> refused;
    if (runFileCommand(path, working, m_texts.notLoaded, [&](const WorkProgress &progress) {
            refused = list.load(path, progress, &m_report);
            return refused;
        })) {
        m_convertedFrom = ForeignEncoding::None;
        return true;
    }
    const ForeignEncoding foreign = m_report.foreign;
    if (foreign == ForeignEncoding::None || !refused)
        return false;
    const QString informative = WatchTexts::of(m_texts.language)
                                    .convertOffer.arg(QDir::toNativeSeparators(path),
                                                      encodingName(foreign), m_report.firstLine);
    if (!Messages::askToLoadConverted(m_window, *refused, informative, m_texts.language)) {
        showStatus(m_texts.notLoaded);
        return false;
    }
    if (!runFileCommand(path, working, m_texts.notLoaded, [&](const WorkProgress &progress) {
            return list.loadConverted(path, foreign, progress, &m_report);
        }))
        return false;
    m_convertedFrom = foreign;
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
    const QString &own = m_path.isEmpty() ? m_remembered : m_path;
    const QFileInfo ownFile(own);
    proposeFile(dialog, {own.isEmpty() ? QString() : ownFile.absolutePath(), m_files.lastFolder},
                own.isEmpty() ? m_defaultName : ownFile.fileName());
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog->selectedFiles().constFirst();
        if (!save)
            return path;
        const FileStamp now = FileStamp::of(path);
        const bool isOwn = !m_path.isEmpty() && QFileInfo(path).absoluteFilePath() == m_path;
        bool mayWrite = true;
        if (isOwn && now != m_stamp)
            mayWrite = mayReplaceOwnFile(now);
        else if (isOwn && m_convertedFrom != ForeignEncoding::None)
            mayWrite = mayReplaceConverted();
        else if (now.exists)
            mayWrite = Messages::askToOverwrite(m_window, path, m_texts.language);
        if (mayWrite)
            return path;
        const QFileInfo chosen(path);
        proposeFile(dialog, {chosen.absolutePath()}, chosen.fileName());
    }
}

bool ListPage::runFileCommand(
    const QString &path, const QString &working, const QString &failed,
    const std::function<std::optional<QString>(const WorkProgress &)> &command)
{
    // Made only when it is to show, window-modal, so that nothing in the window but Cancel can
    // be used meanwhile. Before it shows, input waits for the work to end.
    std::optional<QProgressDialog> dialog;
    const auto showProgress = [&] {
        dialog.emplace(working, m_texts.cancel, 0, 0, m_window);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        dialog->show();
    };
    const bool readOnly = m_area->isReadOnly();
    m_area->setReadOnly(true);
    const QScopedValueRollback busy(m_working, true);
    // The list shows what it held until the work ends: a text half built, drawn again between
    // the pieces, would double the time of a load of long lines. Its scroll bars and margin wait
    // too, as the margin lays out and checks the lines in view of each piece.
    m_area->setUpdatesEnabled(false);
    QElapsedTimer since;
    since.start();
    TimeLeft left;
    EventsDue answered;
    // The bar is drawn at once at each value: ten times a second moves it smoothly enough.
    EventsDue barMoved(100);
    const auto cancelled = [&] { return dialog && dialog->wasCanceled(); };
    bool expected = false;
    const WorkProgress progress = [&](qsizetype done, qsizetype total) {
        // Before the first line goes in (the new text goes in before the old one goes): the
        // numbers' column would widen as the lines arrive, and lay them all out again each time.
        if (m_report.blocks > 0 && !expected) {
            m_area->expectLines(m_list.document()->blockCount() + m_report.blocks);
            expected = true;
        }
        const std::optional<qint64> toGo = left.after(done, total);
        if (!answered.isDue())
            return !cancelled();
        if (!dialog && since.elapsed() >= progressAfterMs
            && (!toGo || *toGo >= progressAfterMs))
            showProgress();
        if (dialog && total > 0 && barMoved.isDue()) {
            dialog->setMaximum(1000);
            dialog->setValue(int(done * 1000 / total));
            barMoved.restart();
        }
        QCoreApplication::processEvents(dialog && dialog->isVisible()
                                            ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
        answered.restart();
        return !cancelled();
    };
    std::optional<QString> error;
    m_report = {};
    // An exception must not cross into Qt's event loop; it is shown like any other error.
    try {
        error = command(progress);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    m_area->expectLines(0);
    m_area->setReadOnly(readOnly);
    m_area->setUpdatesEnabled(true);
    dialog.reset();
    if (!error)
        return true;
    if (error->isEmpty()) {
        showStatus(m_texts.cancelled);
        return false;
    }
    // Asked about by the save or the load, rather than shown as an error.
    if (m_report.noCopy || m_report.changed || m_report.foreign != ForeignEncoding::None)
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
    rememberFile();
    showFileStatus(text, m_path);
}

void ListPage::keepSettings(QSettings &settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError)
        sayUnwritten(settings.fileName());
}

void ListPage::sayUnwritten(const QString &settingsFile)
{
    if (!std::exchange(m_files.settingsUnwritten, true))
        showNotice(settingsNotWritten(QDir::toNativeSeparators(settingsFile), m_texts.language));
}

// The settings are written durably, a wait on the disk of up to tens of milliseconds on a busy
// machine, which the list's first sight and the first keys after it need not wait for: on a thread
// of its own, one write at a time, waited for when the page goes.
void ListPage::rememberFile()
{
    awaitRemembering();
    const auto write = [this, key = key(), path = m_path, folder = m_files.lastFolder] {
        QSettings settings;
        settings.setValue(fileSetting(key), path);
        settings.setValue(lastFolderSetting, folder);
        settings.sync();
        // Said on the window's thread; dropped with the page, which waits for this write.
        if (settings.status() != QSettings::NoError)
            QMetaObject::invokeMethod(
                this, [this, file = settings.fileName()] { sayUnwritten(file); },
                Qt::QueuedConnection);
    };
    try {
        m_remembering = std::thread(write);
    } catch (const std::system_error &) {
        write(); // no thread to be had: here, then
    }
}

void ListPage::awaitRemembering()
{
    if (m_remembering.joinable())
        m_remembering.join();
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

// The watch of the list's own file. The folder is watched too: a file replaced by a rename loses
// its own watch, and a file that comes back is seen only there.
void ListPage::watchOwnFile()
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    const bool sameFile = m_path == m_watchedPath;
    m_watchedPath = m_path;
    m_told = m_stamp;
    if (!sameFile || m_bar->news() != FileBar::News::OpenElsewhere)
        m_bar->hide();
    m_files.openFiles->hold(key(), m_path);
    if (m_path.isEmpty())
        return;
    m_watcher->addPath(QFileInfo(m_path).absolutePath());
    if (QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    if (!sameFile && m_files.openFiles->heldElsewhere(m_path))
        m_bar->say(FileBar::News::OpenElsewhere, m_path);
}

void ListPage::ownFileTouched()
{
    if (m_path.isEmpty())
        return;
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    // The list's own load or save is seen once it has taken the file's stamp.
    if (m_working) {
        QTimer::singleShot(100, this, &ListPage::ownFileTouched);
        return;
    }
    // Said once the user looks: an inactive window is told when it is activated.
    if (m_window->isActiveWindow())
        checkOwnFile();
}

void ListPage::checkOwnFile()
{
    if (m_path.isEmpty() || m_working)
        return;
    const FileStamp now = FileStamp::of(m_path);
    if (now == m_stamp || now == m_told)
        return;
    m_told = now;
    m_bar->say(now.exists ? FileBar::News::Changed : FileBar::News::Removed, m_path);
}

bool ListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ActivationChange
        && m_window->isActiveWindow())
        checkOwnFile();
    return QObject::eventFilter(watched, event);
}

// Never without the user's word: the bar's Reload, and over unsaved work its question too.
void ListPage::reloadOwnFile()
{
    if (isModified() && !Messages::askToReload(m_window, m_path, m_texts.language)) {
        m_bar->say(FileBar::News::Changed, m_path);
        return;
    }
    QTextDocument fresh;
    fresh.setUndoRedoEnabled(false);
    ListDocument list(&fresh);
    const QString path = m_path;
    if (!loadInto(list, path))
        return;
    takeText(fresh);
    forgetLine();
    const bool converted = m_convertedFrom != ForeignEncoding::None;
    showDone(path, WatchTexts::of(m_texts.language).reloaded);
    m_list.document()->setModified(converted);
}

void ListPage::takeText(const QTextDocument &from)
{
    const QString text = from.toRawText();
    if (text == m_list.document()->toRawText())
        return;
    QTextCursor cursor(m_list.document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}
