#include "documents/PlainText.h"

#include "documents/CodePages.h"

#include <QStringDecoder>

namespace {

// Control characters that plain text holds: tab, line feed, vertical tab, form
// feed, carriage return, and the end-of-file mark of old editors.
bool isTextControl(char16_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x1A;
}

// Decoded text that is mostly made of control characters or undecodable
// bytes is binary data read as text.
bool looksLikeText(const QString &text)
{
    qsizetype odd = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0)
            return false;
        if ((c < 0x20 && !isTextControl(c)) || c == 0x7F || c == QChar::ReplacementCharacter)
            ++odd;
    }
    // A stray byte or two in a long text is tolerated; more than one in fifty is not.
    return odd <= text.size() / 50;
}

std::optional<QString> checked(QString text)
{
    if (!looksLikeText(text))
        return std::nullopt;
    if (!text.isEmpty() && text.back() == QChar(0x1A))
        text.chop(1); // the old end-of-file mark
    return text;
}

std::optional<QString> decodeUtf(QByteArrayView data, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    return checked(std::move(text));
}

// Where a UTF-8 sequence that the data cuts off at its very end begins (a
// partial download, a copy onto a full stick); the data's size when its last
// sequence is complete or the end is not UTF-8 at all.
qsizetype cutUtf8Tail(QByteArrayView data)
{
    qsizetype lead = data.size();
    while (lead > 0 && data.size() - lead < 3 && (uchar(data[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return data.size();
    --lead;
    const uchar c = uchar(data[lead]);
    const qsizetype expected = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    return expected > data.size() - lead ? lead : data.size();
}

quint16 le16(QByteArrayView d, qsizetype at)
{
    return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8);
}

quint32 le32(QByteArrayView d, qsizetype at)
{
    return quint32(le16(d, at)) | quint32(le16(d, at + 2)) << 16;
}

// UTF-16 without its byte order mark, told by its zero bytes: in text that is
// mostly Latin letters, digits and punctuation, every character has a zero
// high byte, so one of each pair of bytes is nearly always zero and the other
// almost never. Nothing when the bytes show no such pattern.
std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView data)
{
    const qsizetype pairs = data.size() / 2;
    if (pairs < 2 || data.size() % 2 != 0)
        return std::nullopt;
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        zeroEven += data[i] == 0;
        zeroOdd += data[i + 1] == 0;
    }
    // At least half the characters are in the first 256 (Latin text), and
    // no more than a few of them are the character zero.
    auto pattern = [pairs](qsizetype highZero, qsizetype lowZero) {
        return highZero * 2 >= pairs && lowZero * 50 <= pairs;
    };
    if (pattern(zeroOdd, zeroEven))
        return QStringConverter::Utf16LE;
    if (pattern(zeroEven, zeroOdd))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

namespace PlainText {

std::optional<QString> decode(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return decodeUtf(data.sliced(3), QStringConverter::Utf8);
    if (data.startsWith("\xFF\xFE"))
        return decodeUtf(data.sliced(2), QStringConverter::Utf16LE);
    if (data.startsWith("\xFE\xFF"))
        return decodeUtf(data.sliced(2), QStringConverter::Utf16BE);
    if (data.contains('\0')) {
        if (const auto utf16 = unmarkedUtf16(data))
            return decodeUtf(data, *utf16);
        return std::nullopt;
    }
    // Text that is valid UTF-8 is read as UTF-8; pure ASCII reads the same
    // either way.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return checked(std::move(text));
    // Valid UTF-8 up to a sequence cut off at the very end is still UTF-8;
    // the cut character reads as a replacement mark.
    if (const qsizetype cut = cutUtf8Tail(data); cut < data.size()) {
        QStringDecoder head(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = head.decode(data.first(cut));
        if (!head.hasError()) {
            std::optional<QString> whole = checked(std::move(text));
            if (whole)
                *whole += QChar(QChar::ReplacementCharacter);
            return whole;
        }
    }
    return checked(CodePageDecoder(936).decode(data));
}

bool looksLikeWrite(QByteArrayView data)
{
    // wIdent 0137061 or 0137062 (octal), dty 0, wTool 0125400.
    return data.size() >= 128 && (le16(data, 0) == 0xBE31 || le16(data, 0) == 0xBE32) && le16(data, 2) == 0
        && le16(data, 4) == 0xAB00;
}

std::optional<QString> decodeWrite(QByteArrayView data)
{
    if (!looksLikeWrite(data))
        return std::nullopt;
    // A document with objects keeps them, and its pictures, inside the text
    // stream; they cannot be told apart from text without the paragraph tables.
    if (le16(data, 0) == 0xBE32)
        return std::nullopt;
    const quint32 textEnd = le32(data, 14); // fcMac: just past the text, counted from the file's start
    if (textEnd < 128 || textEnd > quint32(data.size()))
        return std::nullopt;
    const QByteArrayView stream = data.sliced(128, textEnd - 128);
    if (stream.contains('\0'))
        return std::nullopt;
    return checked(CodePageDecoder(936).decode(stream));
}

} // namespace PlainText
