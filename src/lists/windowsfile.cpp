#include "lists/windowsfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include <io.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace windowsFile {
namespace {
const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// The path in the form that takes no notice of MAX_PATH: "\\?\C:\..." or "\\?\UNC\server\...".
// Qt's own file calls make it; the calls here must too, or a list at a long path that Qt reads
// could not be told apart from one that changed, nor written. The form is taken as it stands, so
// it is made from a clean absolute path.
QString native(const QString &path)
{
    const QString clean = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (clean.startsWith(u"\\\\?\\") || clean.startsWith(u"\\\\.\\"))
        return clean;
    if (clean.startsWith(u"\\\\"))
        return u"\\\\?\\UNC\\"_s + clean.mid(2);
    return u"\\\\?\\"_s + clean;
}

// FILETIME counts 100 ns since 1601.
qint64 nanoseconds(LARGE_INTEGER time)
{
    constexpr qint64 from1601To1970 = 116444736000000000LL;
    return time.QuadPart == 0 ? 0 : (time.QuadPart - from1601To1970) * 100;
}

std::optional<Info> infoOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION about;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(handle, &about)
        || !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof(times)))
        return std::nullopt;
    Info info;
    info.folder = about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    info.readOnly = about.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    info.regular = !info.folder && GetFileType(handle) == FILE_TYPE_DISK
        && !(about.dwFileAttributes & FILE_ATTRIBUTE_DEVICE);
    info.volume = about.dwVolumeSerialNumber;
    info.index = (quint64(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
    info.size = qint64((quint64(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
    info.links = about.nNumberOfLinks;
    info.modified = nanoseconds(times.LastWriteTime);
    info.changed = nanoseconds(times.ChangeTime);
    info.born = nanoseconds(times.CreationTime);
    return info;
}
} // namespace

QString errorText(quint32 code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString result = length ? QString::fromWCharArray(text, int(length)).trimmed()
                            : u"Windows error %1"_s.arg(code);
    LocalFree(text);
    return result;
}

QString lastErrorText()
{
    return errorText(GetLastError());
}

std::optional<QString> nameRefusal(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"<>:\"|?*").contains(c))
            return u"Windows takes no file name with the character \"%1\" in it"_s.arg(
                c.unicode() < 32 ? u"U+%1"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0')) : QString(c));
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return u"Windows takes no file name that ends in a dot or a blank"_s;
    // A device's name stays the device's with any extension after it, and with blanks before
    // the extension: "nul.txt" and "COM1 .log" are devices too.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const std::array devices {u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s, u"CONIN$"_s,
                                     u"CONOUT$"_s};
    bool device = std::find(devices.begin(), devices.end(), stem) != devices.end();
    if (stem.size() == 4 && (stem.startsWith(u"COM"_s) || stem.startsWith(u"LPT"_s))) {
        const QChar n = stem.back();
        device = (n >= u'1' && n <= u'9') || n == u'\u00B9' || n == u'\u00B2' || n == u'\u00B3';
    }
    if (device)
        return u"\"%1\" is the name of a device on Windows, not of a file"_s.arg(stem);
    return std::nullopt;
}

std::optional<Info> infoOf(const QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return infoOfHandle(handle);
}

std::optional<Info> infoOf(const QString &path)
{
    // Asking for no right to read or write, and sharing everything: no other program's hold on
    // the file stops it, and the open sets nothing going.
    HANDLE handle = CreateFileW(wide(native(path)), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<Info> info = infoOfHandle(handle);
    CloseHandle(handle);
    return info;
}

bool flushToDisk(QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

bool replaceFile(const QString &target, const QString &replacement, QString *reason)
{
    const QString name = native(target);
    const DWORD attributes = GetFileAttributesW(wide(name));
    if (!ReplaceFileW(wide(name), wide(native(replacement)), nullptr,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        *reason = lastErrorText();
        return false;
    }
    // Windows keeps them in the replace; Wine does not.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = GetFileAttributesW(wide(name));
    if (attributes != INVALID_FILE_ATTRIBUTES && now != INVALID_FILE_ATTRIBUTES
        && (now & kept) != (attributes & kept))
        SetFileAttributesW(wide(name), (now & ~kept) | (attributes & kept));
    return true;
}

std::optional<QString> holdRefusal(const QString &path)
{
    // As the replace and the rewrite would open it, changing nothing.
    HANDLE handle = CreateFileW(wide(native(path)), GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return errorText(error);
        return std::nullopt;
    }
    // A range that another program has locked (LockFileEx) opens, and takes a replace, while
    // that program goes on reading and writing the old file through its own lock: a lock of every
    // byte, let go at once, tells whether any is held.
    OVERLAPPED everything {};
    const bool free = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                 MAXDWORD, MAXDWORD, &everything);
    const DWORD error = free ? ERROR_SUCCESS : GetLastError();
    if (free)
        UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &everything);
    CloseHandle(handle);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return errorText(ERROR_LOCK_VIOLATION);
    return std::nullopt;
}

bool moveDurably(const QString &from, const QString &to, bool replace, QString *reason)
{
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(wide(native(from)), wide(native(to)), flags))
        return true;
    *reason = lastErrorText();
    return false;
}

bool setHidden(const QString &path)
{
    const QString name = native(path);
    const DWORD attributes = GetFileAttributesW(wide(name));
    return attributes != INVALID_FILE_ATTRIBUTES
        && SetFileAttributesW(wide(name), attributes | FILE_ATTRIBUTE_HIDDEN);
}

} // namespace windowsFile
