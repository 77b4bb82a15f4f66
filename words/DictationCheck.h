#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How one reference word (or a run of typed words) came out in a dictation.
struct DictationMark
{
    enum class Kind {
        Right, // the same word
        Equivalent, // an accepted other form: "don't" for "do not", "3" for "three", "well known"
        Misspelt, // a near spelling, or the word spelt apart ("a pril") or run together
        Wrong, // another word
        Missing, // not typed
        Extra, // typed, not in the reference
    };
    Kind kind = Kind::Right;
    // Where the words stand: character ranges of the reference and of the
    // typed text, and their text as written there. An Extra has no reference
    // range, a Missing no typed range (length 0 and start -1).
    qsizetype refStart = -1, refLength = 0;
    qsizetype typedStart = -1, typedLength = 0;
    QString refText, typedText;
    // For a misspelt word, the positions inside refText and typedText of the
    // letters that differ.
    QList<qsizetype> refLetters, typedLetters;
};

struct DictationResult
{
    QList<DictationMark> marks; // in the order of the reference, extras where they were typed
    int right = 0; // reference words right or given in an accepted form
    int total = 0; // reference words checked
    int extra = 0; // typed words that are not in the reference
    int unchecked = 0; // reference words past the limit of one check
    // 0 to 100: the right words against all words checked and typed extra.
    int percent() const;
};

// The word-level check of a dictation: the reference line against what the
// learner typed. Words are compared by a key (case folded, curly quotes made
// straight, full-width letters made ASCII, marks stripped from both ends,
// inner dots and hyphens dropped); the displayed words keep their form.
//
// An edit distance over words: same word 0, near spelling 0.6, other word,
// missing and extra 1. A near spelling differs by at most one letter in words
// of 3 to 5 letters and two in longer ones, never in words of one or two
// letters. Accepted equivalents (contractions, numbers up to twenty and the
// tens, hyphens and abbreviation dots) cost nothing.
//
// Window-free and reentrant; any thread.
class DictationCheck
{
public:
    // The most reference words one check compares; longer lines are
    // dictated in pieces (see pieces()).
    static constexpr int MaxWords = 300;

    static DictationResult check(const QString &reference, const QString &typed);

    // A line cut into pieces of at most maxWords words, at sentence ends
    // where there are any (else at the limit).
    static QStringList pieces(const QString &line, int maxWords = MaxWords);

    // The comparison key of one written word ("Don’t," gives "don't",
    // "p.m." gives "pm", "Ｈｅｌｌｏ" gives "hello").
    static QString key(const QString &word);

    // The number of words a key-maker would see in text.
    static int wordCount(const QString &text);
};
