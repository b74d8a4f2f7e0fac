// The key protocol: press, pressed rendering, release after at least the minimum hold, in order;
// a stopped chip is only woken; "on" never enters the key matrix.
#include "frontend/keys/KeyPress.h"

#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

using namespace tq580;

namespace {

struct Event {
    std::string what; // "wake", "press", "release", "render"
    int value;        // the scan bit of the row, or the rendered key
    qint64 atNs;
};

class FakePort : public KeyPort {
public:
    explicit FakePort(QElapsedTimer& clock) : m_clock(clock) {}
    std::vector<Event> events;
    RunState runState = RunState::MainClock;
    void WakeCore() override { events.push_back({"wake", 0, m_clock.nsecsElapsed()}); }
    RunState GetRunState() override { return runState; }
    void PressKey(const KeyRow& row) override {
        events.push_back({"press", row.bitB, m_clock.nsecsElapsed()});
    }
    void ReleaseKey(const KeyRow& row) override {
        events.push_back({"release", row.bitB, m_clock.nsecsElapsed()});
    }

private:
    QElapsedTimer& m_clock;
};

std::vector<std::string> Names(const std::vector<Event>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) {
        names.push_back(e.what);
    }
    return names;
}

constexpr qint64 kHoldNs = 50'000'000;

} // namespace

class KeyPressTest : public QObject {
    Q_OBJECT
private slots:
    void init() { g_nLastKey = kNoKey; }
    void AKeyIsHeldAtLeastTheMinimumWithoutRendering();
    void ASecondPressFinishesTheFirstReleaseFirst();
    void AStoppedChipIsOnlyWoken();
    void OnNeverEntersTheKeyMatrix();
};

void KeyPressTest::AKeyIsHeldAtLeastTheMinimumWithoutRendering() {
    QElapsedTimer clock;
    clock.start();
    FakePort port(clock);
    std::vector<int> rendered;
    KeyPressProtocol keys(&port, [&](int k) { rendered.push_back(k); });
    g_nLastKey = 19; // the pressed rendering of "5" is cached: nothing takes time between
    keys.KeyDown(19);
    QVERIFY(rendered.empty());
    QCOMPARE(g_nLastKey, 19);
    // The release is not made at once and the window is not blocked for it.
    QVERIFY(keys.ReleasePending());
    QCOMPARE(Names(port.events), (std::vector<std::string>{"wake", "press"}));
    QTRY_VERIFY_WITH_TIMEOUT(!keys.ReleasePending(), 1000);
    QCOMPARE(Names(port.events), (std::vector<std::string>{"wake", "press", "release"}));
    QCOMPARE(port.events[1].value, 1); // "5" scans register 57 bit 1
    QCOMPARE(port.events[2].value, 1);
    QVERIFY(port.events[2].atNs - port.events[1].atNs >= kHoldNs);
}

void KeyPressTest::ASecondPressFinishesTheFirstReleaseFirst() {
    QElapsedTimer clock;
    clock.start();
    FakePort port(clock);
    std::vector<int> rendered;
    KeyPressProtocol keys(&port, [&](int k) { rendered.push_back(k); });
    keys.KeyDown(23); // "1": rendered, as no pressed rendering is held
    keys.KeyDown(24); // "2" right away
    QCOMPARE(rendered, (std::vector<int>{23, 24}));
    QCOMPARE(Names(port.events),
             (std::vector<std::string>{"wake", "press", "release", "wake", "press"}));
    QCOMPARE(port.events[1].value, 0); // "1": register 57 bit 0
    QCOMPARE(port.events[2].value, 0);
    QCOMPARE(port.events[4].value, 1); // "2": register 57 bit 1
    QVERIFY(port.events[2].atNs - port.events[1].atNs >= kHoldNs);
    keys.FinishRelease();
    QCOMPARE(port.events.back().what, std::string("release"));
    QVERIFY(port.events.back().atNs - port.events[4].atNs >= kHoldNs);
    QVERIFY(!keys.ReleasePending());
}

void KeyPressTest::AStoppedChipIsOnlyWoken() {
    QElapsedTimer clock;
    clock.start();
    FakePort port(clock);
    port.runState = RunState::Stop;
    std::vector<int> rendered;
    KeyPressProtocol keys(&port, [&](int k) { rendered.push_back(k); });
    keys.KeyDown(19);
    keys.KeyDown(19);
    QCOMPARE(Names(port.events), (std::vector<std::string>{"wake", "wake"}));
    QCOMPARE(rendered, (std::vector<int>{19})); // the second press reuses the rendering
    QVERIFY(!keys.ReleasePending());
}

void KeyPressTest::OnNeverEntersTheKeyMatrix() {
    QElapsedTimer clock;
    clock.start();
    FakePort port(clock);
    std::vector<int> rendered;
    KeyPressProtocol keys(&port, [&](int k) { rendered.push_back(k); });
    keys.KeyDown(kOnKey);
    keys.KeyDown(32); // no such key
    QCOMPARE(Names(port.events), (std::vector<std::string>{"wake"}));
    QCOMPARE(rendered, (std::vector<int>{kOnKey}));
    QCOMPARE(g_nLastKey, kOnKey);
}

QTEST_MAIN(KeyPressTest)
#include "KeyPressTest.moc"
