#pragma once

#include <QIconEngine>
#include <QMap>

class QDir;

// An icon from PNG files of several sizes that decodes a file only when a size first needs it.
// QIcon::addFile() decodes every file at once, and on X11 a window copies every size its icon
// reports when it first appears, both before the first frame. So the icon reports the sizes up to
// `largestReported` only, those that window managers draw a window's own icon at; larger ones are
// drawn on request, and desktop shells take theirs from the installed icon.
class PngFilesIconEngine : public QIconEngine
{
public:
    PngFilesIconEngine(const QDir &dir, int largestReported);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    struct File
    {
        QString path;
        bool decoded;
    };

    PngFilesIconEngine(const PngFilesIconEngine &) = default;

    // The smallest file at least as large as the size, else the largest.
    QMap<int, File>::const_iterator fileFor(const QSize &size) const;
    const QIcon &decodedFor(const QSize &size);

    QMap<int, File> m_files; // by the longer side
    QList<QSize> m_reported;
    QIcon m_decoded;
};
