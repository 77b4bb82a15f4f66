#pragma once

#include <QByteArrayView>
#include <QString>

// Decoding of bytes in a Windows code page (936 Simplified Chinese, 1252
// Western, 950, 932, ...) through the system's iconv. Code page 936 is read as
// GB18030, its superset, so that documents written by newer systems read too.
// Bytes that do not decode become U+FFFD. An unknown code page reads as 1252.
//
// A decoder is used by one thread at a time; it owns its iconv handle.
class CodePageDecoder
{
public:
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    int codePage() const { return m_codePage; }
    QString decode(QByteArrayView bytes) const;
    // Appends the decoded bytes to out.
    void decodeInto(QByteArrayView bytes, QString &out) const;

private:
    int m_codePage;
    void *m_handle; // iconv_t, or (void*)-1 when no converter exists
};

// The code page of an RTF font character set (\fcharset): 134 GB2312 is 936,
// 136 Big5 is 950, and so on; 0 if the character set names none.
int codePageOfCharset(int charset);

// The two bytes that code page 936 (GBK) writes for a character, high byte
// first, or 0 when the code page writes the character with one byte or cannot
// write it. Worked out once through iconv; thread-safe.
quint16 gbkBytes(char16_t ch);
