/*
 * Serves an icon from a folder of image files, keyed by each file's longer side, and decodes a
 * file into the inner QIcon only the first time a requested size maps to it. The constructor reads
 * only headers and records which sizes to report. `fileFor` picks the file for a size,
 * `decodedFor` adds it to `m_decoded` once and marks it, and `pixmap` and `paint` hand the drawing
 * to that QIcon. Sizes above the limit are never reported, but are still drawn when asked for.
 */
#include "pngiconengine.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <iterator>

PngFilesIconEngine::PngFilesIconEngine(const QDir &dir, int largestReported)
{
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QString path = dir.filePath(name);
        // Reads the file's header only.
        const QSize size = QImageReader(path).size();
        if (size.isEmpty())
            continue;
        // Keyed by the longer side, so 48x32 is stored under 48. QMap::insert replaces on an equal
        // key, so of two files with the same longer side only the later one listed is kept.
        m_files.insert(qMax(size.width(), size.height()), {path, false});
        if (qMax(size.width(), size.height()) <= largestReported)
            m_reported.append(size);
    }
}

QPixmap PngFilesIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Qt's own engine scales, derives the disabled and selected looks and caches.
    return decodedFor(size).pixmap(size, mode, state);
}

void PngFilesIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    // The rect is in device-independent pixels. A 32x32 rect at ratio 2 asks for 64x64, so the 64
    // file is chosen rather than a scaled 32.
    const QSize size = rect.size() * painter->device()->devicePixelRatio();
    decodedFor(size).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize PngFilesIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const auto file = fileFor(size);
    if (file == m_files.cend())
        return {};
    QSize actual(file.key(), file.key());
    // The size is only ever shrunk to fit. With files {16, 64}, a request for 48 maps to 64 and
    // reports 48x48. With files {16, 32}, it maps to 32 and reports 32x32.
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> PngFilesIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return m_reported;
}

bool PngFilesIconEngine::isNull()
{
    return m_files.isEmpty();
}

QIconEngine *PngFilesIconEngine::clone() const
{
    return new PngFilesIconEngine(*this);
}

QString PngFilesIconEngine::key() const
{
    return QStringLiteral("PngFilesIconEngine");
}

QMap<int, PngFilesIconEngine::File>::const_iterator
PngFilesIconEngine::fileFor(const QSize &size) const
{
    if (m_files.isEmpty())
        return m_files.cend();
    const auto file = m_files.lowerBound(qMax(size.width(), size.height()));
    // lowerBound gives the first key at least the size. Past the end, every file is smaller, so
    // the previous one is the largest. With keys {16, 32, 256}, 40 gives 256 and 300 gives 256.
    return file == m_files.cend() ? std::prev(file) : file;
}

const QIcon &PngFilesIconEngine::decodedFor(const QSize &size)
{
    const auto found = fileFor(size);
    if (found != m_files.cend() && !found->decoded) {
        // `found` is a const iterator, so the entry is reached again by key to mark it. The key
        // exists, so operator[] inserts nothing.
        File &file = m_files[found.key()];
        m_decoded.addFile(file.path);
        file.decoded = true;
    }
    // QIcon chooses among every file added so far, so a size may be drawn from an earlier decoded
    // file as well as the one just added.
    return m_decoded;
}
