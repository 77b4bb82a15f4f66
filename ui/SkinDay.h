#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// What the character window writes over its picture: the date and a motto
// for the day of the week. Pure; any thread.

// "yy年mm月dd日": two-digit year, month and day with leading zeros.
QString SkinDateLine(QDate day);

// The motto of the day's weekday, Monday "星期一 新一天" to Sunday "星期日 听听歌".
QString SkinMotto(QDate day);

// The frame counter of the character window: the number (1 to FrameCount) of
// the frame last shown, 0 before the first. It lives as long as the window
// object, so a window closed and shown again goes on where it stopped.
class SkinFrameCounter
{
public:
    static constexpr int FrameCount = 96;
    // The frames are numbered as the program's pictures 101 to 196.
    static constexpr int FirstPicture = 101;

    // Moves on to the next frame, after the last back to the first, and
    // returns its number.
    int advance();
    int frame() const { return m_frame; }
    int pictureNumber() const { return 100 + m_frame; }

private:
    qint16 m_frame = 0;
};
