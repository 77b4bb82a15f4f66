#include "audio/AudioOutput.h"
#include "base/TextArea.h"
#include "speech/FliteSpeech.h"
#include "speech/WordFollower.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// Which word is heard while Flite speaks: the words each sentence plans, and
// the reports that follow the sound device.
class TestWordsHeard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QStringList tokens(const QByteArray &text, const std::vector<FliteSpeech::WordMark> &marks)
    {
        QStringList out;
        for (const FliteSpeech::WordMark &m : marks)
            out << QString::fromLatin1(text.mid(m.textStart, m.textLength));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_DISKAUDIOFILE", m_dir.filePath(QStringLiteral("out.raw")).toLocal8Bit());
    }

    // Each token of the text is found at its own place, once, in order: a
    // token Flite says as several words is one, punctuation stays outside,
    // and marks without a sound of their own are left out.
    void tokens_in_the_text_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbers and money")
            << QByteArray("The quick brown fox jumps over 13 lazy dogs, and Dr. Smith paid $45.50 for it.")
            << QStringList{"The",  "quick", "brown", "fox",   "jumps", "over",   "13",  "lazy",
                           "dogs", "and",   "Dr",    "Smith", "paid",  "$45.50", "for", "it"};
        QTest::newRow("abbreviations and quotes")
            << QByteArray("At 3:45 p.m. the U.S.A. team said \"hello\" to O'Neil's well-known co-op.")
            << QStringList{"At",   "3:45",  "p.m", "the",      "U.S.A",      "team",
                           "said", "hello", "to",  "O'Neil's", "well-known", "co-op"};
        QTest::newRow("long number and letters")
            << QByteArray("Call 12345678901234567890 or xkcd (now), e.g. Jan. 5th.")
            << QStringList{"Call", "12345678901234567890", "or", "xkcd", "now", "e.g", "Jan", "5th"};
        QTest::newRow("a token that is only marks") << QByteArray("Wait ... go") << QStringList{"Wait", "go"};
    }
    void tokens_in_the_text()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        for (const int speaker : {1, 2}) {
            const std::vector<FliteSpeech::WordMark> marks = FliteSpeech::plannedWords(text, speaker, 1.0f);
            QCOMPARE(tokens(text, marks), expected);
            for (std::size_t i = 0; i < marks.size(); ++i) {
                QVERIFY(marks[i].sampleEnd > marks[i].sampleStart);
                if (i > 0)
                    QVERIFY(marks[i].sampleStart >= marks[i - 1].sampleEnd);
            }
        }
    }

    // A slower voice moves every word later in proportion.
    void stretch_scales_word_times()
    {
        const QByteArray text("The quick brown fox jumps over thirteen lazy dogs.");
        for (const int speaker : {1, 2}) {
            const auto normal = FliteSpeech::plannedWords(text, speaker, 1.0f);
            const auto slow = FliteSpeech::plannedWords(text, speaker, 1.5f);
            QCOMPARE(slow.size(), normal.size());
            for (std::size_t i = 0; i < normal.size(); ++i) {
                if (normal[i].sampleStart < 3200) // the first 0.2 s: too short to compare
                    continue;
                const double ratio = double(slow[i].sampleStart) / double(normal[i].sampleStart);
                QVERIFY2(ratio > 1.5 * 0.98 && ratio < 1.5 * 1.02, qPrintable(QString::number(ratio)));
            }
        }
    }

    // Sentences keep where they stood in the text, blanks trimmed.
    void sentence_positions()
    {
        const QByteArray text("  Hello there.   How are you?  ");
        const auto pieces = FliteSpeech::sentencePieces(text);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces[0].first, 2);
        QCOMPARE(pieces[0].second, QByteArray("Hello there."));
        QCOMPARE(pieces[1].first, 17);
        QCOMPARE(pieces[1].second, QByteArray("How are you?"));
    }

    // Through the real device at its own pace: every word is reported once,
    // in order, when its first sample is taken by the device, and the last
    // report says that nothing is heard any more.
    void reports_follow_the_device()
    {
        qputenv("SDL_DISKAUDIODELAY", "12"); // about the pace of a real 512-frame buffer
        const QString text = QStringLiteral("Two sentences here. The quick brown fox jumps over the lazy dog.");
        const QByteArray ascii = text.toLatin1();
        // The first sentence starts the stream: its planned samples are the device's.
        const std::vector<FliteSpeech::WordMark> planned =
            FliteSpeech::plannedWords(FliteSpeech::sentencePieces(ascii).first().second, 1, 1.0f);
        struct Heard
        {
            qint64 start, length;
            quint64 played;
        };
        QList<Heard> heard;
        {
            AudioOutput out(0ms);
            FliteSpeech speech(&out);
            speech.setWordListener([&](qint64 start, qint64 length) {
                heard.append({start, length, quint64(out.samplesPlayed())});
            });
            speech.Speak(text);
            QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
            QTRY_VERIFY(!heard.isEmpty() && heard.last().length == 0);
        }
        qputenv("SDL_DISKAUDIODELAY", "0");
        QVERIFY(heard.size() >= 2);
        QCOMPARE(heard.last().length, 0);
        heard.removeLast();
        QStringList words;
        for (const Heard &h : heard)
            words << text.mid(h.start, h.length);
        QCOMPARE(words,
                 (QStringList{"Two", "sentences", "here", "The", "quick", "brown", "fox", "jumps", "over", "the",
                              "lazy", "dog"}));
        // The first sentence's words: reported within one device buffer and
        // one tick of their first sample (16 kHz samples: 512 device frames
        // are 186, a 15 ms tick 240, plus the converter's piece and slack).
        for (int i = 0; i < 3; ++i) {
            const qint64 late = qint64(heard[i].played) - qint64(planned[std::size_t(i)].sampleStart);
            QVERIFY2(late >= 0 && late < 16000 * 40 / 1000 + 256, qPrintable(QString::number(late)));
        }
    }

    void stop_ends_the_reports()
    {
        QList<qint64> lengths;
        AudioOutput out(0ms);
        FliteSpeech speech(&out);
        qputenv("SDL_DISKAUDIODELAY", "12");
        speech.setWordListener([&](qint64, qint64 length) { lengths.append(length); });
        speech.Speak(QStringLiteral("Reading aloud line by line helps a learner hear how English sounds."));
        QTRY_VERIFY_WITH_TIMEOUT(!lengths.isEmpty(), 30000);
        speech.StopSpeaking();
        QCOMPARE(lengths.last(), 0);
        const qsizetype reported = lengths.size();
        QTest::qWait(200);
        qputenv("SDL_DISKAUDIODELAY", "0");
        QCOMPARE(lengths.size(), reported);
    }

    // Reports are positions in what speech was given, which lacks Chinese
    // characters; the tint falls on the same word in both areas.
    void follower_maps_back_to_the_areas_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("editStart"); // -1: no tint
        QTest::addColumn<qint64>("readStart");
        QTest::addColumn<qint64>("tintLength");
        QTest::newRow("after two Chinese characters") << 1LL << 5LL << 13LL << 3LL << 5LL;
        QTest::newRow("after more Chinese") << 8LL << 3LL << 22LL << 12LL << 3LL;
        QTest::newRow("past the unit") << 10LL << 9LL << -1LL << -1LL << 0LL;
        QTest::newRow("negative") << -1LL << 2LL << -1LL << -1LL << 0LL;
        QTest::newRow("the end of the words") << 0LL << 0LL << -1LL << -1LL << 0LL;
    }
    void follower_maps_back_to_the_areas()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, length);
        QFETCH(qint64, editStart);
        QFETCH(qint64, readStart);
        QFETCH(qint64, tintLength);
        const QString unit = QStringLiteral("苹果 apple 香蕉 pie\r\n");
        StringTextArea edit(QStringLiteral("0123456789") + unit + QStringLiteral("next"));
        StringTextArea read(unit);
        edit.setSelection(10, unit.size());
        WordFollower follower(edit, read);
        follower.unitSpoken(10, unit);
        follower.wordHeard(start, length);
        QCOMPARE(edit.wordMarkLength(), tintLength);
        QCOMPARE(read.wordMarkLength(), tintLength);
        if (editStart >= 0) {
            QCOMPARE(edit.wordMarkStart(), editStart);
            QCOMPARE(read.wordMarkStart(), readStart);
        }
        // The walk's selection is never moved.
        QCOMPARE(edit.selStart(), 10);
        QCOMPARE(edit.selLength(), unit.size());
        // The end of the unit's words, a stop or an edit takes the tint away.
        follower.wordHeard(1, 5);
        follower.clear();
        QCOMPARE(edit.wordMarkLength(), 0);
        QCOMPARE(read.wordMarkLength(), 0);
        follower.wordHeard(1, 5);
        QCOMPARE(edit.wordMarkLength(), 0);
    }

    void follower_switched_off()
    {
        StringTextArea edit(QStringLiteral("one two"));
        StringTextArea read(QStringLiteral("one two"));
        WordFollower follower(edit, read);
        follower.unitSpoken(0, edit.text());
        follower.wordHeard(4, 3);
        QCOMPARE(edit.wordMarkLength(), 3);
        follower.setEnabled(false);
        QCOMPARE(edit.wordMarkLength(), 0);
        follower.unitSpoken(0, edit.text());
        follower.wordHeard(0, 3);
        QCOMPARE(edit.wordMarkLength(), 0);
    }

    void no_sound_device_no_reports()
    {
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            QList<qint64> lengths;
            AudioOutput out;
            FliteSpeech speech(&out);
            speech.setWordListener([&](qint64, qint64 length) { lengths.append(length); });
            speech.Speak(QStringLiteral("Nobody hears this"));
            QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
            QTest::qWait(50);
            QVERIFY(lengths.isEmpty());
        }
        qputenv("SDL_AUDIODRIVER", "disk");
    }
};

QTEST_GUILESS_MAIN(TestWordsHeard)
#include "tst_words_heard.moc"
