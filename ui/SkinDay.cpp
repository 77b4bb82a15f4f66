/*
 * Turns a date into the two text lines of the character window and steps its frame counter round
 * the loop.
 */
#include "ui/SkinDay.h"

#include <array>

QString SkinDateLine(QDate day)
{
    return QStringLiteral("%1年%2月%3日")
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString SkinMotto(QDate day)
{
    static const std::array<QString, 7> mottos{QStringLiteral("星期一 新一天"), QStringLiteral("星期二 加把劲"),
                                               QStringLiteral("星期三 要努力"), QStringLiteral("星期四 不放弃"),
                                               QStringLiteral("星期五 勤用功"), QStringLiteral("星期六 多操练"),
                                               QStringLiteral("星期日 听听歌")};
    const int weekday = day.dayOfWeek(); // Monday is 1
    // An invalid date has weekday 0; it gets an empty motto rather than an index of -1.
    if (weekday < 1 || weekday > 7)
        return {};
    return mottos[weekday - 1];
}

int SkinFrameCounter::advance()
{
    // The wrap comes before the step, so 96 goes to 0 and then 1, and 0 is never returned.
    if (m_frame == FrameCount)
        m_frame = 0;
    ++m_frame;
    return m_frame;
}
