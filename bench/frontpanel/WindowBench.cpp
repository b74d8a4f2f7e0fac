// Where the user waits for the window: from its construction to its first paint (the firmware's
// 600 ms settle wait taken out), one zoom step of the wheel into 0.7, 1 and 2.4 up to the
// repainted window (the first visit of the step, and a return to it with the renderer's kept
// pictures), and a key's press up to the keypad band painted with the key down. The renderer's
// bitmap files, written when the window is idle, are written outside the timed part.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (under xvfb-run with
// QT_QPA_PLATFORM=xcb it measures a real X server), in a scratch profile and a copy of the demo
// start folder; QT_SCALE_FACTOR=2 measures a scaled desktop.
#include "frontend/app/Folders.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/layout/Layout.h"
#include "frontend/renderer/FaceRenderer.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace tq580 {
namespace {

constexpr int kKeySeven = 13;
constexpr int kKeyEight = 14;

void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Wheel(QWidget& window, int delta) {
    QWheelEvent event(QPointF(200, 400), window.mapToGlobal(QPointF(200, 400)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

// The zoom steps 0.7, 1 and 2.4, ten timed runs each.
void AtThreeZoomSteps(benchmark::internal::Benchmark* bench) {
    bench->Arg(0)->Arg(5)->Arg(10)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
}

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

std::unique_ptr<CTQ580_EmuDlg> StartWindow() {
    auto window = std::make_unique<CTQ580_EmuDlg>();
    window->OnInitDialog();
    window->repaint();
    Settle();
    return window;
}

void BM_StartToShown(benchmark::State& state) {
    constexpr double kSettle = CTQ580_EmuDlg::kFirmwareSettleMs * 1e-3;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = StartWindow();
        state.SetIterationTime(Seconds(timer) - kSettle);
        window->close();
    }
}
BENCHMARK(BM_StartToShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Zoom steps by index: 0.7 (0), 1.0 (5), 2.4 (10). Each step comes from the neighbouring one;
// with `firstVisit` the renderer has forgotten its pictures (as on the first visit of a step).
void ZoomStepInto(benchmark::State& state, bool firstVisit) {
    const int target = static_cast<int>(state.range(0));
    const int from = target == 0 ? 1 : target - 1;
    const int delta = target > from ? 120 : -120;
    auto window = StartWindow();
    while (window->ZoomIndex() != from) {
        Wheel(*window, window->ZoomIndex() < from ? 120 : -120);
    }
    for (auto _ : state) {
        window->FlushArtworkFiles();
        if (firstVisit) {
            ScopedCurrentDir userDir(g_userDir);
            SvgBtnInit();
        }
        QElapsedTimer timer;
        timer.start();
        // The wheel's handler repaints the window before it returns.
        Wheel(*window, delta);
        state.SetIterationTime(Seconds(timer));
        Settle();
        Wheel(*window, -delta);
        Settle();
    }
    window->close();
}

void BM_ZoomStepFirstVisit(benchmark::State& state) {
    ZoomStepInto(state, true);
}
BENCHMARK(BM_ZoomStepFirstVisit)->Apply(AtThreeZoomSteps);

void BM_ZoomStepReturn(benchmark::State& state) {
    ZoomStepInto(state, false);
}
BENCHMARK(BM_ZoomStepReturn)->Apply(AtThreeZoomSteps);

// A press of a key other than the last one: its pressed faceplate is rendered, then the posted
// key-down message paints the keypad band.
void BM_PressToPressedPicture(benchmark::State& state) {
    const int zoomIndex = static_cast<int>(state.range(0));
    auto window = StartWindow();
    while (window->ZoomIndex() != zoomIndex) {
        Wheel(*window, window->ZoomIndex() < zoomIndex ? 120 : -120);
    }
    Settle();
    int key = kKeySeven;
    for (auto _ : state) {
        CxSkinButton* button = window->Button(key);
        const QPointF centre(button->width() / 2.0, button->height() / 2.0);
        QMouseEvent down(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        window->FlushArtworkFiles();
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(button, &down);
        // The key-down message the press posts paints the keypad band.
        QCoreApplication::sendPostedEvents(window.get());
        state.SetIterationTime(Seconds(timer));
        QCoreApplication::sendEvent(button, &up);
        key = key == kKeySeven ? kKeyEight : kKeySeven;
        // The release and the key-up repaint run before the next press.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    window->close();
}
BENCHMARK(BM_PressToPressedPicture)->Apply(AtThreeZoomSteps);

bool CopyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    const auto entries = source.entryList(QDir::Files);
    for (const QString& name : entries) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name))) {
            return false;
        }
    }
    return !entries.isEmpty();
}

} // namespace
} // namespace tq580

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir profile;
    QTemporaryDir start;
    if (!profile.isValid() || !start.isValid() ||
        !tq580::CopyFolder(QStringLiteral(TQ580_DEMO_DIR), start.path())) {
        return 1;
    }
    qputenv("XDG_DATA_HOME", profile.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", profile.path().toUtf8());
    qputenv("XDG_CACHE_HOME", profile.path().toUtf8());
    QApplication app(argc, argv);
    if (!QDir::setCurrent(start.path())) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
