/*
 * Steps through a file's sentences with one index that seek() moves forward past those without
 * English text; start() and next() both rely on it, and reference() and where() read the sentence
 * it stopped on.
 */
#include "words/SentenceDictation.h"

#include "words/DictationSession.h"

#include <QFileInfo>

bool SentenceDictation::start(const QString &path, int sampleRate, QList<Sentence> sentences, int current)
{
    m_path = path;
    m_rate = sampleRate;
    m_sentences = std::move(sentences);
    return seek(qMax(0, current));
}

bool SentenceDictation::seek(int from)
{
    for (int i = from; i < m_sentences.size(); ++i) {
        if (!DictationSession::englishOf(m_sentences[i].text).isEmpty()) {
            m_index = i;
            return true;
        }
    }
    // m_index is left alone here, so after a failed next() the last sentence stays the current
    // one.
    return false;
}

QString SentenceDictation::reference() const
{
    if (m_index < 0 || m_index >= m_sentences.size())
        return {};
    return DictationSession::englishOf(m_sentences[m_index].text);
}

bool SentenceDictation::next()
{
    return seek(m_index + 1);
}

QString SentenceDictation::where() const
{
    return QStringLiteral("复读句子 %1/%2 · %3 (Repeater sentence)")
        .arg(m_index + 1)
        .arg(m_sentences.size())
        .arg(QFileInfo(m_path).completeBaseName());
}
