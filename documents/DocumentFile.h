#pragma once

#include <QString>

// Reading and writing document files. Pure functions of the file system; any
// thread, one call per file at a time.

// Why a document could not be read or written.
enum class DocumentError {
    None,
    CannotOpen, // missing, no permission, a folder, a device
    TooLarge, // larger than a learner's document can sensibly be
    BrokenRtf, // starts like RTF but is cut short, or holds binary data instead of text
    NotText, // binary data, or a Write document with pictures or objects
    CannotWrite, // no permission, no such folder, a folder of that name, disk full
};

struct DocumentRead
{
    DocumentError error = DocumentError::None;
    QString text; // the document's text, line breaks as CR LF
    qint64 sizeBytes = 0; // the file's length
};

// The largest document the program opens.
constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;

// Reads an RTF, Write or plain-text document (see Rtf::toText,
// PlainText::decode, PlainText::decodeWrite), whatever its name.
DocumentRead readDocument(const QString &path);

// Writes text as an RTF document (Rtf::fromText) through SafeFile: an
// existing file is replaced only once the whole new document is on disk, and
// keeps its group and mode, made writable by its owner (a read-only lesson can
// be saved over). On failure the old file is untouched; detail, when given,
// receives the system's description.
DocumentError writeDocument(const QString &path, const QString &text, QString *detail = nullptr);

// What the learner is told when a document cannot be read or written.
QString documentErrorMessage(DocumentError error, const QString &path, const QString &detail = QString());
