#include "ModalWatch.h"
#include "RepeaterWindow.h"
#include "audio/AudioDecoder.h"
#include "shell/ShadowingPanel.h"
#include "shell/SliderMarks.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace RepeaterFixtures;

// The shadowing window in the real main window, on the real media device and
// SDL's disk driver: the A and B marks on the slider, and the take of the
// chain kept as a recording or dropped, never lost unasked.
class TestWindowShadowing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program, m_lesson;

    ShadowingPanel *panel(RepeaterWindow &w) const { return w.window->findChild<ShadowingPanel *>("ShadowingPanel"); }

    // Answers the question about a waiting take, once it is asked.
    static void answer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, qApp, [button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->objectName(), ShadowingPanel::KeepTakeBoxName);
            box->button(button)->click();
        });
    }

    QStringList takesInMusic() const
    {
        return QDir(m_program + QStringLiteral("/Music")).entryList({QStringLiteral("Rec*.wav")}, QDir::Files);
    }

    // The lesson open in the player, its sentences found.
    void openLesson(RepeaterWindow &w, ShadowingPanel *p)
    {
        w.option(3)->setChecked(true);
        w.add(m_lesson);
        w.press("MMControl1Play");
        w.press("MMControl1Stop");
        w.list()->setCurrentRow(w.list()->count() - 1);
        w.press("MMControl1Play");
        p->findSentences();
        QTRY_COMPARE(int(p->sentences().size()), 5);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath("program");
        QVERIFY(QDir().mkpath(m_program));
        qputenv("TMPDIR", m_root.filePath("tmp").toLocal8Bit());
        QVERIFY(QDir().mkpath(m_root.filePath("tmp")));
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", m_root.filePath("out.raw").toLocal8Bit());
        // Five "sentences" of tone with half a second of silence between them.
        QVector<qint16> lesson;
        for (int i = 0; i < 5; ++i) {
            lesson += tone(500 + 100 * i, 22050, 330 + 40 * i);
            lesson += QVector<qint16>(22050 / 2, 0);
        }
        m_lesson = m_root.filePath("lesson.wav");
        QVERIFY(writeWave(m_lesson, lesson));
        // What the microphone hears: a steady 660 Hz voice.
        QVector<qint16> voice;
        for (int i = 0; i < 44100 * 30; ++i)
            voice << qint16(6000 * std::sin(2 * M_PI * 660 * double(i >> 1) / 44100.0));
        QFile in(m_root.filePath("voice.raw"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(reinterpret_cast<const char *>(voice.constData()), voice.size() * 2);
        qputenv("SDL_DISKAUDIOFILEIN", in.fileName().toLocal8Bit());
    }

    // A sentence picked: its A and B are drawn on the slider (a green tick
    // at A, a red one at B) and named in the slider's description.
    void marksShowOnTheSlider()
    {
        RepeaterWindow w(m_program);
        ShadowingPanel *p = panel(w);
        QVERIFY(p);
        openLesson(w, p);
        QVERIFY(p->playSentence(2));
        const qint64 a = p->aMs(), b = p->bMs();
        QVERIFY(a > 2000 && b > a + 500);
        auto *marks = w.slider()->findChild<SliderMarks *>("SliderMarks");
        QVERIFY(marks && marks->isVisible());
        QCOMPARE(w.slider()->accessibleDescription(), SliderMarks::describe(a, b));
        QVERIFY(w.slider()->accessibleDescription().contains(QString::number(double(a) / 1000, 'f', 2)));
        const int ax = marks->pixelAt(a), bx = marks->pixelAt(b);
        QVERIFY2(ax > 0 && bx > ax && bx < w.slider()->width(), qPrintable(QStringLiteral("%1 %2").arg(ax).arg(bx)));
        const QImage image = w.slider()->grab().toImage();
        const QColor atA = image.pixelColor(ax, image.height() / 2), atB = image.pixelColor(bx, image.height() / 2);
        QVERIFY2(atA.green() > atA.red() + 60, qPrintable(atA.name()));
        QVERIFY2(atB.red() > atB.green() + 60, qPrintable(atB.name()));
        p->stopPiece();
        // Another file open: its slider shows no marks of this one.
        const QString other = m_root.filePath("other.wav");
        QVERIFY(writeWave(other, tone(3000)));
        w.add(other);
        w.press("MMControl1Play");
        QCOMPARE(w.device().fileName(), other);
        QVERIFY(!marks->isVisible());
        QVERIFY(w.slider()->accessibleDescription().isEmpty());
        p->setA(100);
        QCOMPARE(marks->aMs(), qint64(100));
        QCOMPARE(marks->bMs(), qint64(-1));
    }

    // After the chain the take is kept (a recording in Music, added to the
    // play list and selected) or dropped; a take left waiting is asked about
    // before the next exercise and before the window closes.
    void chainTakeIsKeptOrDropped()
    {
        RepeaterWindow w(m_program);
        ShadowingPanel *p = panel(w);
        openLesson(w, p);
        p->show();
        // The phase line keeps the height of its large caption, whatever it
        // shows.
        auto *phase = p->findChild<QLabel *>("ShadowingPhase");
        QVERIFY(phase);
        QCOMPARE(phase->minimumHeight(), phase->fontMetrics().height() + 8);
        QVERIFY(phase->height() >= phase->minimumHeight());
        auto *keep = p->findChild<QPushButton *>("ShadowingKeepTake");
        auto *drop = p->findChild<QPushButton *>("ShadowingDropTake");
        QVERIFY(keep && drop && !keep->isEnabled() && !drop->isEnabled());
        QCOMPARE(keep->accessibleName(), QStringLiteral("保留录音(Keep the Take)"));
        // A short piece of the first sentence keeps the chain short.
        QVERIFY(p->playSentence(0));
        p->stopPiece();
        p->setB(p->aMs() + 150);
        auto chain = [&] {
            QVERIFY(p->playPiece(true));
            QTRY_VERIFY_WITH_TIMEOUT(p->takeWaiting(), 15000);
        };
        chain();
        QVERIFY(keep->isEnabled() && drop->isEnabled());
        QTest::mouseClick(keep, Qt::LeftButton);
        QVERIFY(!p->takeWaiting());
        QCOMPARE(takesInMusic().size(), 1);
        const QString kept = m_program + QStringLiteral("/Music/") + takesInMusic().first();
        QCOMPARE(w.entries().last(), kept);
        QCOMPARE(w.selected(), w.list()->count() - 1);
        // The take as recorded: the piece's length and the reaction time, the voice heard.
        const auto decoder = AudioDecoder::open(kept, {});
        QVERIFY(decoder);
        const qint64 pieceMs = p->bMs() - p->aMs();
        QVERIFY2(std::abs(decoder->lengthFrames() * 1000 / decoder->sampleRate() - pieceMs - 500) < 30,
                 qPrintable(QString::number(decoder->lengthFrames())));

        // Dropped by its button.
        chain();
        QTest::mouseClick(drop, Qt::LeftButton);
        QVERIFY(!p->takeWaiting());
        QVERIFY(!keep->isEnabled());
        QCOMPARE(takesInMusic().size(), 1);

        ExpectMessageBoxes expecting;
        // Left waiting, then another exercise: asked, and dropped.
        chain();
        answer(QMessageBox::No);
        QVERIFY(p->playPiece());
        QVERIFY(!p->takeWaiting());
        p->stopPiece();
        QCOMPARE(takesInMusic().size(), 1);
        // Left waiting, then the window closes: cancelled, the window stays;
        // asked again, kept beside the first, never over it.
        chain();
        answer(QMessageBox::Cancel);
        QVERIFY(!p->close());
        QVERIFY(p->isVisible() && p->takeWaiting());
        answer(QMessageBox::Yes);
        QVERIFY(p->close());
        QCOMPARE(takesInMusic().size(), 2);
        QVERIFY(QFileInfo::exists(kept));
        // The main window closing asks too.
        p->show();
        chain();
        answer(QMessageBox::Cancel);
        QVERIFY(!w.window->close());
        QVERIFY(p->takeWaiting());
        p->dropTake();
    }
};

QTEST_MAIN(TestWindowShadowing)
#include "tst_window_shadowing.moc"
