#pragma once

#include "words/WordCard.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The English-to-Chinese dictionary: answers from its data file, an SQLite
// database built at set-up from ECDICT. The program sets DataFile once, then
// for each word sets Word, calls Lookup and, only when that returns true,
// reads Meaning and the word's card.
//
// A missing, broken, cut-off or out-of-date data file is never trusted: every
// Lookup then answers false and isOpen() tells the program so. Words reach the database only as bound parameters.
// User-interface thread only.
class EcBridge
{
public:
    EcBridge() = default;
    ~EcBridge();
    EcBridge(const EcBridge &) = delete;
    EcBridge &operator=(const EcBridge &) = delete;

    // The version of the data file's layout that this program reads.
    static constexpr int FormatVersion = 3;

    void setDataFile(const QString &path);
    QString dataFile() const { return m_path; }
    void setWord(const QString &word) { m_word = word; }
    // The same, copying the letters into the word's own buffer: one word
    // after another (the beginnings of a word) costs no new allocation.
    void setWord(QStringView word)
    {
        m_word.resize(word.size());
        std::copy(word.begin(), word.end(), m_word.begin());
    }
    QString word() const { return m_word; }

    // True when the dictionary holds Word: as written first, then without
    // regard to letter case (the lower-case headword preferred).
    bool Lookup();
    // The meaning of the word just found: its senses with their parts of
    // speech, one after another, separated by "; " ("n. 船; vi. 乘船; vt. 以船运").
    QString Meaning() const;
    // The same meaning as the dictionary stores it, in UTF-8; valid until
    // the next Lookup. Translating a text reads only its first sense.
    QByteArrayView meaningUtf8() const { return m_meaningUtf8; }
    // The rest of the same dictionary row: its phonetic in textbook IPA, the
    // exam lists that hold it, its Collins stars and whether it is in the
    // Oxford 3000. A word the dictionary gives no phonetic gets a US
    // pronunciation from the speech engine's lexicon, marked as such (worked
    // out here, on the first call after the lookup).
    WordCard Card() const;

    // True when the data file was found whole and of the current layout.
    bool isOpen() const;

private:
    void close();
    // The data file is opened at its first use (a lookup, or the question
    // whether it is open), not when it is named: naming it is part of the
    // program's start, and the first lookup comes later.
    void openIfPending() const;
    // False for a file that is not a database or is shorter than its header says.
    static bool wholeFile(const QString &path);

    QString m_path;
    QString m_word;
    // The row found, as the dictionary stores it (UTF-8); turned into text
    // only when it is read, since most lookups read the meaning alone, or
    // nothing at all. The buffers keep their room from one lookup to the next.
    std::string m_wordUtf8;
    std::string m_lowerUtf8;
    std::string m_meaningUtf8;
    qint64 m_row = 0; // of the row found, for the card
    mutable QString m_meaning;
    mutable bool m_meaningRead = false;
    // The US phonetic is filled in when the card is first read.
    mutable WordCard m_card;
    mutable bool m_cardRead = false;
    mutable bool m_openPending = false;
    mutable sqlite3 *m_db = nullptr;
    mutable sqlite3_stmt *m_probe = nullptr;
    mutable sqlite3_stmt *m_cardProbe = nullptr;
};
