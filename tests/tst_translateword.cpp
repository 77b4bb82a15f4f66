#include "TranslationData.h"
#include "translation/CorrectionGlossary.h"
#include "translation/TranslateWord.h"

#include <QTemporaryDir>
#include <QtTest>

// The gloss of one word: the correction glossary, the dictionary with the
// whole word and then its prefixes, and the glossary, over a dictionary built
// from a fixture CSV by the real converter and a small glossary split by the
// real split. Which source was asked shows in the dictionary's Word and the
// glossary's GlossaryWord, which a lookup sets before it asks.
class TestTranslateWord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    EcBridge m_dictionary;
    Glossary m_glossary;

    static inline const QString Untouched = QStringLiteral("(untouched)");

    QString translate(const QString &word)
    {
        m_dictionary.setWord(Untouched);
        m_glossary.GlossaryWord = Untouched;
        return TranslateWord(word, m_dictionary, m_glossary);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Words the dictionary also knows carry other meanings here, so the
        // output tells which source answered.
        buildTranslationData(m_root.path(),
                             QStringLiteral("\"zoo\",\"动物园；公园\"\r\n"
                                            "\"zoos\",\"动物园们\"\r\n"
                                            "\"ox\",\"n. 公牛 牛\"\r\n"
                                            "\"apple\",\"苹果树\"\r\n"
                                            "\"thing\",\"东西\"\r\n"
                                            "\"semi\",\"半\"\r\n"
                                            "\"boat\",\"小船\"\r\n"
                                            "\"market\",\"集市\"\r\n"
                                            "\"helpers\",\"帮手\"\r\n"),
                             m_dictionary, m_glossary);
    }

    // Every key of every row, written out here on its own so that a slip in
    // the program's table shows: "KEY KEY=text".
    void correction_glossary_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        // clang-format off
        const QStringList rows{
            "BOAT BOATING=(划)船", "SKAT SKATING=溜冰", "LIKE=喜欢", "FORM=来自", "ABROAD=在海外",
            "AIRPLANE FLYING FLY=航空", "SUPEMARKET MARKET=商场", "BUY=买", "FOOD FOODS=食物",
            "MISTER MIR GENTLEMAN=先生", "MRS TEACHER=老师", "MS LADY=小姐", "BEAUTI BEAUTIFUL=美丽的",
            "YELLOW=黄色", "GREEN=绿(地)", "MODERNIZATION MODERN=现代", "STREET=街道", "THERE=那里", "THAT=那",
            "ONE=一个", "TWO=二", "THREE=三", "FOUR=四", "FIVE=五", "SEVEN=七", "EIGHT=八", "SPRINGTIDE=春",
            "SUMMER=夏", "GARRETEER=秋", "JANUARY JAN=一月", "FEBRUARY FEB=二月", "MARCH MAR=三月",
            "APRIL APR=四月", "MAY=愿意（五月）", "JUNE=六月", "JULY=七月", "AUGUST=八月", "SEPTEMBER SEP=九月",
            "OCTOBER OCT=十月", "NOVEMBER NOV=十一月", "DECEMBER DEC=十二月", "USER USE WITH=使用",
            "IS ARE WAS=是", "IM ME MY=我", "OUR OURS=我们", "HE HES HIS HIM=他", "IT ITS=它",
            "THEY THEM THEIR=他们", "GOOD WELL FINE BEST=好", "SOFTWARE SOFT=软件", "ON=在", "OR=或",
            "ONLINE=联网", "WILL=将", "BURNOUT=烧尽（消耗）", "CAN=能", "LEAD=引导（榜样）", "PORBLEMS=问题"};
        // clang-format on
        for (int r = 0; r < rows.size(); ++r) {
            const QString keys = rows[r].section(u'=', 0, 0);
            const QString written = rows[r].section(u'=', 1);
            for (const QString &key : keys.split(u' '))
                QTest::addRow("%d %s", r + 1, qPrintable(key)) << r << key << written;
        }
    }
    void correction_glossary()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(QString, written);
        // The run hands over lower-case words.
        QCOMPARE(translate(key.toLower()), written);
        // Any letter case finds the row.
        QCOMPARE(correctionFor(key), written);
        QCOMPARE(correctionFor(key.left(1) + key.mid(1).toLower()), written);
        QCOMPARE(m_dictionary.word(), Untouched);
        QCOMPARE(m_glossary.GlossaryWord, Untouched);
        // The program's table holds the key in the same row, in the same order.
        const CorrectionRow &programRow = correctionRows().at(row);
        QVERIFY(std::find(programRow.keys.begin(), programRow.keys.end(),
                          std::u16string_view(reinterpret_cast<const char16_t *>(key.utf16()), key.size()))
                != programRow.keys.end());
    }

    void near_misses_of_keys_are_not_corrected_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("the correctly spelt supermarket") << "supermarket";
        QTest::newRow("the correctly spelt problems") << "problems";
        QTest::newRow("a key with a letter more") << "boats";
        QTest::newRow("the empty word") << "";
    }
    void near_misses_of_keys_are_not_corrected()
    {
        QFETCH(QString, word);
        QVERIFY(correctionFor(word).isNull());
    }

    void sources_in_order_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("lastDictionaryWord");
        QTest::addColumn<QString>("glossaryWord");
        const QString u = Untouched;
        // clang-format off
        QTest::newRow("whole word: first sense, filtered") << "boy" << "男孩" << "boy" << u;
        QTest::newRow("dictionary wins over the glossary") << "apple" << "苹果" << "apple" << u;
        QTest::newRow("lower-case English meaning: nothing, glossary not asked") << "thing" << "" << "thing" << u;
        QTest::newRow("meaning that begins with a semicolon") << "semi" << "" << "semi" << u;
        QTest::newRow("meaning that begins with a full-width semicolon") << "wide" << "；" << "wide" << u;
        QTest::newRow("seven letters: the longest known prefix") << "helpers" << "帮助" << "help" << u;
        QTest::newRow("four letters: three-letter prefix") << "dogz" << "狗" << "dog" << u;
        QTest::newRow("four letters: two-letter prefix") << "inxx" << "在里" << "in" << u;
        QTest::newRow("a prefix ends the search before the glossary") << "zoos" << "犏牛" << "zo" << u;
        QTest::newRow("three letters try no prefix") << "zoo" << "动物园；" << "zoo" << "zoo";
        QTest::newRow("two letters try no prefix") << "ox" << "公牛" << "ox" << "ox";
        QTest::newRow("known nowhere: nothing") << "qqqq" << "" << "qq" << "qqqq";
        QTest::newRow("empty word: nothing asked") << "" << "" << u << u;
        QTest::newRow("upper-case input is taken in lower case") << "Boy" << "男孩" << "boy" << u;
        // clang-format on
    }
    void sources_in_order()
    {
        QFETCH(QString, word);
        QFETCH(QString, written);
        QFETCH(QString, lastDictionaryWord);
        QFETCH(QString, glossaryWord);
        QCOMPARE(translate(word), written);
        QCOMPARE(m_dictionary.word(), lastDictionaryWord);
        QCOMPARE(m_glossary.GlossaryWord, glossaryWord);
    }

    void first_sense_and_filter_data()
    {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("semicolon ends the sense") << "n. 船;小船" << "船";
        QTest::newRow("full-width comma does not") << "v. 喜欢，爱好" << "喜欢，爱好";
        QTest::newRow("full-width semicolon ends it and stays") << "好；不错" << "好；";
        QTest::newRow("upper-case letters stay, blanks go") << "adj. TV 用的" << "TV用的";
        QTest::newRow("comma ends the sense") << "n. 苹果, 家伙" << "苹果";
        QTest::newRow("first character a semicolon") << "; 半" << "";
        QTest::newRow("lower-case English only") << "a kind of thing" << "";
        QTest::newRow("kept and dropped ASCII") << "AZaz09!\"()+-/:?_.'<>[]\\ \t@&*=" << "AZ09!\"()+-/:?_";
        QTest::newRow("line breaks stay") << "甲\r\n乙" << "甲\r\n乙";
        QTest::newRow("full-width semicolon after other wide characters") << "n. 鹅；傻瓜;呆子" << "鹅；";
        QTest::newRow("no end: the whole meaning") << "n. 苹果树" << "苹果树";
        // clang-format on
    }
    void first_sense_and_filter()
    {
        QFETCH(QString, meaning);
        QFETCH(QString, written);
        QCOMPARE(outputFilter(firstDictionarySense(meaning)), written);
        // The same from the dictionary's UTF-8, as the translation reads it.
        QCOMPARE(firstSenseGloss(meaning.toUtf8()), written);
    }
};

QTEST_GUILESS_MAIN(TestTranslateWord)
#include "tst_translateword.moc"
