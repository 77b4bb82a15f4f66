#pragma once

#include <QString>
#include <QStringList>

// How the dictionary's meanings are composed at set-up from the source's
// translation lines.
//
// The source describes many inflected forms only by a note on their base word
// ("go的过去式"), and some forms carry nothing but subject-field senses
// ("[医] 花"). A learner pointing at "went" wants to know what it means, and the
// translation run writes the first sense of a meaning: so a form whose own
// senses are weaker than its base word's leads with the base word's general
// senses, general senses come before subject-field ones, and the notes go to
// the end in full-width brackets after a separator, so that the first sense is
// always a real meaning and never a bare note or a field label.

// The lines of one translation, sorted by kind.
struct TranslationSenses
{
    QStringList general; // "n. 船", "vi. 乘船": ordinary senses, in the source's order
    QStringList fields; // "[医] 花; 月经": senses of a subject field or usage, label first
    QStringList notes; // "go的过去式": notes on a base word, from note lines and trailing brackets
    QString noteBase; // the base word the first note names ("go"), empty when none
};

// Sorts a translation field of the source ("n. 船\nvi. 乘船", with the line
// breaks written as backslash-n) into its kinds of lines.
TranslationSenses parseTranslation(const QString &translation);

// Where the parts of speech that open a translation line end ("n. ",
// "vt.& vi. "): lower-case letters with a full stop, joined by blanks, "&" or
// "/". 0 when the line opens with none.
qsizetype partsOfSpeechEnd(const QString &line);

// The note for a form of base given by the source's form letters ("p" past
// tense, "d" past participle, "i" present participle, "3" third person
// singular, "s" plural, "r" comparative, "t" superlative): "go的过去式".
// Empty when no letter is known.
QString formNote(const QString &base, const QString &formLetters);

// The meaning kept in the dictionary for a headword: its own general senses,
// or when it has none the base word's general senses (baseGeneral); then its
// own field senses; then its notes, or fallbackNote when it has none of its
// own, in full-width brackets. Senses are separated by "; ". A meaning that
// would begin with a field sense writes that sense's label after it, so that
// the label is never part of the first sense. Empty when there is nothing.
QString composeMeaning(const TranslationSenses &own, const QStringList &baseGeneral, const QString &fallbackNote);
