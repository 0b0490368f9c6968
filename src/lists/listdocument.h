#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTextCursor>

#include <optional>

#include "lists/filestamp.h"
#include "lists/listfile.h"

class QTextDocument;

// What a load or a save learned of the file beside its error: the stamp of the bytes read or
// written, whether a save was refused only because no copy of the old bytes could be kept, and
// for a load refused as not UTF-8, the encoding its bytes were recognised in with their first
// line as it reads in that encoding.
struct FileReport
{
    FileStamp stamp;
    bool noCopy = false;
    ForeignEncoding foreign = ForeignEncoding::None;
    QString firstLine;
    bool changed = false; // another program changed the file, or replaced it, during the save
    qsizetype blocks = 0; // the document's blocks once the file is in, set before it goes in
};

// One list of lines: the document of a text area, which stays the only store of the text, and the
// rules by which it is counted, appended to, cleared, loaded and saved. Lines are separated by
// CR LF in the text; the document itself holds one block per line.
class ListDocument
{
public:
    // The document belongs to the text area that shows it.
    explicit ListDocument(QTextDocument *document);

    QTextDocument *document() const { return m_document; }

    bool writeBOM() const { return m_writeBOM; }
    void setWriteBOM(bool writeBOM) { m_writeBOM = writeBOM; }

    // The whole text, lines separated by CR LF, every character as the document holds it.
    QString text() const;

    // Lines of the text, not counting an empty last one.
    qsizetype count() const;

    // Adds the line as a new last line; gives a cursor that stands after the inserted text.
    QTextCursor append(const QString &line);

    // Empties the text as one step of the document's undo history.
    void clear();

    // Each gives the error message when it fails; the document is then unchanged (but for a
    // load that runs out of memory after all while it builds the document: then it is empty).
    // With a progress, each is told how far it has come between its steps, often enough for
    // the caller to answer events meanwhile; it reads and checks the file on a thread of its
    // own. Cancelled, each gives an empty message: a load leaves the document's text as it was
    // (its undo history is gone once the document was touched), a save leaves the file as it was.
    // A save that would have to write over the file with no copy of its old bytes refuses,
    // unless it is told to go on without one. Where the file is not as `expected` says (by
    // default, as it was when the save began) once the new bytes are about to take its place,
    // the save writes nothing and says so in the report.
    [[nodiscard]] std::optional<QString> load(const QString &path,
                                              const WorkProgress &progress = {},
                                              FileReport *report = nullptr);
    // The same from a file in an encoding that recogniseEncoding() found in it and the user
    // agreed to: its text converted to UTF-8 and taken as from a list file. Refused as not UTF-8
    // where the file no longer holds text in that encoding.
    [[nodiscard]] std::optional<QString> loadConverted(const QString &path,
                                                       ForeignEncoding encoding,
                                                       const WorkProgress &progress = {},
                                                       FileReport *report = nullptr);
    [[nodiscard]] std::optional<QString> save(const QString &path,
                                              const WorkProgress &progress = {},
                                              bool withoutCopy = false,
                                              FileReport *report = nullptr,
                                              const FileStamp *expected = nullptr) const;

private:
    enum class Built { Whole, OutOfMemory, Cancelled };
    // Both take the file's bytes, which the document's text replaces as it is built.
    std::optional<QString> loadText(QByteArray &bytes, const ListTextSurvey &survey,
                                    const WorkProgress &progress, FileReport *report);
    Built replaceText(QByteArray &bytes, qsizetype begin, const WorkProgress &progress);
    std::optional<bool> holds(QByteArrayView text, const ListTextSurvey &survey,
                              const WorkProgress &progress) const;

    QTextDocument *m_document;
    bool m_writeBOM = true;
};
