#pragma once

#include "words/DictationSource.h"

#include <QList>
#include <QString>

// Dictation over the sentences of a sound file that carries their words (a
// lesson line made into audio): each sentence is a piece of the file, played
// as it is, and its words are the reference. Sentences without words are
// passed over. User-interface thread.
class SentenceDictation : public DictationSource
{
public:
    struct Sentence
    {
        qint64 start = 0; // first frame
        qint64 end = 0;   // frame after the last
        QString text;
    };

    // False when no sentence from `current` on has words.
    bool start(const QString &path, int sampleRate, QList<Sentence> sentences, int current);

    QString reference() const override;
    bool next() override;
    int piece() const override { return 0; }
    int pieceCount() const override { return 1; }
    bool recorded() const override { return true; }
    QString where() const override;

    QString path() const { return m_path; }
    int sampleRate() const { return m_rate; }
    int index() const { return m_index; }
    const Sentence &sentence() const { return m_sentences[m_index]; }

private:
    bool seek(int from);

    QString m_path;
    int m_rate = 0;
    QList<Sentence> m_sentences;
    int m_index = 0;
};
