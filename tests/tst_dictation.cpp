// The word-level check of a dictation.
#include "words/DictationCheck.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// Closes in from both ends with two indexes, so marks inside the word stay: "sells," becomes
// "sells" while "p.m." becomes "p.m". Text made of marks alone ends with a equal to b and gives an
// empty string.
QString bare(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && !text[a].isLetterOrNumber())
        ++a;
    while (b > a && !text[b - 1].isLetterOrNumber())
        --b;
    return text.mid(a, b - a);
}

// The marks other than "right", written the way a teacher would:
// ~misspelt→typed, x wrong→typed, -missing, +extra, =accepted.
QString notation(const DictationResult &r)
{
    // Right words add nothing here, so a faultless answer yields an empty string, which is what
    // rows such as "capitals" expect.
    QStringList out;
    using Kind = DictationMark::Kind;
    for (const DictationMark &m : r.marks) {
        switch (m.kind) {
        case Kind::Right: break;
        // An accepted variant shows its reference side alone. The typed words, such as "do not"
        // for "don't", therefore don't appear in the expected text.
        case Kind::Equivalent: out << u'=' + bare(m.refText); break;
        case Kind::Misspelt: out << u'~' + bare(m.refText) + u'→' + bare(m.typedText); break;
        case Kind::Wrong: out << QStringLiteral("x ") + bare(m.refText) + u'→' + bare(m.typedText); break;
        case Kind::Missing: out << u'-' + bare(m.refText); break;
        case Kind::Extra: out << u'+' + bare(m.typedText); break;
        }
    }
    // The entries keep the order of r.marks, so a comparison with this string also checks the
    // order in which the marks are reported.
    return out.join(QStringLiteral(", "));
}
} // namespace

// Qt Test runs each private slot. A slot with a partner named with _data runs once for each row
// the partner adds, and the string given to QFETCH must match a column name there.
class TestDictation : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the marks in the form notation() writes, and the score as right words over
    // reference words. Extra words don't enter the total: "Please receive the parcel." has four
    // words, so one misspelling gives 3/4 even though a second "the" was typed.
    void check_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("right");
        // clang-format off
        QTest::newRow("near spellings and a missing word") << "She sells sea shells by the sea shore."
            << "She sell see shells by sea shore" << "~sells→sell, ~sea→see, -the" << "5/8";
        // The total counts words as the reference writes them: "don't" is one of six although two
        // words were typed for it.
        QTest::newRow("contractions written out") << "I don't know where he's gone."
            << "I do not know where he is gone." << "=don't, =he's" << "6/6";
        // The curly apostrophe in "don’t" leaves no mark at all, not even "=", because it is the
        // same word after normalising. "hes" lacks the apostrophe and is a misspelling.
        QTest::newRow("curly apostrophe, two misspellings") << "I don't know where he's gone."
            << "I don’t know were hes gone" << "~where→were, ~he's→hes" << "4/6";
        // "p.m." and "pm" match without a mark, whereas a hyphenated word typed as two, or a
        // figure typed as a word, is reported as accepted. All of them count as right.
        QTest::newRow("hyphen, figure, abbreviation dots") << "The well-known actor arrived at 3 p.m."
            << "The well known actor arrived at three pm" << "=well-known, =3" << "7/7";
        QTest::newRow("transposed letters, a word twice") << "Please receive the parcel."
            << "Please recieve the the parcel" << "~receive→recieve, +the" << "3/4";
        // "bright" needs three edits to become "bride" (g to d, h to e, t dropped) and is a wrong
        // word. "a pril" has all the letters of "April", so the two typed pieces share one
        // misspelling mark.
        QTest::newRow("another word, a word spelt apart") << "It was a bright cold day in April."
            << "It was a bride cold day in a pril" << "x bright→bride, ~April→a pril" << "6/8";
        QTest::newRow("nothing typed") << "Hello, world!" << "" << "-Hello, -world" << "0/2";
        QTest::newRow("figures for words") << "I have 20 apples and 5 pears."
            << "I have twenty apples and five pears" << "=20, =5" << "7/7";
        QTest::newRow("a figure for a word") << "He is seven." << "He is 7" << "=seven" << "3/3";
        QTest::newRow("hyphenated number") << "I am 21." << "I am twenty-one" << "=21" << "3/3";
        QTest::newRow("capitals") << "LONDON is big." << "london Is BIG" << "" << "3/3";
        QTest::newRow("full-width letters") << "Hello world" << "Ｈｅｌｌｏ　ｗｏｒｌｄ！" << "" << "2/2";
        QTest::newRow("a repeated word left out") << "the the cat" << "the cat" << "-the" << "2/3";
        // Only B lines up. A and C are paired with what stands in their place and are not
        // recognised as moved words.
        QTest::newRow("reordered short words are wrong words") << "A B C" << "C B A" << "x A→C, x C→A"
                                                               << "1/3";
        QTest::newRow("contraction typed for two words") << "I do not know." << "I don't know" << "=do not"
                                                         << "4/4";
        QTest::newRow("can't as cannot") << "I can't swim." << "I cannot swim" << "=can't" << "3/3";
        QTest::newRow("I'm written out") << "I'm here." << "I am here" << "=I'm" << "2/2";
        // The reverse holds for a misspelling: one mark over "every one" costs two words, which
        // leaves "of them" and 2/4.
        QTest::newRow("two words run together") << "every one of them" << "everyone of them"
                                                << "~every one→everyone" << "2/4";
        QTest::newRow("two-letter words are never misspelt") << "go to bed" << "go ot bed" << "x to→ot"
                                                             << "2/3";
        // A slip that passes in a nine-letter word is too much for a three-letter one, where two
        // of the three letters are out of place.
        QTest::newRow("near in a long word, two letters off in a short one") << "beautiful day"
            << "beatiful dya" << "~beautiful→beatiful, x day→dya" << "0/2";
        // The dash between blanks is left out of the total as well as of the marks, hence 2 and
        // not 3.
        QTest::newRow("marks standing alone are no words") << "Wait — what?" << "wait what" << "" << "2/2";
        QTest::newRow("extra words at the end") << "Good night." << "good night everybody" << "+everybody"
                                                << "2/2";
        // clang-format on
    }
    void check()
    {
        QFETCH(QString, reference);
        QFETCH(QString, typed);
        QFETCH(QString, marks);
        QFETCH(QString, right);
        const DictationResult r = DictationCheck::check(reference, typed);
        QCOMPARE(notation(r), marks);
        QCOMPARE(QStringLiteral("%1/%2").arg(r.right).arg(r.total), right);
        // Start and length must cut exactly the reported text out of the strings as they were
        // passed in. This ties positions to the original input, before case, apostrophes or letter
        // width are evened out. A side of length zero has nothing to cut.
        for (const DictationMark &m : r.marks) {
            if (m.refLength > 0)
                QCOMPARE(reference.mid(m.refStart, m.refLength), m.refText);
            if (m.typedLength > 0)
                QCOMPARE(typed.mid(m.typedStart, m.typedLength), m.typedText);
        }
    }

    // The lists hold zero-based positions of the letters to point out on each side. In "receive"
    // and "recieve" the letters at 3 and 4 are exchanged, so both sides list them.
    void letters_that_differ_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qsizetype>>("refLetters");
        QTest::addColumn<QList<qsizetype>>("typedLetters");
        // clang-format off
        QTest::newRow("swapped letters") << "receive" << "recieve" << QList<qsizetype>{3, 4} << QList<qsizetype>{3, 4};
        // The missing "s" is letter 4 of the reference, and the typed side has nothing to show.
        // The comma after it is not listed as a difference.
        QTest::newRow("a letter left out") << "sells," << "sell" << QList<qsizetype>{4} << QList<qsizetype>{};
        // Of the doubled "e" the first, at position 2, is the surplus one. The capital W against
        // the small w doesn't count as a difference.
        QTest::newRow("a letter too many") << "Where" << "wheere" << QList<qsizetype>{} << QList<qsizetype>{2};
        // Position 1 of the typed side is the blank inside "a pril".
        QTest::newRow("spelt apart") << "April." << "a pril" << QList<qsizetype>{} << QList<qsizetype>{1};
        // clang-format on
    }
    void letters_that_differ()
    {
        QFETCH(QString, reference);
        QFETCH(QString, typed);
        QFETCH(QList<qsizetype>, refLetters);
        QFETCH(QList<qsizetype>, typedLetters);
        const DictationResult r = DictationCheck::check(reference, typed);
        // A failed QCOMPARE returns from the slot, so this check has to stand before marks[0] is
        // read.
        QCOMPARE(r.marks.size(), 1);
        QCOMPARE(r.marks[0].kind, DictationMark::Kind::Misspelt);
        QCOMPARE(r.marks[0].refLetters, refLetters);
        QCOMPARE(r.marks[0].typedLetters, typedLetters);
    }

    void bad_input_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("typed");
        const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog.");
        QString longLine;
        for (int i = 0; i < 500; ++i)
            longLine += QStringLiteral("Word number %1 here. Then more words follow. ").arg(i);
        // clang-format off
        QTest::newRow("empty reference") << "" << "something typed";
        QTest::newRow("empty answer") << line << "";
        QTest::newRow("both empty") << "" << "";
        QTest::newRow("answer ten times longer") << line << line.repeated(10);
        // Neither side holds a word, so the total is zero and percent() has to give a value from 0
        // to 100 without dividing by it.
        QTest::newRow("only marks") << "... !!! ???" << "?!";
        QTest::newRow("Chinese typed") << line << "敏捷的棕色狐狸跳过了懒狗";
        // An emoji takes two UTF-16 units in a QString, and here one also splits a word.
        QTest::newRow("emoji") << "I love it 😀" << "😀😀 I l💔ve it";
        QTest::newRow("a 5,000-word line") << longLine << longLine;
        // clang-format on
    }
    // These rows pin no exact marks, just the bounds that must hold for whatever is passed in: a
    // percentage within range, a total within MaxWords, and no more right words than the total.
    void bad_input()
    {
        QFETCH(QString, reference);
        QFETCH(QString, typed);
        const DictationResult r = DictationCheck::check(reference, typed);
        QVERIFY(r.percent() >= 0 && r.percent() <= 100);
        QVERIFY(r.total <= DictationCheck::MaxWords);
        QVERIFY(r.right <= r.total);
    }

    // Seventy sentences of eight words and a tail of seven make 567 words, which must be more than
    // one piece can hold.
    void long_lines_are_dictated_in_pieces_at_sentence_ends()
    {
        QString line;
        for (int i = 0; i < 70; ++i)
            line += QStringLiteral("This is sentence number %1 of the lesson. ").arg(i);
        line += QStringLiteral("and then a tail without any end");
        const QStringList pieces = DictationCheck::pieces(line);
        QVERIFY(pieces.size() >= 2);
        int words = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            const int n = DictationCheck::wordCount(pieces[i]);
            QVERIFY(n <= DictationCheck::MaxWords);
            // The last piece is exempt because it carries the tail, which has no full stop.
            if (i + 1 < pieces.size())
                QVERIFY2(pieces[i].endsWith(u'.'), qPrintable(pieces[i].right(20)));
            words += n;
        }
        // Equal counts, and equal text after joining with single blanks, show that cutting neither
        // loses nor repeats a word.
        QCOMPARE(words, DictationCheck::wordCount(line));
        QCOMPARE(pieces.join(u' '), line.simplified());
        // Without any sentence end the line is cut at the limit.
        const QStringList plain = DictationCheck::pieces(QStringLiteral("w ").repeated(700), 300);
        // With a limit of 300, the 700 words fall into pieces of 300, 300 and 100.
        QCOMPARE(plain.size(), 3);
        QCOMPARE(DictationCheck::wordCount(plain[0]), 300);
    }

    // The key is the form in which words compare equal: lower case, straight apostrophe kept,
    // dots, hyphens and quotation marks removed, full-width letters narrowed. A lone dash leaves
    // an empty key.
    void keys()
    {
        QCOMPARE(DictationCheck::key(QStringLiteral("Don’t,")), QStringLiteral("don't"));
        QCOMPARE(DictationCheck::key(QStringLiteral("p.m.")), QStringLiteral("pm"));
        QCOMPARE(DictationCheck::key(QStringLiteral("\"Well-known\"")), QStringLiteral("wellknown"));
        QCOMPARE(DictationCheck::key(QStringLiteral("Ｈｅｌｌｏ")), QStringLiteral("hello"));
        QCOMPARE(DictationCheck::key(QStringLiteral("—")), QString());
    }
};

// This main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDictation)
#include "tst_dictation.moc"
