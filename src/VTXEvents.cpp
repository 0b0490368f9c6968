#include "main.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QMap>
#include <QPainter>

#include <iterator>

namespace {
// An icon from PNG files of several sizes that decodes a file only when a size first needs it.
// QIcon::addFile() decodes every file at once, and on X11 a window copies every size its icon
// reports when it first appears, both before the first frame. So the icon reports the sizes up to
// `largestReported` only, those that window managers draw a window's own icon at; larger ones are
// drawn on request, and desktop shells take theirs from the installed icon.
class PngFilesIconEngine : public QIconEngine
{
public:
    PngFilesIconEngine(const QDir &dir, int largestReported)
    {
        for (const QString &name : dir.entryList(QDir::Files)) {
            const QString path = dir.filePath(name);
            // Reads the file's header only.
            const QSize size = QImageReader(path).size();
            if (size.isEmpty())
                continue;
            m_files.insert(qMax(size.width(), size.height()), {path, false});
            if (qMax(size.width(), size.height()) <= largestReported)
                m_reported.append(size);
        }
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Qt's own engine scales, derives the disabled and selected looks and caches.
        return decodedFor(size).pixmap(size, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize size = rect.size() * painter->device()->devicePixelRatio();
        decodedFor(size).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const auto file = fileFor(size);
        if (file == m_files.cend())
            return {};
        QSize actual(file.key(), file.key());
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_reported; }

    bool isNull() override { return m_files.isEmpty(); }

    QIconEngine *clone() const override { return new PngFilesIconEngine(*this); }

    QString key() const override { return QStringLiteral("PngFilesIconEngine"); }

private:
    struct File
    {
        QString path;
        bool decoded;
    };

    PngFilesIconEngine(const PngFilesIconEngine &) = default;

    // The smallest file at least as large as the size, else the largest.
    QMap<int, File>::const_iterator fileFor(const QSize &size) const
    {
        if (m_files.isEmpty())
            return m_files.cend();
        const auto file = m_files.lowerBound(qMax(size.width(), size.height()));
        return file == m_files.cend() ? std::prev(file) : file;
    }

    const QIcon &decodedFor(const QSize &size)
    {
        const auto found = fileFor(size);
        if (found != m_files.cend() && !found->decoded) {
            File &file = m_files[found.key()];
            m_decoded.addFile(file.path);
            file.decoded = true;
        }
        return m_decoded;
    }

    QMap<int, File> m_files; // by the longer side
    QList<QSize> m_reported;
    QIcon m_decoded;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Title bars, task bars and window switchers draw a window's icon at 16 to 64 pixels.
    const int largestWindowIcon = 64;
    QApplication::setWindowIcon(
        QIcon(new PngFilesIconEngine(QDir(QStringLiteral(":/icons")), largestWindowIcon)));
    // The desktop file name lets a Wayland compositor find the same icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vtxevents"));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
