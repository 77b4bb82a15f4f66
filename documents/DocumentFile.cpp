/*
 * Reads RTF, Write and plain-text files into one form of text, and writes text back as RTF.
 * readDocument tests the file's kind and size before loading it, then chooses a decoder from the
 * content: RTF first, Write next, plain text for the rest. Failures travel as a DocumentError,
 * which documentErrorMessage turns into words for the learner.
 */
#include "documents/DocumentFile.h"

#include "base/SafeFile.h"
#include "base/TextArea.h"
#include "documents/Log.h"
#include "documents/PlainText.h"
#include "documents/Rtf.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

DocumentRead readDocument(const QString &path)
{
    DocumentRead result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.error = DocumentError::CannotOpen;
        return result;
    }
    // Checked before reading, so an oversized file is not loaded into memory. A file of exactly
    // 67,108,864 bytes still passes.
    if (info.size() > MaxDocumentBytes) {
        result.error = DocumentError::TooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDocuments) << "cannot open" << path << ":" << file.errorString();
        result.error = DocumentError::CannotOpen;
        return result;
    }
    const QByteArray data = file.readAll();
    // readAll returns whatever it got before a failure, so without this test a partly read file
    // would pass as a whole document.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcDocuments) << "cannot read" << path << ":" << file.errorString();
        result.error = DocumentError::CannotOpen;
        return result;
    }
    result.sizeBytes = data.size();
    std::optional<QString> text;
    if (Rtf::looksLikeRtf(data)) {
        text = Rtf::toText(data);
        if (!text) {
            // Returning here keeps damaged RTF apart from the other two decoders, whose empty
            // result is reported below as NotText.
            result.error = DocumentError::BrokenRtf;
            return result;
        }
    } else if (PlainText::looksLikeWrite(data)) {
        text = PlainText::decodeWrite(data);
    } else {
        text = PlainText::decode(data);
    }
    if (!text) {
        result.error = DocumentError::NotText;
        return result;
    }
    // Line breaks are made uniform here, once for all three decoders.
    result.text = toCrLf(*text);
    return result;
}

DocumentError writeDocument(const QString &path, const QString &text, QString *detail)
{
    // A folder is refused before any RTF is built or SafeFile is called.
    if (QFileInfo(path).isDir()) {
        if (detail)
            *detail = QStringLiteral("Is a directory");
        return DocumentError::CannotWrite;
    }
    // The old document is replaced only once the new one is wholly on disk.
    if (!SafeFile::writeAll(path, Rtf::fromText(text), detail))
        return DocumentError::CannotWrite;
    return DocumentError::None;
}

QString documentErrorMessage(DocumentError error, const QString &path, const QString &detail)
{
    const QString where = QDir::toNativeSeparators(path);
    switch (error) {
    case DocumentError::None: return {};
    case DocumentError::CannotOpen: return QStringLiteral("无法打开文件(Cannot open the file)：\n%1").arg(where);
    case DocumentError::TooLarge: return QStringLiteral("文件太大，无法打开(The file is too large)：\n%1").arg(where);
    case DocumentError::BrokenRtf:
        return QStringLiteral("文件已损坏，无法读取(The document is damaged)：\n%1").arg(where);
    case DocumentError::NotText: return QStringLiteral("不是文本文件，无法读取(Not a text document)：\n%1").arg(where);
    case DocumentError::CannotWrite: {
        QString message = QStringLiteral("文件没有保存(The file was not saved)：\n%1").arg(where);
        // Only a failed write adds the system's description, on a line of its own; the other
        // messages ignore detail.
        if (!detail.isEmpty())
            message += QStringLiteral("\n") + detail;
        return message;
    }
    }
    return {};
}
