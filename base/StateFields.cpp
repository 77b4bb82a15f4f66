/*
 * Reads the leading whole number of a text, stopping at the first character that does not fit.
 */
#include "base/StateFields.h"

#include <limits>

qint64 StateFields::number(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Digits only as ASCII: a full-width digit is not part of a number here.
    qint64 value = 0;
    bool any = false;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        any = true;
        const int digit = text[i].unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. After 922337203685477580
        // a digit 7 still fits, while 8 returns the limit for the sign.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}
