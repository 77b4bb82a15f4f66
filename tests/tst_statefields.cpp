/*
 * Checks conversions between text and integers, default field texts, half-to-even rounding,
 * minimum and maximum, and what a reset puts into the title lines. Qt Test runs a slot once for
 * each row added by the slot of the same name ending in _data, and the columns are fetched by
 * name.
 */
#include "base/Lindora11.h"
#include "base/StateFields.h"

#include <QtTest>

class TestStateFields : public QObject
{
    Q_OBJECT
private slots:
    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("design text") << "0" << qint64(0);
        QTest::newRow("plain") << "15" << qint64(15);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a number") << "abc" << qint64(0);
        // Parsing stops at the first character that can't continue the number, so the digits
        // before it still count.
        QTest::newRow("leading number then text") << "42abc" << qint64(42);
        QTest::newRow("leading blanks") << "  7" << qint64(7);
        QTest::newRow("negative") << "-3" << qint64(-3);
        QTest::newRow("fraction cut off") << "12.9" << qint64(12);
        QTest::newRow("full-width digits are not a number") << "１２" << qint64(0);
        QTest::newRow("sign alone") << "-" << qint64(0);
        // The expected value is 2^63 - 1, the largest qint64: the result is clamped, not wrapped.
        QTest::newRow("beyond 64 bits saturates") << "99999999999999999999999" << qint64(9223372036854775807);
    }
    void number()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(StateFields::number(text), value);
    }

    void written_as_plain_decimal()
    {
        QCOMPARE(StateFields::text(0), QStringLiteral("0"));
        QCOMPARE(StateFields::text(15), QStringLiteral("15"));
        // A group separator, as in -1,234,567, would stop the parse at -1, so the round trip also
        // shows that none is written.
        QCOMPARE(StateFields::number(StateFields::text(-1234567)), qint64(-1234567));
    }

    void design_texts()
    {
        const StateFields f;
        for (const QString *field : {&f.Text1, &f.Text4, &f.Text7, &f.Text8, &f.Text9, &f.Text10})
            QCOMPARE(*field, QStringLiteral("0"));
        QVERIFY(f.Text11.isEmpty());
    }

    void round_half_even_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("60000/150") << 60000.0 / 150 << qint64(400);
        // 50000 / 160 is exactly 312.5; rounding halves up would give 313.
        QTest::newRow("50000/160 half down to even") << 50000.0 / 160 << qint64(312);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("50000/120") << 50000.0 / 120 << qint64(417);
    }
    void round_half_even()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(RoundHalfEven(value), rounded);
    }

    void min_max_long()
    {
        QCOMPARE(MinLong(3, -4), -4);
        QCOMPARE(MaxLong(3, -4), 3);
        QCOMPARE(MinLong(5, 5), 5);
        // Comparing by subtraction would overflow on this pair.
        QCOMPARE(MaxLong(INT32_MIN, INT32_MAX), INT32_MAX);
    }

    void title_lines()
    {
        Lindora11 module;
        // Set beforehand so that the check below proves reset() clears it.
        module.AnimationShown = true;
        module.reset();
        QVERIFY(!module.AnimationShown);
        QCOMPARE(module.TitleLines[0], QStringLiteral("《Lindora》Lindora V3.6.2  设计：Tarnel "));
        QCOMPARE(module.TitleLines[1], QStringLiteral("实用与易用的《Lindora》"));
        QCOMPARE(module.TitleLines[2], QStringLiteral("英文听、读、翻译、打字训练、多功能复读机"));
        QCOMPARE(module.TitleLines[3], QStringLiteral("《Lindora》"));
        QVERIFY(module.TitleLines[4].isEmpty());
        QCOMPARE(Lindora11::startupCaption(), QStringLiteral("《Lindora》 V3.6.2  设计：Tarnel "));
    }
};

QTEST_GUILESS_MAIN(TestStateFields)
#include "tst_statefields.moc"
