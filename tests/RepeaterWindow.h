#pragma once

#include "FakeSpeech.h"
#include "audio/AudioOutput.h"
#include "RepeaterFixtures.h"
#include "recorder/MediaDevice.h"
#include "shell/Lindora1.h"
#include "shell/RecorderBinder.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The real main window, loaded, with a speech stand-in and scripted file
// dialogs, in the test's own program folder.
struct RepeaterWindow
{
    std::unique_ptr<AudioOutput> audio = std::make_unique<AudioOutput>();
    FakeSpeech speech;
    RepeaterFixtures::ScriptedDialogs dialogs;
    Lindora11 module;
    std::unique_ptr<Lindora1> window;

    // With realDialogs the window asks through its real file dialogs; without
    // sound it has no sound device at all.
    // With speechTells the speech control tells when it starts speaking.
    explicit RepeaterWindow(const QString &programDir, bool realDialogs = false, bool sound = true,
                            bool speechTells = false)
    {
        speech.tellsSpeaking = speechTells;
        if (!sound)
            audio.reset();
        module.reset();
        Lindora1Services s;
        s.folders.programDir = programDir;
        s.TextToSpeech1 = &speech;
        s.audio = audio.get();
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        s.recorderDialogs = realDialogs ? nullptr : &dialogs;
        window = std::make_unique<Lindora1>(module, std::move(s));
        window->load();
        window->resize(1000, 700);
        window->show();
        // The greeting is over; the calls from here on are the test's.
        speech.finish();
        speech.calls.clear();
    }

    // Lets the player watch Timer3 tick the given number of times.
    void waitTicks(int ticks) const
    {
        QSignalSpy spy(window->timer(3), &QTimer::timeout);
        QTRY_VERIFY(spy.size() >= ticks);
    }

    // Closes the window and the sound device, which writes out what it played.
    void closeAll()
    {
        window.reset();
        audio.reset();
    }

    template <typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    MediaDevice &device() const { return window->recorder().device(); }
    QListWidget *list() const { return child<QListWidget>("List1"); }
    QSlider *slider() const { return child<QSlider>("Slider1"); }
    QRadioButton *option(int n) const
    {
        return window->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(n));
    }
    void press(const char *button) const
    {
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
    }
    // Adds a file through the add-file picture, the learner choosing path.
    void add(const QString &path)
    {
        dialogs.answers << path;
        press("Image4");
    }
    int selected() const
    {
        const QListWidgetItem *item = list()->currentItem();
        return item && item->isSelected() ? list()->row(item) : -1;
    }
    QStringList entries() const
    {
        QStringList all;
        for (int i = 0; i < list()->count(); ++i)
            all << list()->item(i)->text();
        return all;
    }
    bool lampLit() const { return child<QWidget>("Shape3")->property("FillStyle").toInt() == 1; }
    QColor lampColour() const { return child<QWidget>("Shape3")->property("BackColor").value<QColor>(); }
};
