#include "session/startup.h"

#include "listpage.h"
#include "messages/messages.h"
#include "session/recovery.h"
#include "session/windowplaces.h"
#include "widgets/firstframe.h"
#include "widgets/screenfit.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString geometrySetting = u"window/geometry"_s;
const QString frameSetting = u"window/frame"_s;
} // namespace

Startup::Startup(QWidget *window, ListPage *events, ListPage *apps,
                 std::function<void(const ListPage *)> bringToFront)
    : QObject(window), m_window(window), m_events(events), m_apps(apps),
      m_bringToFront(std::move(bringToFront))
{
    m_recovery = new Recovery(Recovery::defaultFolder(), this);
    for (ListPage *page : {m_events, m_apps})
        m_recovery->watch(page->key(), &page->list(), [page] {
            return page->isWorking()
                ? std::nullopt
                : std::optional(Recovery::Origin {page->path(), page->stamp().toString()});
        });
    connect(m_recovery, &Recovery::held, this, &Startup::dropHeldCopies);
    for (ListPage *page : {m_events, m_apps})
        connect(page, &ListPage::modificationChanged, this, [this, page] {
            if (!page->isModified())
                dropHeldCopies(page->key());
        });
    connect(m_recovery, &Recovery::failed, this, [this](const QString &folder, bool refused) {
        const QString native = QDir::toNativeSeparators(folder);
        m_events->showNotice(refused ? stateFolderRefused(native, Language::Russian)
                                     : recoveryNotWritten(native, Language::Russian));
    });
    connect(m_recovery, &Recovery::quarantined, this,
            [this](const QString &state, const QString &quarantine) {
                m_events->showNotice(stateQuarantined(QDir::toNativeSeparators(state),
                                                      QDir::toNativeSeparators(quarantine),
                                                      Language::Russian));
            });
    connect(m_recovery, &Recovery::discarded, this, [this](const QString &path) {
        m_events->showNotice(recoveryTooLarge(QDir::toNativeSeparators(path), Language::Russian));
    });
    restorePlaces();
    // What earlier runs left is offered first: the files named may be the same lists.
    afterFirstFrame(window, [this] {
        offerOldCopies();
        restoreUnsaved();
        openFiles(std::exchange(m_filesAtStart, {}));
    });
}

void Startup::openOnceShown(const QStringList &paths)
{
    m_filesAtStart = paths;
}

void Startup::offerOldCopies()
{
    if (!m_leftOver)
        m_leftOver = m_recovery->leftOver();
    const QList<Recovery::Left> &left = *m_leftOver;
    // Copies beside the files are found without their records too: the lists' files of the
    // last run and those named on the command line.
    QStringList files = m_filesAtStart;
    for (const ListPage *page : {m_events, m_apps}) {
        for (const QString &file : {page->path(), page->remembered()}) {
            if (!file.isEmpty())
                files.append(file);
        }
    }
    for (const OldCopy &copy : findOldCopies(files)) {
        // The new text of a save killed before it took the file's place is offered below too,
        // where the unsaved work of its run holds it.
        if (copy.newText && std::any_of(left.cbegin(), left.cend(), [&](const Recovery::Left &l) {
                return sameText(copy.copy, l.text);
            })) {
            discardOldCopy(copy);
            continue;
        }
        ListPage *page = pageForFile(copy.file);
        if (Messages::askToOpenOldCopy(m_window, copy.copy, copy.file, copy.newText,
                                       page->texts().language)
            && page->loadCopy(copy.copy)) {
            m_bringToFront(page);
            // The copy is the only whole one of its text until another is on the disk.
            m_heldCopies[page->key()].append(copy);
            if (m_recovery->writeNow())
                dropHeldCopies(page->key());
        }
    }
}

void Startup::dropHeldCopies(const QString &key)
{
    const auto held = m_heldCopies.find(key);
    if (held == m_heldCopies.end())
        return;
    for (const OldCopy &copy : std::as_const(held->second))
        discardOldCopy(copy);
    m_heldCopies.erase(held);
}

void Startup::restoreUnsaved()
{
    QList<Recovery::Left> leftOver = m_leftOver ? *std::exchange(m_leftOver, std::nullopt)
                                                : m_recovery->leftOver();
    // In the order of the pages.
    std::stable_sort(leftOver.begin(), leftOver.end(), [this](const auto &a, const auto &b) {
        return a.key == m_events->key() && b.key != a.key;
    });
    for (const Recovery::Left &left : std::as_const(leftOver)) {
        ListPage *page = left.key == m_apps->key() ? m_apps : m_events;
        const PageTexts &texts = page->texts();
        const QString file = left.origin.file.isEmpty()
            ? texts.recoveryNoFile
            : texts.recoveryFile.arg(QDir::toNativeSeparators(left.origin.file));
        const QString question
            = texts.restoreQuestion.arg(left.written.toString(u"yyyy-MM-dd HH:mm"_s),
                                        linesText(left.lines, texts.language), file);
        const bool restoring = Messages::askToRestore(m_window, question, texts.language);
        if (restoring) {
            m_bringToFront(page);
            const FileStamp stamp = FileStamp::fromString(left.origin.stamp).value_or(FileStamp {});
            // A copy that cannot be read stays for the next start.
            if (!page->restore(left.text, left.origin.file, stamp))
                continue;
        }
        // Restored, the text is this run's own before the copy goes; where it cannot be written,
        // the copy stays for the next start.
        if (!restoring || m_recovery->writeNow())
            m_recovery->release(left);
    }
}

void Startup::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        ListPage *page = pageForFile(path);
        m_bringToFront(page);
        page->load(path);
    }
}

// A file named apps.txt, in any case, is a launcher list; any other an events list.
ListPage *Startup::pageForFile(const QString &path) const
{
    const bool apps = QFileInfo(path).fileName().compare(u"apps.txt"_s, Qt::CaseInsensitive) == 0;
    return apps ? m_apps : m_events;
}

void Startup::restorePlaces()
{
    const QSettings settings;
    const QByteArray geometry = settings.value(geometrySetting).toByteArray();
    if (!geometry.isEmpty() && fitsScreen(settings.value(frameSetting).toRect()))
        m_window->restoreGeometry(geometry);
    (new WindowPlaces(m_window))->placeApart();
}

void Startup::keepPlaces()
{
    QSettings settings;
    settings.setValue(geometrySetting, m_window->saveGeometry());
    // The frame of the window as it is when neither maximised nor full screen.
    const QRect frame = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    settings.setValue(frameSetting, m_window->normalGeometry().marginsAdded(margins));
    m_events->keepSettings(settings);
}

void Startup::endRun()
{
    m_recovery->endRun();
}
