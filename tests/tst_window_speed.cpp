#include "RepeaterWindow.h"
#include "SoundFile.h"

#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace RepeaterFixtures;

// The repeater's speed box and its position slider in the real main window,
// on the real media device and SDL's disk driver.
class TestWindowSpeed : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program, m_mp3, m_long;

    static QString fixture(const char *name) { return QStringLiteral(LINDORA_TEST_DATA "/") + QLatin1String(name); }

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
        m_mp3 = m_root.filePath("lesson.mp3");
        QVERIFY(QFile::copy(fixture("tone-0.5s.mp3"), m_mp3));
        m_long = m_root.filePath("long.wav");
        QVERIFY(writeWave(m_long, tone(4000)));
    }

    // The learner slows the lesson to 0.75× with the keyboard and plays an
    // MP3: the device's file holds the tone for 0.5 s / 0.75.
    void mp3_plays_at_the_speed_chosen()
    {
        const QString heardPath = m_root.filePath("speed.raw");
        qputenv("SDL_DISKAUDIOFILE", heardPath.toLocal8Bit());
        {
            RepeaterWindow w(m_program);
            auto *box = w.child<QDoubleSpinBox>("SpeedBox");
            QVERIFY(box);
            QCOMPARE(box->accessibleName(), QStringLiteral("播放速度(Speed)"));
            QCOMPARE(box->text(), QStringLiteral("1.00×"));
            QVERIFY(box->isVisible());
            QCOMPARE(box->minimum(), 0.5);
            QCOMPARE(box->maximum(), 1.5);
            box->setFocus();
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->text(), QStringLiteral("0.75×"));
            QCOMPARE(w.device().speed(), 0.75);

            w.add(m_mp3);
            w.press("MMControl1Play");
            QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
            QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModeStopped, 10000);
            // The position is the file's own time: at its end, its length.
            QCOMPARE(w.device().length(), 500);
            w.closeAll();
        }
        const SoundFile heard = SoundFile::read(heardPath);
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < heard.samples.size(); ++i) {
            if (std::abs(int(heard.samples[i])) > 300) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        QVERIFY(first >= 0);
        const double seconds = double(last - first) / AudioOutput::DeviceChannels / AudioOutput::DeviceRate;
        QVERIFY2(std::abs(seconds - 0.5 / 0.75) < 0.5 / 0.75 * 0.02, qPrintable(QString::number(seconds)));
    }

    // The slider moves the playing file: by the keyboard and by a drag let
    // go elsewhere; the player's ticks leave a held handle alone.
    void slider_moves_the_playing_file()
    {
        qputenv("SDL_DISKAUDIOFILE", m_root.filePath("seek.raw").toLocal8Bit());
        RepeaterWindow w(m_program);
        w.option(3)->setChecked(true); // once: the file is not played again at its end
        w.add(m_long);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        QSlider *slider = w.slider();
        QCOMPARE(slider->accessibleName(), QStringLiteral("播放位置(Position)"));
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        QTRY_VERIFY(w.device().position() >= 2000);
        QTest::keyClick(slider, Qt::Key_Home);
        QTRY_VERIFY(w.device().position() < 1000);
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        // To the end: the file has played.
        QTest::keyClick(slider, Qt::Key_End);
        QTRY_COMPARE(w.device().mode(), MediaDevice::ModeStopped);
        w.press("MMControl1Play");

        // A drag: the handle held at 2.5 s, the ticks not moving it, then let go.
        slider->setSliderDown(true);
        slider->setSliderPosition(2500);
        w.waitTicks(2);
        QCOMPARE(slider->sliderPosition(), 2500);
        slider->setSliderDown(false);
        QTRY_VERIFY(w.device().position() >= 2500);
        QVERIFY(w.device().position() < 3500);
    }
};

QTEST_MAIN(TestWindowSpeed)
#include "tst_window_speed.moc"
