#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The program's RTF reader and writer. Documents are plain text to the
// program: the reader keeps a document's text and drops its formatting, the
// writer wraps text in the smallest RTF that other word processors open.
// Pure functions; any thread.
namespace Rtf {

// True when data starts like an RTF document ("{\rtf").
bool looksLikeRtf(QByteArrayView data);

// The text of an RTF document, line breaks as CR LF. Reads groups, control
// words and symbols, bytes as \'xx in the code page of the document
// (\ansicpg) or of the current font's character set, \uN characters with the
// \ucN fallback skipped, \binN data; skips font and colour tables, style
// sheets, document information, pictures, field instructions (a field keeps
// its result) and every \* group. \par, \line, \sect, \page and \row end a
// line; \tab and \cell give a tab; control characters are dropped. Nothing when data is not a whole RTF
// document (it does not start with "{\rtf", or it ends inside a group), or
// when it is damaged: more than one in fifty characters of its text (and at
// least eight) are control characters, unassigned ones or bytes that do not
// decode (binary data behind an RTF header).
std::optional<QString> toText(QByteArrayView data);

// An RTF document holding text: code page 936, a font table with 宋体,
// Chinese as \'xx bytes in that code page, \uN for characters it lacks, \par
// for each line break (CR LF, or a lone CR or LF), \tab for tabs, and no other
// formatting. Control characters other than tab and line breaks are not
// written. toText(fromText(t)) gives t back with its line breaks as CR LF.
QByteArray fromText(const QString &text);

} // namespace Rtf
