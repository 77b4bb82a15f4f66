#pragma once

#include <QString>
#include <QStringList>

// What the dictionary tells about a word besides its meaning: how it is
// said, how common it is (Collins stars, the Oxford 3000) and the word lists
// of the exams that hold it. Shown under the meaning in the tooltip.
struct WordCard
{
    QString phonetic; // textbook IPA without slashes; empty when unknown
    bool usPhonetic = false; // the phonetic is a US pronunciation, not the dictionary's
    QString tags; // the exam lists, blank-separated: "zk gk cet4"
    int collins = 0; // Collins stars, 1 to 5; anything else shows none
    bool oxford = false; // in the Oxford 3000

    // The exams of the tags in the learner's order (中考 高考 四级 六级 考研
    // 托福 雅思 GRE), each once; unknown tags are left out.
    QStringList examLabels() const;
    // The second line of the tooltip as plain text ("/rɪˈkɔːd/  ★★★★★  牛津3000
    // 中考 高考"); empty when there is nothing to tell.
    QString line() const;
};

// The tooltip of a word found in the dictionary: firstLine exactly as it is
// given (the word and its meaning, shown literally), then, when the card
// tells anything, a grey second line with the phonetic in a font that has the
// IPA letters, gold and grey stars, "牛津3000" and the exam labels. Rich text
// for Qt's tooltip, held to widthPx wide; every text from the dictionary is
// escaped. Empty when the card tells nothing: the plain tooltip then serves.
QString wordCardToolTip(const QString &firstLine, const WordCard &card, int widthPx = 420);
