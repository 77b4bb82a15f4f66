#include "base/Lindora11.h"
#include "ui/Fonts.h"
#include "ui/SkinArtwork.h"
#include "ui/TransparentModule.h"
#include "ui/frmSkin.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QImage realFrame(int ratio)
{
    installFontSubstitutions();
    return composeSkinPicture(43, QStringLiteral("26年12月17日"), QStringLiteral("星期四 不放弃"),
                              designFont(KaiTi, 12, true), ratio);
}

} // namespace

// One tick of the character window: the next frame drawn with its two text
// lines, the outline read from it and handed to the window as its shape.
static void BM_SkinTick(benchmark::State &state)
{
    installFontSubstitutions();
    Lindora11 module;
    frmSkin skin(module, nullptr);
    skin.Show();
    QTimer *timer = skin.findChild<QTimer *>(QStringLiteral("Timer1"));
    timer->stop();
    for (auto _ : state)
        QMetaObject::invokeMethod(timer, "timeout");
    skin.close();
}
BENCHMARK(BM_SkinTick)->Unit(benchmark::kMillisecond);

// Drawing one frame with its text, at one and at two device pixels a pixel.
static void BM_SkinComposeFrame(benchmark::State &state)
{
    installFontSubstitutions();
    const QFont font = designFont(KaiTi, 12, true);
    int frame = 0;
    for (auto _ : state) {
        frame = frame % 96 + 1;
        benchmark::DoNotOptimize(composeSkinPicture(frame, QStringLiteral("26年12月17日"),
                                                    QStringLiteral("星期四 不放弃"), font, int(state.range(0))));
    }
}
BENCHMARK(BM_SkinComposeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The outline of a real 150 x 180 frame: 27 000 pixels read.
static void BM_RegionFromPicture(benchmark::State &state)
{
    const QImage picture = realFrame(1);
    const PictureSurface view{picture.width(), picture.height(), reinterpret_cast<const quint32 *>(picture.constBits()),
                              picture.bytesPerLine() / 4};
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionFromPicture(view));
}
BENCHMARK(BM_RegionFromPicture)->Unit(benchmark::kMicrosecond);

// The runs joined into the window's region.
static void BM_WindowRegion(benchmark::State &state)
{
    const QImage picture = realFrame(1);
    const QList<QRect> runs =
        RegionFromPicture({picture.width(), picture.height(), reinterpret_cast<const quint32 *>(picture.constBits()),
                           picture.bytesPerLine() / 4});
    for (auto _ : state)
        benchmark::DoNotOptimize(windowRegion(runs));
}
BENCHMARK(BM_WindowRegion)->Unit(benchmark::kMicrosecond);
