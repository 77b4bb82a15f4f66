#include "speech/ReadingEngine.h"

#include "base/CodePage936.h"
#include "base/StateFields.h"
#include "base/TextArea.h"
#include "speech/SpeechControl.h"
#include "speech/WordFollower.h"

#include <QTimer>

ReadingEngine::ReadingEngine(StateFields &fields, TextArea &editArea, TextArea &readArea, SpeechControl *speech,
                             QTimer *timer5, QTimer *timer6, ReadingHost &host, QObject *parent)
    : QObject(parent)
    , m_fields(fields)
    , m_edit(editArea)
    , m_read(readArea)
    , m_speech(speech)
    , m_timer5(timer5)
    , m_timer6(timer6)
    , m_host(host)
{
}

QString ReadingEngine::SpeakableText(const QString &s)
{
    return SpeakableText(s, nullptr);
}

QString ReadingEngine::SpeakableText(const QString &s, QList<qsizetype> *origin)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u == 0 || CodePage936::isDoubleByte(u))
            continue;
        out += u == u'[' ? QChar(u'(') : u == u']' ? QChar(u')') : s[i];
        if (origin)
            origin->append(i);
    }
    return out;
}

bool ReadingEngine::StartReading(Mode mode)
{
    // Silence first. Without a speech control there is nothing to read with.
    QString failure;
    if (!m_speech) {
        failure = QStringLiteral("没有语音引擎。");
    } else {
        m_speech->StopSpeaking();
        failure = m_speech->lastError();
    }
    if (!failure.isEmpty()) {
        m_host.showReadingFailure(failure + FailureSuffix);
        return false;
    }
    // A reading takes the walk fields over from a running translation.
    m_host.stopTranslation();
    // Nothing selected reads the whole text.
    if (m_edit.selLength() == 0)
        m_edit.setSelection(0, m_edit.length());
    // The region: position and working length, and their saved copies.
    const QString start = StateFields::text(m_edit.selStart());
    const QString length = StateFields::text(m_edit.selLength());
    m_fields.Text7 = start;
    m_fields.Text9 = start;
    m_fields.Text8 = length;
    m_fields.Text10 = length;
    if (mode == Mode::Once) {
        m_timer6->stop();
        m_timer5->start();
    } else {
        m_timer5->stop();
        m_timer6->start();
    }
    return true;
}

void ReadingEngine::ReadStep(Mode mode)
{
    // The next unit waits until the last one has been spoken.
    if (m_speech && m_speech->IsSpeaking())
        return;
    const qint64 position = StateFields::number(m_fields.Text7);
    const qint64 working = StateFields::number(m_fields.Text8);
    // The unit: from the position, at most the working length, cut just
    // after the first line feed. Only one line of the text is looked at.
    const QString unit = m_edit.lineFrom(position, working);
    m_edit.setSelection(position, unit.size());
    m_host.repaintEditArea();
    // A unit of one blank is highlighted but not spoken.
    if (unit != QStringLiteral(" ")) {
        if (m_speech)
            m_speech->SetSpeed(m_host.speedValue());
        m_read.setText(unit);
        if (m_speech) {
            m_speech->SetSpeaker(m_host.femaleSelected() ? 1 : 2);
            m_speech->Speak(SpeakableText(unit));
            if (m_follower)
                m_follower->unitSpoken(position, unit);
        }
    }
    const qint64 next = position + unit.size();
    m_fields.Text7 = StateFields::text(next);
    const qint64 regionEnd = StateFields::number(m_fields.Text9) + working;
    // When the text was shortened under the walk so that nothing is left at
    // the position, the pass is over too: otherwise it would tick on forever
    // without reading anything.
    const bool nothingLeft = unit.isEmpty() && next >= m_edit.length();
    if (next < regionEnd && !nothingLeft) {
        if (m_speech && !m_speech->lastError().isEmpty())
            m_speech->StopSpeaking();
        return;
    }
    endPass(mode);
}

void ReadingEngine::endPass(Mode mode)
{
    m_fields.Text8 = m_fields.Text10;
    m_fields.Text7 = m_fields.Text9;
    m_edit.setSelection(StateFields::number(m_fields.Text9), StateFields::number(m_fields.Text10));
    if (mode == Mode::Once)
        m_timer5->stop();
}

void ReadingEngine::StopWalk()
{
    if (m_follower)
        m_follower->clear();
    m_timer5->stop();
    m_timer6->stop();
}

void ReadingEngine::HaltReading()
{
    StopWalk();
    if (m_speech)
        m_speech->StopSpeaking();
}

void ReadingEngine::StopAll()
{
    StopWalk();
    m_host.stopTranslation();
    m_host.restoreEditArea();
    if (m_speech)
        m_speech->StopSpeaking();
    m_edit.setSelection(m_edit.selStart(), 0);
    m_fields.Text1 = QStringLiteral("0");
    m_host.setProgressValue(0);
}

void ReadingEngine::ClearAreas()
{
    if (m_follower)
        m_follower->clear();
    // A translation run would go on writing into the cleared area.
    m_host.stopTranslation();
    m_timer5->stop();
    m_timer6->stop();
    if (m_speech)
        m_speech->StopSpeaking();
    m_edit.setText(QString());
    m_fields.Text1 = QStringLiteral("0");
    m_read.setText(QString());
}
