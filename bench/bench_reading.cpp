/*
 * Times one step of the reading walk over about 1 MB of text, and one mouse move over a word, both
 * on real Qt text boxes. Speech and the host callbacks are stubs, so the engine, the lookups and
 * the widget work make up the cost. Each case builds its widgets and engine before the timed loop,
 * then calls ReadStep or mouseMove directly. The mouse cases share one glossary folder, prepared
 * once per process.
 */
#include "base/StateFields.h"
#include "shell/TextBoxAdapter.h"
#include "speech/ReadingEngine.h"
#include "speech/SpeechControl.h"

#include "words/EcBridge.h"
#include "words/Glossary.h"
#include "words/PointAndTranslate.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Speech that is always finished, so every tick takes a unit.
struct SilentSpeech : SpeechControl
{
    void Speak(const QString &) override { }
    void StopSpeaking() override { }
    int IsSpeaking() const override { return 0; }
    void SetSpeed(qint32) override { }
    void SetParameter56(qint16) override { }
    void SetSpeaker(qint32) override { }
};

struct Host : ReadingHost
{
    QPlainTextEdit *edit = nullptr;
    int speedValue() const override { return 150; }
    bool femaleSelected() const override { return true; }
    // repaint() paints at once where update() would only queue it, so the drawing is part of the
    // measured step.
    void repaintEditArea() override { edit->viewport()->repaint(); }
    void restoreEditArea() override { }
    void setProgressValue(int) override { }
    void showReadingFailure(const QString &) override { }
    void stopTranslation() override { }
};

// One tick of the reading walk over about 1 MB of text in the real edit area.
void readStepOn(benchmark::State &state, const QString &text)
{
    QPlainTextEdit edit;
    QPlainTextEdit read;
    edit.resize(800, 500);
    edit.show();
    edit.setPlainText(text);
    TextBoxAdapter editArea(&edit), readArea(&read);
    StateFields fields;
    SilentSpeech speech;
    // No event loop is run in this function to fire these timers; the steps come from the direct
    // calls below.
    QTimer t5, t6;
    Host host;
    host.edit = &edit;
    ReadingEngine engine(fields, editArea, readArea, &speech, &t5, &t6, host);
    engine.StartReading(ReadingEngine::Mode::Repeat);
    for (auto _ : state)
        engine.ReadStep(ReadingEngine::Mode::Repeat);
    state.counters["text_chars"] = double(editArea.length());
}

} // namespace

static void BM_ReadStep_1MB_Lines(benchmark::State &state)
{
    QString text;
    // Each line has 70 characters, so the loop stops at 14,980 lines, 1,048,600 characters.
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("The learner reads this line aloud and hears every word of it clearly.\n");
    readStepOn(state, text);
}
BENCHMARK(BM_ReadStep_1MB_Lines)->Unit(benchmark::kMicrosecond);

static void BM_ReadStep_1MB_OneLine(benchmark::State &state)
{
    QString text;
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("one long paragraph without a single line break ");
    readStepOn(state, text);
}
BENCHMARK(BM_ReadStep_1MB_OneLine)->Unit(benchmark::kMicrosecond);

namespace {

struct PointHost : PointingHost
{
    void setEditToolTip(const QString &, const QString &) override { }
    bool femaleSelected() const override { return true; }
    void letEventsRun() override { QCoreApplication::processEvents(); }
};

// One mouse move over a word of a real edit area, with the dictionary and
// glossary that set-up builds.
void mouseMoveOver(benchmark::State &state, const QString &word, bool glossaryWord)
{
    static QTemporaryDir dir;
    // A static initialiser runs once, so the copy and split are done by whichever mouse case comes
    // first and stay out of the timing. It writes into dir, which must therefore be declared above
    // it.
    static const bool glossaryReady = [] {
        QFile::copy(QStringLiteral(LINDORA_BUILD_DIR "/tarnel.dat"), dir.filePath("tarnel.dat"));
        QuietSplitProgress quiet;
        Glossary(dir.path()).SplitGlossary(quiet);
        return true;
    }();
    Q_UNUSED(glossaryReady);
    EcBridge dictionary;
    dictionary.setDataFile(QStringLiteral(LINDORA_BUILD_DIR "/ecb.dat"));
    if (!dictionary.isOpen()) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    Glossary glossary(dir.path());
    QPlainTextEdit edit;
    edit.resize(800, 300);
    edit.show();
    edit.setPlainText(QStringLiteral("Here is the word ") + word + QStringLiteral(" in a line."));
    TextBoxAdapter area(&edit);
    QTextCursor c(edit.document());
    // The lead-in text is 17 characters long, so position 18 lies just after the word's first
    // letter. The two extra pixels move the point from the caret onto the second letter, well
    // inside the word.
    c.setPosition(18);
    const QPoint at = edit.cursorRect(c).center() + QPoint(2, 0);
    SilentSpeech speech;
    PointHost host;
    PointAndTranslate pointing(&speech, dictionary, glossary, host);
    for (auto _ : state) {
        // A capitalised word reads its letter file on every move.
        glossary.GlossaryWord.clear();
        pointing.mouseMove(area, at);
    }
    // Checked after the loop so that it isn't timed. "boat" passes only if the dictionary's Lookup
    // returns true, "Saitama" only if it returns false; otherwise the run is reported as an error,
    // not as a figure for the wrong path.
    dictionary.setWord(word);
    if (dictionary.Lookup() == glossaryWord)
        state.SkipWithError("the word does not take the intended path");
}

} // namespace

static void BM_MouseMove_Dictionary(benchmark::State &state)
{
    mouseMoveOver(state, QStringLiteral("boat"), false);
}
BENCHMARK(BM_MouseMove_Dictionary)->Unit(benchmark::kMicrosecond);

static void BM_MouseMove_Glossary(benchmark::State &state)
{
    // Known to the glossary only, under the letter s (one of the largest files).
    mouseMoveOver(state, QStringLiteral("Saitama"), true);
}
BENCHMARK(BM_MouseMove_Glossary)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so this has to come first. The final
    // 0 keeps a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without a choice of its own, sound goes to SDL's dummy device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
