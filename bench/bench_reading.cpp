#include "shell/StateFields.h"
#include "shell/TextBoxAdapter.h"
#include "speech/ReadingEngine.h"
#include "speech/SpeechControl.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Speech that is always finished, so every tick takes a unit.
struct SilentSpeech : SpeechControl
{
    void Speak(const QString &) override {}
    void StopSpeaking() override {}
    int IsSpeaking() const override { return 0; }
    void SetSpeed(qint32) override {}
    void SetParameter56(qint16) override {}
    void SetSpeaker(qint32) override {}
};

struct Host : ReadingHost
{
    QPlainTextEdit *edit = nullptr;
    int speedValue() const override { return 150; }
    bool femaleSelected() const override { return true; }
    void repaintEditArea() override { edit->viewport()->repaint(); }
    void restoreEditArea() override {}
    void setProgressValue(int) override {}
    void showReadingFailure(const QString &) override {}
    void stopTranslation() override {}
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

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
