/*
 * Turns bytes of a code page into UTF-16 text through iconv, and maps RTF character sets to code
 * pages and characters to their GBK byte pairs. The constructor opens one converter, decodeInto
 * uses it, decode wraps decodeInto, and the destructor closes it. A converter that could not be
 * opened is kept as -1, so that value is tested before the handle is used.
 */
#include "documents/CodePages.h"

#include "base/IconvDecode.h"

#include <QtGlobal>

#include <array>
#include <iconv.h>
#include <memory>

namespace {

QByteArray iconvName(int codePage)
{
    switch (codePage) {
    case 936:
    case 54936: return "GB18030";
    case 20936: return "GB2312";
    case 65001: return "UTF-8";
    case 10000: return "MACINTOSH";
    default: return "CP" + QByteArray::number(codePage);
    }
}

iconv_t openDecoder(int codePage)
{
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    // iconv_open reports failure as -1, not null. If CP1252 is missing too, -1 goes back to the
    // constructor and decodeInto works without iconv.
    if (cd == iconv_t(-1))
        cd = iconv_open("UTF-16LE", "CP1252");
    return cd;
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage)
    : m_codePage(codePage)
    , m_handle(openDecoder(codePage))
{
}

CodePageDecoder::~CodePageDecoder()
{
    if (m_handle != reinterpret_cast<void *>(-1))
        iconv_close(static_cast<iconv_t>(m_handle));
}

QString CodePageDecoder::decode(QByteArrayView bytes) const
{
    QString out;
    decodeInto(bytes, out);
    return out;
}

void CodePageDecoder::decodeInto(QByteArrayView bytes, QString &out) const
{
    // Without a converter each byte becomes the character of the same number, so 0xE9 gives
    // U+00E9. As on the normal path, the text is added to what out already holds.
    if (m_handle == reinterpret_cast<void *>(-1)) {
        out += QString::fromLatin1(bytes);
        return;
    }
    appendIconvDecoded(static_cast<iconv_t>(m_handle), bytes, out);
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

quint16 gbkBytes(char16_t ch)
{
    // A static local is initialised once even when several threads arrive together. Later calls
    // cost one array lookup.
    static const std::unique_ptr<std::array<quint16, 65536>> table = [] {
        auto t = std::make_unique<std::array<quint16, 65536>>();
        t->fill(0);
        // The same converter in both directions that the reader uses for code
        // page 936, so that every character written as two bytes reads back
        // as itself.
        iconv_t to = iconv_open("GB18030", "UTF-16LE");
        iconv_t from = iconv_open("UTF-16LE", "GB18030");
        if (to == iconv_t(-1) || from == iconv_t(-1)) {
            if (to != iconv_t(-1))
                iconv_close(to);
            if (from != iconv_t(-1))
                iconv_close(from);
            // The table is still all zeros here, so gbkBytes answers 0 for every character.
            return t;
        }
        for (unsigned c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue; // surrogate halves are not characters
            char in[2] = {char(c & 0xff), char(c >> 8)};
            unsigned char out[8];
            char *ip = in;
            char *op = reinterpret_cast<char *>(out);
            size_t il = 2, ol = sizeof out;
            // Clears any state the previous character left in the converter, which is reused for
            // the whole loop.
            iconv(to, nullptr, nullptr, nullptr, nullptr);
            if (iconv(to, &ip, &il, &op, &ol) == size_t(-1) || op - reinterpret_cast<char *>(out) != 2)
                continue;
            // Only lead bytes 0x81..0xFE with a second byte of the two-byte
            // range are code page 936 (the four-byte forms are not).
            if (out[0] < 0x81 || out[0] > 0xFE || out[1] < 0x40 || out[1] == 0x7F || out[1] > 0xFE)
                continue;
            char back[8];
            ip = reinterpret_cast<char *>(out);
            op = back;
            il = 2;
            ol = sizeof back;
            iconv(from, nullptr, nullptr, nullptr, nullptr);
            // Keeps the pair only if it decodes to the same character. U+4E2D encodes as D6 D0,
            // which decodes to the bytes 2D 4E, low byte first; that equals c, so 0xD6D0 is
            // stored.
            if (iconv(from, &ip, &il, &op, &ol) != size_t(-1) && op - back == 2
                && unsigned(uchar(back[0]) | uchar(back[1]) << 8) == c)
                (*t)[c] = quint16(out[0] << 8 | out[1]);
        }
        iconv_close(to);
        iconv_close(from);
        return t;
    }();
    return (*table)[ch];
}
