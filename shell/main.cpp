#include "audio/AudioOutput.h"
#include "base/SessionBus.h"
#include "ui/Fonts.h"
#include "ui/StartWarmUp.h"
#include "shell/Main.h"
#include "shell/StartPhases.h"
#include "speech/FliteSpeech.h"

#include <QApplication>
#include <QToolTip>

int main(int argc, char *argv[])
{
    markStartPhase("main");
    // Before any thread starts: this may set the bus address.
    skipUnreachableSessionBus();
    ProgramFolders folders = ProgramFolders::locate(ProgramFolders::runningProgramDir());
    // The system's font configuration is read while the application object
    // is made, which does not use it.
    CaptionFaceWarmUp captionFaces(folders.fontsDir());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lindora"));
    markStartPhase("application");
    captionFaces.wait();
    const StartWarmUp warmUp;
    installFontSubstitutions();
    // Meanings in the tooltips are Chinese: large enough to read at a glance.
    QToolTip::setFont(designFont(SongTi, 11));
    markStartPhase("fonts");

    AudioOutput audio;
    FliteSpeech speech(&audio);
    markStartPhase("sound and speech");

    Lindora11 module;
    Lindora1Services services;
    services.folders = std::move(folders);
    services.TextToSpeech1 = &speech;
    services.audio = &audio;

    installTerminateHandler();
    std::unique_ptr<Lindora1> window = Main(module, std::move(services));
    // The program ends once the window is closed: the sound device is left
    // to the process exit rather than drained, so closing does not wait.
    if (terminateRequested()) {
        // Asked to end while the window was still loading.
        window->close();
        audio.leaveDeviceToExit();
        return 0;
    }
    QObject::connect(window.get(), &Lindora1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    const int result = app.exec();
    audio.leaveDeviceToExit();
    return result;
}
