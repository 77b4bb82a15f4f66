/*
 * Follows a word's phonetic, stars and exam tags from CSV source text to what the learner sees.
 * Phonetics are tested first as plain strings, then as columns of the SQLite file that
 * buildDictionary writes, then in the card line that EcBridge gives for a looked-up word. Exam
 * tags take a second route, through examLevel and LevelTable, to one number per word. initTestCase
 * must run first, because the converter, card and level_of_words tests read the one file it
 * builds; Qt Test calls it before the others and runs none of them if it fails.
 */
#include "words/DictionaryBuilder.h"
#include "words/EcBridge.h"
#include "words/LevelTable.h"
#include "words/LevelTableBuilder.h"
#include "words/Phonetic.h"
#include "words/WordCard.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// The word card under a meaning: the dictionary's phonetics in textbook IPA,
// a US pronunciation where the dictionary has none, stars and exams; and the
// exam level of each word that tints a text.
class TestWordCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the built dictionary, empty until initTestCase sets it. The file lies inside m_dir,
    // so it goes when the test object is destroyed.
    QString m_data;

    // One column of the converter's output for one headword.
    QString column(const char *sql, const QString &word)
    {
        sqlite3 *db = nullptr;
        // Read-only without the create flag: a wrong path cannot leave a new, empty database
        // behind, and a query cannot change the file the later tests share.
        sqlite3_open_v2(m_data.toUtf8(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const QByteArray bound = word.toUtf8();
        // The length is in UTF-8 bytes, not characters, so the converted array is measured and not
        // the QString. SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        // Stays in place when no row matches, so a missing headword is told apart from one whose
        // column is empty; the "website" row below expects the latter.
        QString value = QStringLiteral("(none)");
        if (sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // The statement goes before the connection, since sqlite3_close refuses to close while a
        // statement is open. The text was already copied into value; SQLite's own pointer to it
        // ends here.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath("ecb.dat");
        QString error;
        // QCOMPARE wants the same type on both sides, hence the cast. The number belongs to this
        // fixture: a change to the CSV's entries can change it.
        QCOMPARE(buildDictionary(LINDORA_TEST_DATA "/ecdict-phonetics.csv", m_data, &error), qint64(17));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Real entries of the dictionary source, one or more for each of its
    // habits, and what the learner reads for them.
    void normalised_phonetic_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("ipa");
        // clang-format off
        QTest::newRow("the: Cyrillic schwa") << "ðә" << "ðə";
        QTest::newRow("record: ' stress, ɒ: for ɔː, i for ɪ") << "ri'kɒ:d" << "rɪˈkɔːd";
        // The two g's look alike but differ: the raw text has the ASCII letter, the result the IPA
        // letter ɡ (U+0261). An editor or font that blurs them hides why a comparison fails.
        QTest::newRow("go: g, ou for əʊ") << "gou" << "ɡəʊ";
        QTest::newRow("information: leading dot, ei") << ".infә'meiʃәn" << "ˌɪnfəˈmeɪʃən";
        QTest::newRow("greatest: ^ for ɡ") << "'^reitist" << "ˈɡreɪtɪst";
        // The opposite direction to "record": there ɒ: becomes ɔː, here ɔ without a length mark
        // becomes ɒ. The length mark has to decide, or one replacement would undo the other.
        QTest::newRow("God: ^ for ɡ, short o") << "^ɔd" << "ɡɒd";
        QTest::newRow("their: Cyrillic є") << "ðєә" << "ðeə";
        QTest::newRow("air") << "єә" << "eə";
        QTest::newRow("shared: Greek ε") << "ʃεәd" << "ʃeəd";
        QTest::newRow("minute: variants after '. '") << "'minit. mai'nju:t" << "ˈmɪnɪt / maɪˈnjuːt";
        // A dot without a blank has two readings. Between two one-syllable halves, as in liv.laiv,
        // it separates variants; in 'deziɡ.neitid and in.stænʃieiʃәn below, where the halves are
        // longer, it becomes the secondary stress ˌ.
        QTest::newRow("live: a bare dot between two syllables") << "liv.laiv" << "lɪv / laɪv";
        QTest::newRow("bath: the same") << "bæθ.bɑ:θ" << "bæθ / bɑːθ";
        QTest::newRow("designated: inner dot is secondary stress") << "'deziɡ.neitid" << "ˈdezɪɡˌneɪtɪd";
        QTest::newRow("instantiation: no pair of syllables") << "in.stænʃieiʃәn" << "ɪnˌstænʃɪeɪʃən";
        QTest::newRow("conduct: a partial variant kept") << "'kɔndʌkt, -dәkt" << "ˈkɒndʌkt / -dəkt";
        QTest::newRow("obsessive: partial variant after a bare comma") << "әb'sesiv,ɔb-" << "əbˈsesɪv / ɒb-";
        QTest::newRow("longtime: ';' without a blank") << "'lɔŋtaim;'lɔ:ŋ-" << "ˈlɒŋtaɪm / ˈlɔːŋ-";
        QTest::newRow("ma'am: three variants") << "mæm, mɑ:m, mәm" << "mæm / mɑːm / məm";
        // The eight backslashes of the literal are four in the string. Those four together stand
        // for one ɜ, and the colon after them becomes ː.
        QTest::newRow("permanently: backslashes for ɜ") << "'p\\\\\\\\:mәntli" << "ˈpɜːməntlɪ";
        QTest::newRow("decor: (?@) for US") << "'deikɔ:(r); (?@) dei'kɔ:r" << "ˈdeɪkɔː(r) / US deɪˈkɔːr";
        QTest::newRow("city: i for ɪ") << "'siti" << "ˈsɪtɪ";
        QTest::newRow("book: u for ʊ") << "buk" << "bʊk";
        QTest::newRow("water: ɒ: for ɔː") << "'wɒ:tә" << "ˈwɔːtə";
        QTest::newRow("girl: ә: for ɜː") << "gә:l" << "ɡɜːl";
        QTest::newRow("apple") << "'æpl" << "ˈæpl";
        QTest::newRow("point: ɒi for ɔɪ") << "pɒint" << "pɔɪnt";
        QTest::newRow("idea: ai, iә") << "ai'diә" << "aɪˈdɪə";
        QTest::newRow("poor: uә") << "puә. pɒ:" << "pʊə / pɔː";
        QTest::newRow("row: әu and au") << "rәu. rau" << "rəʊ / raʊ";
        QTest::newRow("undoubtedly: aj for aʊ") << "ʌn'dajtidli" << "ʌnˈdaʊtɪdlɪ";
        QTest::newRow("renewable: optional length") << "ri'nju(:)әbl" << "rɪˈnju(ː)əbl";
        QTest::newRow("organization: ɒ: and a leading dot") << ".ɒ:gәnai'zeiʃәn" << "ˌɔːɡənaɪˈzeɪʃən";
        // Text that is already IPA must come through unchanged, so running the function on its own
        // output does no harm here. The next row mixes both notations in one word.
        QTest::newRow("firefighter: already IPA") << "ˈfaɪəfaɪtə(r)" << "ˈfaɪəfaɪtə(r)";
        QTest::newRow("recycled: IPA marks, old vowels") << "ˌri:ˈsaikld" << "ˌriːˈsaɪkld";
        QTest::newRow("blanks around") << "  ðә " << "ðə";
        QTest::newRow("empty") << "" << "";
        // Escaping is not done at this stage. The characters reach the database and the card as
        // they are, and only wordCardToolTip turns them into HTML entities.
        QTest::newRow("markup characters are only text") << "<b>&" << "<b>&";
        // clang-format on
    }
    void normalised_phonetic()
    {
        QFETCH(QString, raw);
        QFETCH(QString, ipa);
        QCOMPARE(normalisePhonetic(raw), ipa);
    }

    void us_pronunciation_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("ipa");
        // clang-format off
        QTest::newRow("stress before the syllable's onset") << "including" << "ɪnˈkludɪŋ";
        QTest::newRow("r-coloured vowel") << "others" << "ˈʌðɚz";
        QTest::newRow("one syllable, no stress mark") << "sales" << "seɪlz";
        // Spelled letters each keep a stress: the last takes the primary mark, those before it the
        // secondary one. Capitals alone do not decide this, as NATO below is read as a word.
        QTest::newRow("abbreviation said letter by letter") << "DNA" << "ˌdiˌɛnˈeɪ";
        QTest::newRow("abbreviation without vowels") << "HTML" << "ˌeɪtʃˌtiˌɛmˈɛl";
        QTest::newRow("capitals of a word") << "NATO" << "ˈneɪtoʊ";
        QTest::newRow("one primary stress") << "website" << "ˈwɛbˌsaɪt";
        QTest::newRow("not in the lexicon: letter to sound") << "blorptastic" << "ˈblɔrpˌtæstɪk";
        // An empty result means that no pronunciation can be given. One digit or one accented
        // letter is enough for that; the rest of the word is not read on its own.
        QTest::newRow("digits") << "3D" << "";
        QTest::newRow("not Latin letters") << "café" << "";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }
    void us_pronunciation()
    {
        QFETCH(QString, word);
        QFETCH(QString, ipa);
        QCOMPARE(usPronunciation(word), ipa);
    }

    // The converter keeps the source's phonetic beside the one it writes.
    void converter_writes_textbook_ipa_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QString>("raw");
        // clang-format off
        QTest::newRow("record") << "record" << "rɪˈkɔːd" << "ri'kɒ:d";
        QTest::newRow("live") << "live" << "lɪv / laɪv" << "liv.laiv";
        QTest::newRow("minute") << "minute" << "ˈmɪnɪt / maɪˈnjuːt" << "'minit. mai'nju:t";
        QTest::newRow("greatest") << "greatest" << "ˈɡreɪtɪst" << "'^reitist";
        QTest::newRow("permanently") << "permanently" << "ˈpɜːməntlɪ" << "'p\\\\\\\\:mәntli";
        QTest::newRow("decor") << "decor" << "ˈdeɪkɔː(r) / US deɪˈkɔːr" << "'deikɔ:(r); (?@) dei'kɔ:r";
        QTest::newRow("their") << "their" << "ðeə" << "ðєә";
        QTest::newRow("information") << "information" << "ˌɪnfəˈmeɪʃən" << ".infә'meiʃәn";
        QTest::newRow("conduct") << "conduct" << "ˈkɒndʌkt / -dəkt" << "'kɔndʌkt, -dәkt";
        // The row exists with an empty phonetic, so column() gives "" and not "(none)". The US
        // pronunciation is not stored: it first appears in the card, as the "website" row of the
        // card test shows.
        QTest::newRow("no phonetic") << "website" << "" << "";
        QTest::newRow("markup") << "tag" << "<b>&" << "<b>&";
        // clang-format on
    }
    void converter_writes_textbook_ipa()
    {
        QFETCH(QString, word);
        QFETCH(QString, phonetic);
        QFETCH(QString, raw);
        QCOMPARE(column("SELECT phonetic FROM entries WHERE word = ?1", word), phonetic);
        QCOMPARE(column("SELECT phonetic_raw FROM entries WHERE word = ?1", word), raw);
    }

    void card_from_the_dictionary_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("everything") << "record" << "/rɪˈkɔːd/  ★★★★★  牛津3000  中考 高考 四级 六级 考研 雅思";
        QTest::newRow("toefl before ielts, gre last")
            << "conduct" << "/ˈkɒndʌkt / -dəkt/  ★★★★☆  牛津3000  高考 四级 六级 考研 托福 GRE";
        // The exact spelling wins: "Record" has an entry of its own, with another phonetic and no
        // stars. "RECORD" has none and falls back to "record".
        QTest::newRow("capitalised headword") << "Record" << "/ˈrekɔːd/";
        QTest::newRow("any case finds the lower-case headword") << "RECORD"
                                                                << "/rɪˈkɔːd/  ★★★★★  牛津3000  中考 高考 四级 六级 考研 雅思";
        QTest::newRow("no phonetic: US pronunciation") << "website" << "US /ˈwɛbˌsaɪt/";
        QTest::newRow("form without a phonetic") << "records" << "US /ˈrɛkɚdz/";
        QTest::newRow("stars out of range, unknown tag") << "tag" << "/<b>&/  牛津3000  中考";
        QTest::newRow("no oxford, one star") << "decor" << "/ˈdeɪkɔː(r) / US deɪˈkɔːr/  ★☆☆☆☆";
        // clang-format on
    }
    void card_from_the_dictionary()
    {
        QFETCH(QString, word);
        QFETCH(QString, line);
        // A new bridge for each row, so no result of an earlier lookup can show through. The order
        // matters: file, word, Lookup, and only then Card.
        EcBridge dictionary;
        dictionary.setDataFile(m_data);
        dictionary.setWord(word);
        QVERIFY(dictionary.Lookup());
        QCOMPARE(dictionary.Card().line(), line);
    }

    // Whatever the dictionary holds, the tooltip is well-formed rich text
    // whose first line is the text given, shown literally.
    void card_tooltip_escapes_data()
    {
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("collins");
        QTest::addColumn<bool>("hasCard");
        // clang-format off
        QTest::newRow("markup in the phonetic") << "tag n. 标签" << "<b>&amp;" << "" << 0 << true;
        QTest::newRow("markup in the meaning") << "tag n. <i>x</i> & y" << "tæɡ" << "zk" << 3 << true;
        QTest::newRow("empty and unknown tags only") << "x n. y" << "" << " foo  " << 0 << false;
        QTest::newRow("collins above five") << "x n. y" << "" << "" << 6 << false;
        QTest::newRow("negative collins") << "x n. y" << "" << "" << -1 << false;
        // 5 << 20 is 5,242,880 characters, so the length of the meaning must neither cut the text
        // nor suppress the card.
        QTest::newRow("a five-megabyte meaning") << "x " + QString(5 << 20, u'义') << "ɪ" << "gre" << 5 << true;
        // clang-format on
    }
    void card_tooltip_escapes()
    {
        QFETCH(QString, firstLine);
        QFETCH(QString, phonetic);
        QFETCH(QString, tags);
        QFETCH(int, collins);
        QFETCH(bool, hasCard);
        WordCard card;
        card.phonetic = phonetic;
        card.tags = tags;
        card.collins = collins;
        const QString html = wordCardToolTip(firstLine, card);
        // An empty string is the answer for "no card". Unknown tags and a star count outside the
        // range leave nothing to show, so they count as no card too.
        QCOMPARE(!html.isEmpty(), hasCard);
        if (!hasCard)
            return;
        QVERIFY(html.startsWith(QStringLiteral("<table width='420' cellspacing='0' cellpadding='0'><tr><td")));
        QVERIFY(html.endsWith(QStringLiteral("</span></td></tr></table>")));
        QVERIFY(html.contains(firstLine.toHtmlEscaped() + QStringLiteral("<br>")));
        if (!phonetic.isEmpty())
            QVERIFY(html.contains(QStringLiteral("'>/") + phonetic.toHtmlEscaped() + QStringLiteral("/</span>")));
        // Only the card's own markup: each "<" opens one of its tags.
        const QString markup = QString(html).remove(firstLine.toHtmlEscaped()).remove(phonetic.toHtmlEscaped());
        // Had a text been inserted unescaped, the removal above would not have matched it, and its
        // "<i>" would turn up here as a tag not on the list. Searching on from at + 1 gets past
        // the current "<"; -1 ends the loop.
        for (qsizetype at = markup.indexOf(u'<'); at >= 0; at = markup.indexOf(u'<', at + 1)) {
            // Tags that carry attributes are listed without their closing bracket, because they
            // are compared as prefixes.
            static const QStringList tagsAllowed{"<table",  "<tr>",  "<td",   "<br>",    "<span",
                                                 "</span>", "</td>", "</tr>", "</table>"};
            const QStringView rest = QStringView(markup).mid(at);
            QVERIFY2(std::any_of(tagsAllowed.begin(), tagsAllowed.end(),
                                 [&](const QString &t) { return rest.startsWith(t); }),
                     qPrintable(rest.left(20).toString()));
        }
    }

    void exam_level_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("level");
        QTest::newRow("lowest of several") << "gk cet4 cet6 ky toefl gre" << 2;
        QTest::newRow("toefl and ielts share a level") << "ielts" << 6;
        QTest::newRow("gre") << "gre" << 7;
        QTest::newRow("unknown tag") << "nonsense" << 0;
        QTest::newRow("empty") << "" << 0;
        // Runs of blanks must not count as tags: an empty part taken as level 0 would win as the
        // lowest. The result is 3, from cet4, although cet6 comes first.
        QTest::newRow("extra blanks") << "  cet6   cet4 " << 3;
    }
    void exam_level()
    {
        QFETCH(QString, tags);
        QFETCH(int, level);
        QCOMPARE(examLevel(tags), level);
    }

    // The levels of the fixture dictionary, as the highlighter asks them.
    void level_of_words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("level");
        QTest::newRow("own tag") << "record" << 1;
        QTest::newRow("own tag, cet4") << "permanently" << 3;
        QTest::newRow("inflected form through its base word") << "records" << 1;
        QTest::newRow("superlative through its base word") << "greatest" << 1;
        QTest::newRow("capitals") << "RECORD" << 1;
        QTest::newRow("capitalised") << "Mortgage" << 6;
        QTest::newRow("suffix -ness") << "greatness" << 1;
        QTest::newRow("suffix -er") << "recorder" << 1;
        QTest::newRow("possessive") << "record's" << 1;
        // Needs two steps: without the mark the word is "records", an inflected form, which then
        // leads to "record" and its level 1.
        QTest::newRow("typographic possessive") << "records’" << 1;
        QTest::newRow("common word without an exam") << "website" << int(LevelTable::Common);
        QTest::newRow("decor: common by rank") << "decor" << int(LevelTable::Common);
        // Rare covers both a word the dictionary holds without exam or common rank and, in the
        // next row, a word it does not hold at all. Callers cannot tell the two apart.
        QTest::newRow("rare word of the dictionary") << "xenon" << int(LevelTable::Rare);
        QTest::newRow("unknown word") << "xyzzy" << int(LevelTable::Rare);
        QTest::newRow("contraction unknown to the table") << "don't" << int(LevelTable::Rare);
        QTest::newRow("two words never") << "ice cream" << int(LevelTable::Rare);
        QTest::newRow("not Latin letters") << "café" << int(LevelTable::Rare);
        QTest::newRow("empty") << "" << int(LevelTable::Rare);
    }
    void level_of_words()
    {
        QFETCH(QString, word);
        QFETCH(int, level);
        // Static, so the file is loaded for the first row and shared by the others. If loading
        // fails, the row fails and the next one tries again.
        static LevelTable table;
        if (!table.isLoaded())
            QVERIFY(table.load(m_data));
        QCOMPARE(int(table.level(word)), level);
    }

    // Words a text holds that only a common ending separates from a word of
    // the lists.
    void level_through_suffix_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("level");
        QTest::newRow("kindness") << "kindness" << 1;
        QTest::newRow("happily: y to i") << "happily" << 2;
        QTest::newRow("happiness") << "happiness" << 2;
        QTest::newRow("creation: -ate") << "creation" << 3;
        QTest::newRow("relation: -ate") << "relation" << 3;
        QTest::newRow("pollution: -e") << "pollution" << 5;
        QTest::newRow("gently: -le") << "gently" << 4;
        // Taking off -er leaves "beginn"; only with the doubled n reduced to one does it match
        // "begin".
        QTest::newRow("beginner: doubled consonant") << "beginner" << 1;
        QTest::newRow("basically: two endings") << "basically" << 3;
        // Without -ly the word is "al", which is in this table with level 1. Only the least length
        // of a stem keeps the answer at Rare.
        QTest::newRow("too short a stem") << "ally" << int(LevelTable::Rare);
    }
    void level_through_suffix()
    {
        QFETCH(QString, word);
        QFETCH(int, level);
        // Filled by hand and never loaded, so the levels come from these nine words and the suffix
        // rules alone, not from the dictionary's base-word data.
        LevelTable table;
        table.insert("kind", 1);
        table.insert("happy", 2);
        table.insert("create", 3);
        table.insert("relate", 3);
        table.insert("pollute", 5);
        table.insert("gentle", 4);
        table.insert("begin", 1);
        table.insert("basic", 3);
        table.insert("al", 1);
        QCOMPARE(int(table.level(word)), level);
    }

    void level_table_of_an_unusable_file()
    {
        LevelTable table;
        // Must stand before the call that warns. Qt Test also fails the test if the expected
        // message never comes, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("level table: no dictionary"));
        QVERIFY(!table.load(m_dir.filePath("missing.dat")));
        QVERIFY(!table.isLoaded());
        // A table that failed to load still answers: every word is Rare, so a caller need not ask
        // isLoaded first.
        QCOMPARE(int(table.level(u"record")), int(LevelTable::Rare));
        const QString notDb = m_dir.filePath("not-a-db.dat");
        QFile f(notDb);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
        // Closed before loading, so that the bytes are on disk and not in the QFile's buffer. A
        // file that exists but is no database gets a different warning from a missing one.
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("level table: cannot read it"));
        QVERIFY(!table.load(notDb));
    }
};

// No window system is needed: the tooltip is only built and compared as a string.
QTEST_GUILESS_MAIN(TestWordCard)
#include "tst_wordcard.moc"
