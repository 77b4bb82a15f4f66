#pragma once

#include "speech/WordFollower.h"

#include <QObject>

class QAction;
class QMenu;
class QPlainTextEdit;
class ReadingEngine;
class SpeechControl;
class TextArea;

// The window side of following the spoken word: the speech control's word
// reports go to the follower, the reading walk tells it its units, an edit of
// the text takes the tint away, and the panel menu's "朗读时标出单词" turns it
// on and off. The choice is kept between runs (on at first).
class WordFollowBinder : public QObject
{
    Q_OBJECT
public:
    WordFollowBinder(SpeechControl *speech, ReadingEngine &reading, TextArea &editArea, TextArea &readArea,
                     QPlainTextEdit *editBox, QMenu *panelMenu, QObject *parent = nullptr);
    ~WordFollowBinder() override;

    static inline const QString Caption = QStringLiteral("朗读时标出单词 (Follow words)");
    static inline const QString SettingKey = QStringLiteral("FollowWords");

    WordFollower &follower() { return m_follower; }
    QAction *toggle() const { return m_toggle; }

private:
    SpeechControl *m_speech;
    WordFollower m_follower;
    QAction *m_toggle;
};
