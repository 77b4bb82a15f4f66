#include "words/PointAndTranslate.h"

#include "speech/SpeechControl.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"
#include "words/WordCard.h"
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

QString PointAndTranslate::bareWord(const QString &word)
{
    static const QString trailing = QStringLiteral(";:'\"‘’“”");
    QString bare = word;
    while (!bare.isEmpty() && trailing.contains(bare.back()))
        bare.chop(1);
    if (bare.endsWith(QStringLiteral("'s"), Qt::CaseInsensitive)
        || bare.endsWith(QStringLiteral("’s"), Qt::CaseInsensitive))
        bare.chop(2);
    return bare;
}

bool PointAndTranslate::chooseSpeaker()
{
    if (!m_speech)
        return false;
    m_speech->SetSpeaker(m_host.femaleSelected() ? 1 : 2);
    // A speech control that refuses ends the handler.
    return m_speech->lastError().isEmpty();
}

void PointAndTranslate::showToolTip(const QString &text, const QString &card)
{
    ++m_shown;
    m_host.setEditToolTip(text, card);
}

void PointAndTranslate::heard(const QString &word, const QString &lookedUp, const QString &meaning, qint64 position,
                              const QString &phonetic)
{
    if (m_heard)
        m_heard(HeardWord{word, lookedUp, meaning, position, phonetic});
}

QString PointAndTranslate::meaningOf(const QString &word, QString *lookedUp, QString *phonetic)
{
    const QString bare = bareWord(word);
    for (const QString &w : {word, bare}) {
        if (w.isEmpty())
            continue;
        if (lookedUp)
            *lookedUp = w;
        m_dictionary.setWord(w);
        if (m_dictionary.Lookup()) {
            if (phonetic)
                *phonetic = m_dictionary.Card().phonetic;
            return m_dictionary.Meaning();
        }
        if (w != m_glossary.GlossaryWord) {
            m_glossary.GlossaryWord = w.toLower();
            m_glossary.c2e();
        }
        if (m_glossary.GlossaryMeaning != m_glossary.GlossaryWord)
            return m_glossary.GlossaryMeaning;
    }
    if (lookedUp)
        *lookedUp = bare.isEmpty() ? word : bare;
    return {};
}

void PointAndTranslate::mouseMove(const TextArea &editArea, QPoint pixel)
{
    // A word is not looked up while speech is still sounding.
    if (m_speech && m_speech->IsSpeaking())
        return;
    // The word under the pointer, without surrounding blanks.
    const qint64 at = CharFromPoint(editArea, pixel);
    const QString w = trimSpaces(GetWord(editArea, at));
    // Nothing to explain: the tooltip goes away.
    if (w.isEmpty()) {
        showToolTip(QString());
        return;
    }
    // Chinese text is left alone.
    if (w[0].unicode() > 127)
        return;
    // The dictionary first; a word it knows is shown and spoken.
    m_dictionary.setWord(w);
    if (m_dictionary.Lookup()) {
        const QString text = w + u' ' + m_dictionary.Meaning();
        showToolTip(text, wordCardToolTip(text, m_dictionary.Card()));
        if (chooseSpeaker()) {
            m_speech->Speak(w);
            heard(w, w, m_dictionary.Meaning(), at, m_dictionary.Card().phonetic);
        }
        return;
    }
    // Then the glossary. It is read again unless the last lookup was this very
    // word written in lower case.
    if (w != m_glossary.GlossaryWord) {
        m_glossary.GlossaryWord = w.toLower();
        m_glossary.c2e();
    }
    // The result is taken before the window runs its events: a move handled
    // meanwhile looks up its own word in the same glossary fields.
    const QString glossaryMeaning = m_glossary.GlossaryMeaning;
    const bool inGlossary = glossaryMeaning != m_glossary.GlossaryWord;
    // Let the window repaint before the result is shown.
    const quint64 shownBefore = m_shown;
    m_host.letEventsRun();
    // A later move showed its own word meanwhile: that one stands.
    if (m_shown != shownBefore)
        return;
    if (inGlossary) {
        // A glossary meaning: shown, and spoken unless speech began meanwhile.
        showToolTip(w + u' ' + glossaryMeaning);
        if (m_speech && m_speech->IsSpeaking())
            return;
        if (!chooseSpeaker())
            return;
        m_host.letEventsRun();
        m_speech->Speak(w);
        heard(w, w, glossaryMeaning, at);
        return;
    }
    // Known to neither as the word rules cut it: one more try without the
    // marks they keep attached and without a possessive ("Tom's", "fence;").
    const QString bare = bareWord(w);
    if (!bare.isEmpty() && bare != w) {
        QString meaning;
        WordCard card;
        m_dictionary.setWord(bare);
        if (m_dictionary.Lookup()) {
            meaning = m_dictionary.Meaning();
            card = m_dictionary.Card();
        } else {
            m_glossary.GlossaryWord = bare.toLower();
            m_glossary.c2e();
            if (m_glossary.GlossaryMeaning != m_glossary.GlossaryWord)
                meaning = m_glossary.GlossaryMeaning;
        }
        if (!meaning.isEmpty()) {
            const QString text = w + QStringLiteral(" → ") + bare + u' ' + meaning;
            showToolTip(text, wordCardToolTip(text, card));
            if (chooseSpeaker()) {
                m_speech->Speak(w);
                heard(w, bare, meaning, at, card.phonetic);
            }
            return;
        }
    }
    // Known to neither: the not-found hint, and the word is still spoken.
    showToolTip(notFoundText(w));
    if (chooseSpeaker()) {
        m_speech->Speak(w);
        heard(w, bare.isEmpty() ? w : bare, QString(), at);
    }
}
