/*
 * Connects the follower to the speech control, the reading walk, the edit box and a menu entry.
 * Word reports reach it through a listener that captures this object, so the destructor has to
 * take that listener away. The on/off choice is read from the settings once, at construction, and
 * written at each toggle.
 */
#include "shell/WordFollowBinder.h"

#include "speech/ReadingEngine.h"
#include "speech/SpeechControl.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextDocument>

namespace {
QSettings programSettings()
{
    return QSettings(QStringLiteral("Lindora"), QStringLiteral("Lindora"));
}
} // namespace

WordFollowBinder::WordFollowBinder(SpeechControl *speech, ReadingEngine &reading, TextArea &editArea,
                                   TextArea &readArea, QPlainTextEdit *editBox, QMenu *panelMenu, QObject *parent)
    : QObject(parent)
    , m_speech(speech)
    , m_follower(editArea, readArea)
{
    m_follower.setEnabled(programSettings().value(SettingKey, true).toBool());
    reading.setWordFollower(&m_follower);
    // The speech control may be null; the menu entry and the setting then still work, but no word
    // is reported.
    if (m_speech)
        m_speech->setWordListener([this](qint64 start, qint64 length) { m_follower.wordHeard(start, length); });

    // Every edit the learner makes is an undo step; the reading walk's own
    // changes and a highlighter's formats are not, so they leave the tint.
    connect(editBox->document(), &QTextDocument::undoCommandAdded, this, [this] { m_follower.clear(); });

    m_toggle = panelMenu->addAction(Caption);
    m_toggle->setObjectName(QStringLiteral("FollowWords"));
    m_toggle->setCheckable(true);
    // Set before toggled is connected, so restoring the choice does not write it back.
    m_toggle->setChecked(m_follower.enabled());
    connect(m_toggle, &QAction::toggled, this, [this](bool on) {
        m_follower.setEnabled(on);
        QSettings settings = programSettings();
        settings.setValue(SettingKey, on);
    });
}

WordFollowBinder::~WordFollowBinder()
{
    // An empty listener replaces the lambda, which would otherwise call into a destroyed follower.
    if (m_speech)
        m_speech->setWordListener({});
}
