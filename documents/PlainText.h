#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reading documents that are not RTF. Pure functions; any thread.
namespace PlainText {

// The text of a plain-text document: UTF-8 with or without its byte order
// mark (a text cut off inside its last character is still UTF-8, the cut
// character replaced by U+FFFD), UTF-16 (little or big end first) with its
// mark, or without it when its zero bytes show it (text mostly in Latin
// letters has a zero in every second byte), otherwise GB18030 (a superset of
// code page 936). Nothing when the bytes are not text: zero bytes outside
// UTF-16, many control characters, or many bytes that do not decode.
// The line breaks are left as they are.
std::optional<QString> decode(QByteArrayView data);

// True when data starts like a Write document (the word processor's own
// binary format, .wri).
bool looksLikeWrite(QByteArrayView data);

// The text of a Write document: its text stream, decoded as code page 936.
// Nothing when the document holds pictures or objects, is cut short, or its
// text is not text, so that no binary data is ever shown as text.
std::optional<QString> decodeWrite(QByteArrayView data);

} // namespace PlainText
