#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK, the Simplified Chinese ANSI code page), through the
// system's iconv. Thread-safe.
namespace CodePage936 {

// True for a character that code page 936 writes with two bytes: the Chinese
// characters and the full-width marks, and a few accented letters. ASCII, and
// anything the code page cannot encode, is false.
bool isDoubleByte(char16_t ch);

// Text to and from code page 936 bytes. Characters that cannot be encoded
// become "?"; bytes that do not decode become U+FFFD.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

} // namespace CodePage936
