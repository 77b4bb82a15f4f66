#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Which sense of a headword the learner reads first.
//
// The translation run writes only the first sense of a meaning, so the order
// of the lines matters as much as their text. The source lists an inflected
// form's own lines (often a surname, a title, a rare homograph: "sat" 饱和度,
// "felt" 毛毯) and leaves its base word's senses out; a lemma's lines come in
// the order noun, adjective, verb whatever the word's most common use. These
// functions put the lines in the order a teacher would give them, without
// adding any text of their own: every sense they move is one the source gives
// for the word or for its base word.

// What the converter knows of one row of the source besides its translation.
struct RowFacts
{
    QString word;
    QString exchange; // "0:give/1:p" or "p:gave/d:given/..."
    QString tags; // "zk gk cet4 ..."
    int collins = 0; // stars, 0 to 5
    int oxford = 0; // 1 when among the Oxford 3000
    int bnc = 0; // rank, 0 when unranked
    int frq = 0; // rank, 0 when unranked

    // The value of one item of exchange ("0" base word, "1" form letters, "p"
    // past tense, ...), empty when absent.
    QString exchangeValue(QChar key) const;
    // Ranked among the 5,000 most frequent words by either count.
    bool commonOnItsOwn() const;
    bool hasExamTag() const { return !tags.trimmed().isEmpty(); }
    // Taught at school: 中考 or 高考.
    bool hasSchoolTag() const;
};

// Parts of speech as groups, as the lines of the source label them.
enum PartOfSpeech : unsigned {
    Noun = 1,
    Verb = 2,
    Adjective = 4,
    Adverb = 8,
};

// The groups named by the labels a line starts with ("vt.& vi. 乘船" → Verb),
// 0 when it has none that is known.
unsigned lineParts(const QString &line);

// The groups a form's line should have, from its form letters ("p", "d", "i",
// "3" → Verb; "s" → Noun; "r", "t" → Adjective | Adverb), in the order of
// the letters: "s3" gives {Noun, Verb}.
QList<unsigned> partsForLetters(const QString &formLetters);

// True when form is an English inflection of base for at least one of the
// form letters: a regular spelling (walk → walks, walked, walking; stop →
// stopped; city → cities; big → bigger), an irregular form the base's own
// exchange lists, or a known irregular pattern (man → men, be → were).
bool inflectionOf(const QString &form, const QString &base, const QString &formLetters, const QString &baseExchange);

// True when the source's link from a form to its base word is to be trusted.
// Beyond the spelling, a form that is a common word of its own and has none
// of the senses its form letters call for is a word of its own when it is
// more common than its base ("number" is no comparative of "numb"), when a
// comparative's base has no adjective or adverb, or when the base of a verb
// or noun form is first of all an adjective or adverb ("evening" is no form
// of "even"). baseGeneral is the base word's lines in the source's order.
bool trustedLemmaLink(const RowFacts &form, const QStringList &formGeneral, const RowFacts &base,
                      const QStringList &baseGeneral);

// A line that names a person, a place, a title or an abbreviation
// ("n. 卡曾斯（姓）", "abbr. 中美洲研究站", "n. 老友记（剧集）").
bool isNameLine(const QString &line);

// The general lines of an inflected form's meaning, composed from its own
// lines and its base word's, before its field senses and notes:
//  - a form whose base has an exam tag or Collins stars loses its own name,
//    title and abbreviation lines (so "weeks" is no longer a surname);
//  - a form common on its own keeps its own lines first, then (but for a
//    plural) the base's lines of its part of speech;
//  - an -ing or -ed form with its own Collins stars, school tag or Oxford mark
//    and no past tense among its letters keeps its own lines first ("boxing"
//    拳击); so does a plural whose first sense is one of its base word's, or
//    that has its own stars, school tag or Oxford mark ("customs" 海关);
//  - otherwise the base's lines of the form's part of speech lead, then its
//    own lines ("sat" 坐 before 饱和度);
//  - a form with no lines of its own takes all of its base's, those of its
//    part of speech first ("gave" 给, not 弹性).
QStringList composeFormLines(const RowFacts &form, const QStringList &ownGeneral, const RowFacts &base,
                             const QStringList &baseGeneral);

// The general lines of a headword that is no form of another word: a word
// led by a noun line, whose exchange lists verb forms but no plural and whose
// verb lines hold more senses than its noun lines, leads with its verb lines
// ("give" 给, not 弹性).
QStringList orderLemmaLines(const RowFacts &row, const QStringList &general);

// A meaning with its brackets tidied: brackets that only name a grammatical
// form ("（复数）", "(过去式)") are dropped, and the separators ";", "," and
// "；" inside a bracket become "，", so that the first-sense cut never ends
// inside a bracket ("海伦（女子名, 火把）" → "海伦（女子名，火把）").
QString tidyBrackets(const QString &meaning);

// The reviewed first senses: one line per headword, "word<TAB>sense<TAB>part
// of speech" (the part of speech as the source's line labels it, "vt."; empty
// for a line without one). Lines starting with "#" and blank lines are skipped.
struct FirstSense
{
    QString sense;
    QString pos;
};
using FirstSenses = QHash<QString, FirstSense>;
FirstSenses readFirstSenses(const QString &path, QString *error = nullptr);

// The meaning with the chosen sense first: the line with that part of speech
// holding that sense moves to the front and the sense to the front of its
// line. Nothing else changes. Returns false, and leaves the meaning as it is,
// when the meaning holds no such sense.
bool putSenseFirst(QString &meaning, const FirstSense &chosen);
// The same on the lines of a meaning.
bool putSenseFirst(QStringList &lines, const FirstSense &chosen);
