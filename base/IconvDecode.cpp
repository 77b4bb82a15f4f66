#include "base/IconvDecode.h"

#include <cerrno>

void appendIconvDecoded(iconv_t converter, QByteArrayView bytes, QString &out)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char *ip = const_cast<char *>(bytes.data());
    size_t il = size_t(bytes.size());
    char16_t buf[2048];
    while (il > 0) {
        char *op = reinterpret_cast<char *>(buf);
        size_t ol = sizeof buf;
        const size_t r = iconv(converter, &ip, &il, &op, &ol);
        out.append(QStringView(buf, reinterpret_cast<char16_t *>(op) - buf));
        if (r == size_t(-1) && errno != E2BIG) {
            out.append(QChar::ReplacementCharacter);
            ++ip;
            --il;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Some converters (Vietnamese, Hebrew) hold back the last character in
    // case a combining mark follows; a call without input hands it over.
    char *op = reinterpret_cast<char *>(buf);
    size_t ol = sizeof buf;
    iconv(converter, nullptr, nullptr, &op, &ol);
    out.append(QStringView(buf, reinterpret_cast<char16_t *>(op) - buf));
}
