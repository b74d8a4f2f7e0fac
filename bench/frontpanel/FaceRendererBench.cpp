// What the renderer costs where the user waits for it: the whole faceplate after a colour or
// zoom change, the faceplate with one key pressed (between a press and its release), and the 14
// display icons of a zoom step. Runs on the offscreen platform in a scratch per-user folder.
#include "frontend/app/Folders.h"
#include "frontend/layout/Layout.h"
#include "frontend/renderer/ArtworkResources.h"
#include "frontend/renderer/FaceRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace tq580 {
namespace {

constexpr int kKeySeven = 13;

// Zoom steps by index: 0.7 (index 0), 1.0 (5) and 2.4 (10).
double ZoomOf(benchmark::State& state) {
    return g_ZoomSteps[static_cast<std::size_t>(state.range(0))];
}

void BM_FaceAfterReload(benchmark::State& state) {
    const QSize size = FaceSizeAt(QSize(399, 670), ZoomOf(state));
    for (auto _ : state) {
        SvgBtnReload();
        SvgBtnSet(255, size.width(), size.height());
    }
}
BENCHMARK(BM_FaceAfterReload)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// The same in memory, without the bitmap file: what the window waits for.
void BM_FacePictureAfterReload(benchmark::State& state) {
    const QSize size = FaceSizeAt(QSize(399, 670), ZoomOf(state));
    for (auto _ : state) {
        SvgBtnReload();
        benchmark::DoNotOptimize(SvgBtnPicture(255, size.width(), size.height()));
    }
}
BENCHMARK(BM_FacePictureAfterReload)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_PressedKey(benchmark::State& state) {
    const QSize size = FaceSizeAt(QSize(399, 670), ZoomOf(state));
    SvgBtnSet(255, size.width(), size.height());
    for (auto _ : state) {
        SvgBtnSet(kKeySeven, size.width(), size.height());
    }
}
BENCHMARK(BM_PressedKey)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_IconsOfAZoomStep(benchmark::State& state) {
    const double zoom = ZoomOf(state);
    for (auto _ : state) {
        for (int i = 0; i < kIconCount; ++i) {
            const QSize size = IconSizeAt(i, zoom);
            SvgIcoSet(i, size.width(), size.height());
        }
    }
}
BENCHMARK(BM_IconsOfAZoomStep)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

bool WriteResource(int id, const QString& path) {
    QFile file(path);
    const QByteArray bytes = ArtworkResource(id);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace
} // namespace tq580

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir userDir;
    if (!userDir.isValid() || !QDir(userDir.path()).mkdir(QStringLiteral("temp")) ||
        !QDir::setCurrent(userDir.path())) {
        return 1;
    }
    bool written = tq580::WriteResource(tq580::kFaceGrayResource, tq580::kFaceSourceFile) &&
                   tq580::WriteResource(tq580::kFaceGrayResource, tq580::kFaceWorkFile);
    for (int i = 0; i < tq580::kIconCount; ++i) {
        written = written &&
                  tq580::WriteResource(tq580::kFirstIconResource + i, tq580::IconArtworkFile(i));
    }
    if (!written) {
        return 1;
    }
    tq580::SvgBtnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
