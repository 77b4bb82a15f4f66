#include "words/PointAndTranslate.h"

#include "speech/SpeechControl.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"
#include "words/WordFinder.h"

namespace {
QString trimSpaces(const QString &s)
{
    qsizetype start = 0, end = s.size();
    while (start < end && s[start] == u' ')
        ++start;
    while (end > start && s[end - 1] == u' ')
        --end;
    return s.mid(start, end - start);
}
} // namespace

bool PointAndTranslate::chooseSpeaker()
{
    if (!m_speech)
        return false;
    m_speech->SetSpeaker(m_host.femaleSelected() ? 1 : 2);
    // A speech control that refuses ends the handler.
    return m_speech->lastError().isEmpty();
}

void PointAndTranslate::mouseMove(const TextArea &editArea, QPoint pixel)
{
    // 1.
    if (m_speech && m_speech->IsSpeaking())
        return;
    // 2.
    const QString w = trimSpaces(GetWord(editArea, CharFromPoint(editArea, pixel)));
    // 3.
    if (w.isEmpty()) {
        m_host.setEditToolTip(QString());
        return;
    }
    // 4. Chinese text is left alone.
    if (w[0].unicode() > 127)
        return;
    // 5., 6.
    m_dictionary.setWord(w);
    if (m_dictionary.Lookup()) {
        m_host.setEditToolTip(w + u' ' + m_dictionary.Meaning());
        if (chooseSpeaker())
            m_speech->Speak(w);
        return;
    }
    // 7.1 The glossary is read again unless the last lookup was this very
    // word written in lower case.
    if (w != m_glossary.GlossaryWord) {
        m_glossary.GlossaryWord = w.toLower();
        m_glossary.c2e();
    }
    // 7.2
    m_host.letEventsRun();
    if (m_glossary.GlossaryMeaning != m_glossary.GlossaryWord) {
        // 7.3
        m_host.setEditToolTip(w + u' ' + m_glossary.GlossaryMeaning);
        if (m_speech && m_speech->IsSpeaking())
            return;
        if (!chooseSpeaker())
            return;
        m_host.letEventsRun();
        m_speech->Speak(w);
        return;
    }
    // 7.4
    m_host.setEditToolTip(notFoundText(w));
    if (chooseSpeaker())
        m_speech->Speak(w);
}
