#include "ui/Command.h"
#include "ui/FacePainter.h"
#include "ui/LookTable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

void sendMove(QWidget *w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The seven buttons of the left panel at their sizes, in one window.
struct Panel
{
    QWidget window;
    std::array<Command *, 7> buttons{};

    Panel()
    {
        for (int i = 0; i < 7; ++i) {
            buttons[i] = new Command(&window);
            buttons[i]->setGeometry(10 + 60 * i, 10, 49, 25);
            buttons[i]->setCaption(QStringLiteral("朗读"));
            buttons[i]->setButtonLook(StyleLooks[i % 5]);
        }
        window.resize(460, 50);
        window.show();
        QApplication::processEvents();
    }

    quint64 faceDraws() const
    {
        quint64 n = 0;
        for (const Command *b : buttons)
            n += b->faceDrawCount();
        return n;
    }
};

} // namespace

// One face repaint: nine copies from the look cell, and the focus frame.
static void BM_DrawFace(benchmark::State &state)
{
    const qreal ratio = state.range(0);
    const QImage strip = Command::lookStrip(25);
    QImage face(QSize(49, 25) * ratio, QImage::Format_RGB32);
    for (auto _ : state) {
        paintFace(face, strip, 3, int(std::lround(3 * ratio)));
        drawFocusFrame(face, ratio);
        benchmark::DoNotOptimize(face.constBits());
    }
}
BENCHMARK(BM_DrawFace)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The pointer moving on across the seven buttons, each already showing its
// hover face: no face is painted again.
static void BM_HoverAcrossShownFaces(benchmark::State &state)
{
    Panel panel;
    for (Command *b : panel.buttons)
        sendMove(b, QPoint(5, 5));
    const quint64 before = panel.faceDraws();
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 40;
        for (Command *b : panel.buttons)
            sendMove(b, QPoint(4 + x, 12));
    }
    state.counters["face_draws"] = double(panel.faceDraws() - before);
}
BENCHMARK(BM_HoverAcrossShownFaces)->Unit(benchmark::kMicrosecond);

// Entering each of the seven buttons in turn: one face paint per entry, the
// cost of a state change.
static void BM_HoverEnteringFaces(benchmark::State &state)
{
    Panel panel;
    const quint64 before = panel.faceDraws();
    quint64 entries = 0;
    for (auto _ : state) {
        for (Command *b : panel.buttons) {
            b->input().FaceState = 0;
            sendMove(b, QPoint(5, 5));
            ++entries;
        }
    }
    state.counters["face_draws_per_entry"] = double(panel.faceDraws() - before) / double(entries);
}
BENCHMARK(BM_HoverEnteringFaces)->Unit(benchmark::kMicrosecond);
