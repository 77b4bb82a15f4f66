/*
 * Converts between UTF-16 and code page 936 with iconv, and tells which characters take two bytes
 * there. The two-byte question is answered from a table built at its first use by trial encoding.
 * Encoding and decoding open a converter of their own for each call, so threads share no
 * converter.
 */
#include "base/CodePage936.h"

#include "base/IconvDecode.h"

#include <bitset>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace {

const char *const Charset = "CP936";

// Which BMP characters the code page writes with two bytes, worked out once.
const std::bitset<65536> &doubleByteTable()
{
    // A local static is initialised once even when threads race for it, and the table is only read
    // afterwards. If the converter cannot be opened, the table stays empty and every character
    // answers false.
    static const std::unique_ptr<std::bitset<65536>> table = [] {
        auto bits = std::make_unique<std::bitset<65536>>();
        iconv_t cd = iconv_open(Charset, "UTF-16LE");
        if (cd == iconv_t(-1))
            return bits;
        for (unsigned c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue; // surrogate halves are not characters
            char in[2] = {char(c & 0xff), char(c >> 8)};
            char out[8];
            char *ip = in, *op = out;
            size_t il = 2, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // U+4E2D goes in as 2D 4E and comes out as D6 D0, two bytes, so its bit is set.
            if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && op - out == 2)
                bits->set(c);
        }
        iconv_close(cd);
        return bits;
    }();
    return *table;
}

} // namespace

namespace CodePage936 {

bool isDoubleByte(char16_t ch)
{
    return ch >= 0x80 && doubleByteTable().test(ch);
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open(Charset, "UTF-16LE");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    out.reserve(text.size() * 2);
    // Each UTF-16 unit is encoded alone, so a character outside the BMP gives two question marks,
    // one for each surrogate half.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        char in[2] = {char(c & 0xff), char(c >> 8)};
        char buf[8];
        char *ip = in, *op = buf;
        size_t il = 2, ol = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
            out.append('?');
        else
            out.append(buf, op - buf);
    }
    iconv_close(cd);
    return out;
}

QString decode(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", Charset);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    appendIconvDecoded(cd, bytes, out);
    iconv_close(cd);
    return out;
}

} // namespace CodePage936
