// The key log's record on its own: the last twelve labels in order, the oldest dropped, clearing,
// how entries fade by place and age, the faceplate's labels, and the saved on/off setting.
#include "frontend/keylog/KeyLog.h"

#include "frontend/keylog/FaceLabel.h"
#include "frontend/keylog/KeyLogSetting.h"
#include "keypad/Keypad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace tq580;
using Millis = KeyLog::Millis;
using Labels = std::vector<std::string>;

// Registers the vector of labels with Qt's meta-type system so that QTest::addColumn<Labels> and
// QFETCH can carry it as a data-driven column.
Q_DECLARE_METATYPE(Labels)

class KeyLogTest : public QObject {
    Q_OBJECT
private slots:
    void PushKeepsTheLastTwelve_data();
    void PushKeepsTheLastTwelve();
    void OlderEntriesAreFainter();
    void EntriesFadeWithAge();
    void AgesNeverGoNegative();
    void FaceLabelsAreThePrintedOnes();
    void SettingSurvivesAndDefaultsToHidden();
};

namespace {

// "k0", "k1", ... "k<n-1>".
Labels Numbered(int first, int count) {
    Labels labels;
    // Labels run from "k<first>" to "k<first+count-1>"; for example, Numbered(18, 12) gives "k18"
    // through "k29".
    for (int i = first; i < first + count; ++i) {
        labels.push_back("k" + std::to_string(i));
    }
    return labels;
}

} // namespace

void KeyLogTest::PushKeepsTheLastTwelve_data() {
    QTest::addColumn<Labels>("pushed");
    QTest::addColumn<bool>("clearAfter"); // clear, then push "after"
    QTest::addColumn<Labels>("expected");
    QTest::newRow("empty") << Labels{} << false << Labels{};
    QTest::newRow("fewer than twelve")
        << Labels{"1", "+", "2", "="} << false << Labels{"1", "+", "2", "="};
    QTest::newRow("exactly twelve") << Numbered(0, 12) << false << Numbered(0, 12);
    QTest::newRow("thirteen drops the oldest") << Numbered(0, 13) << false << Numbered(1, 12);
    // Thirty pushes of "k0" to "k29" overflow the twelve slots by eighteen, so the first eighteen
    // are dropped and "k18" to "k29" remain.
    QTest::newRow("thirty keeps the last twelve") << Numbered(0, 30) << false << Numbered(18, 12);
    QTest::newRow("repeats are kept") << Labels{"7", "7", "7"} << false << Labels{"7", "7", "7"};
    // Twenty pushes overfill the log, so this row checks that Clear empties even a full log and
    // that the next push becomes its only entry.
    QTest::newRow("clear empties, then it fills again")
        << Numbered(0, 20) << true << Labels{"after"};
}

void KeyLogTest::PushKeepsTheLastTwelve() {
    QFETCH(Labels, pushed);
    QFETCH(bool, clearAfter);
    QFETCH(Labels, expected);
    KeyLog log;
    Millis now{0};
    for (const std::string& label : pushed) {
        log.Push(label, now);
        // Timestamps advance by 10 ms per push; only the order and count of labels are checked
        // here.
        now += Millis{10};
    }
    if (clearAfter) {
        log.Clear();
        QVERIFY(log.Empty());
        log.Push("after", now);
    }
    QCOMPARE(log.Labels(), expected);
    QCOMPARE(log.Size(), expected.size());
    QVERIFY(log.Size() <= KeyLog::kCapacity);
}

void KeyLogTest::OlderEntriesAreFainter() {
    KeyLog log;
    for (int i = 0; i < 12; ++i) {
        // Every entry is pushed at time zero and read at time zero, so age plays no part and only
        // place sets opacity.
        log.Push("k", Millis{0});
    }
    const Millis now{0};
    QCOMPARE(log.Opacity(11, now), 1.0);
    QVERIFY(qFuzzyCompare(log.Opacity(0, now), KeyLog::kOldestPlaceOpacity));
    for (std::size_t i = 1; i < log.Size(); ++i) {
        // Index 0 is the oldest entry and index 11 the newest, so strength must rise strictly at
        // every step toward the newest.
        QVERIFY(log.Opacity(i - 1, now) < log.Opacity(i, now));
    }
    // A short log is strongest at its newest entry too: strength goes by place from the newest.
    KeyLog two;
    two.Push("a", Millis{0});
    two.Push("b", Millis{0});
    QCOMPARE(two.Opacity(1, now), 1.0);
    // In a two-entry log, index 0 is one place behind the newest, like index 10 of the full log,
    // so the two must match: opacity counts places back from the newest, not from the start of the
    // storage.
    QVERIFY(qFuzzyCompare(two.Opacity(0, now), log.Opacity(10, now)));
}

void KeyLogTest::EntriesFadeWithAge() {
    const std::optional<Millis> never;
    struct Case {
        Millis age;
        double opacity; // of the only entry
        std::optional<Millis> untilFading;
    };
    // Each case gives the expected opacity and UntilFading for one entry. UntilFading is the wait
    // left before the fade starts, zero while it fades, and no value once the entry is past
    // kFadeEnd.
    const std::vector<Case> cases = {
        {Millis{0}, 1.0, KeyLog::kFadeStart},
        {Millis{2500}, 1.0, KeyLog::kFadeStart - Millis{2500}},
        {KeyLog::kFadeStart, 1.0, Millis{0}},
        {Millis{6000}, 0.75, Millis{0}},
        {KeyLog::kFadeEnd, KeyLog::kAgedOpacity, never},
        {Millis{60000}, KeyLog::kAgedOpacity, never},
    };
    for (const Case& c : cases) {
        KeyLog log;
        log.Push("5", Millis{1000});
        // The entry is pushed at 1000 ms, so the reading time is the push time plus the case's
        // age.
        const Millis now = Millis{1000} + c.age;
        QVERIFY2(qFuzzyCompare(log.Opacity(0, now), c.opacity),
                 qPrintable(QString::number(c.age.count())));
        QVERIFY(log.UntilFading(now) == c.untilFading);
    }
    // Place and age multiply; a fresh press keeps the row fading.
    KeyLog log;
    log.Push("old", Millis{0});
    log.Push("new", Millis{20000});
    QCOMPARE(log.Age(0, Millis{20000}), Millis{20000});
    QVERIFY(
        qFuzzyCompare(log.Opacity(0, Millis{20000}), KeyLog::kAgedOpacity * (1.0 - 0.65 / 11.0)));
    // The entry pushed at 20000 ms has age zero, so its full kFadeStart wait sets the answer, even
    // though "old" is already at its aged opacity.
    QVERIFY(log.UntilFading(Millis{20000}) == KeyLog::kFadeStart);
    QVERIFY(KeyLog().UntilFading(Millis{0}) == never);
    // The soonest change counts: an older key already fading, a newer one still waiting.
    KeyLog both;
    both.Push("1", Millis{0});
    both.Push("2", Millis{3000});
    // The smallest wait across entries wins. At 5000 ms "1" is already fading, so the answer is
    // zero. At 11000 ms both entries are past kFadeEnd, so there is no value.
    QVERIFY(both.UntilFading(Millis{5000}) == Millis{0});
    QVERIFY(both.UntilFading(Millis{1000}) == KeyLog::kFadeStart - Millis{1000});
    QVERIFY(both.UntilFading(Millis{9000}) == Millis{0});
    QVERIFY(both.UntilFading(Millis{11000}) == never);
}

void KeyLogTest::AgesNeverGoNegative() {
    KeyLog log;
    log.Push("1", Millis{500});
    // Reading at 100 ms, before the 500 ms push, clamps the age to zero instead of going negative,
    // so the entry stays at full strength.
    QCOMPARE(log.Age(0, Millis{100}), Millis{0});
    QCOMPARE(log.Opacity(0, Millis{100}), 1.0);
}

void KeyLogTest::FaceLabelsAreThePrintedOnes() {
    std::set<std::string_view> seen;
    // Every index from 0 to kKeyCount-1 must have a non-empty label, and the set catches any two
    // keys that share one.
    for (int k = 0; k < kKeyCount; ++k) {
        const std::string_view label = FaceLabel(k);
        QVERIFY(!label.empty());
        QVERIFY2(seen.insert(label).second, "every key has a label of its own");
    }
    // Where the faceplate prints what the key table spells, they agree.
    for (int k : {2, 3, 5, 6, 7, 8, 9, 13, 18, 23, 26, 28, 29}) {
        const std::string caption(Keypad()[static_cast<std::size_t>(k)].caption);
        QCOMPARE(QString::fromUtf8(FaceLabel(k)).toLower(),
                 QString::fromStdString(caption).toLower());
    }
    struct Symbol {
        const char* caption;
        const char* label;
    };
    // These captions map to typographic symbols, such as the true minus sign and the
    // multiplication cross, instead of their ASCII spellings.
    for (const Symbol s : {Symbol{"left", "\u2190"}, Symbol{"sqrt", "\u221a"},
                           Symbol{"X^2", "x\u00b2"}, Symbol{"x", "\u00d7"}, Symbol{"/", "\u00f7"},
                           Symbol{"/R", "\u00f7R"}, Symbol{"-", "\u2212"}, Symbol{"M-", "M\u2212"},
                           Symbol{"(-)", "(\u2212)"}, Symbol{"on", "ON"}}) {
        const std::optional<int> key = KeyByCaption(s.caption);
        QVERIFY(key.has_value());
        QCOMPARE(QString::fromUtf8(FaceLabel(*key)), QString::fromUtf8(s.label));
    }
    // An index just below or just above the valid range yields an empty label.
    QVERIFY(FaceLabel(-1).empty());
    QVERIFY(FaceLabel(kKeyCount).empty());
}

void KeyLogTest::SettingSurvivesAndDefaultsToHidden() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::filesystem::path dir = QFile::encodeName(folder.path()).toStdString();
    // With no settings file yet, the strip reads as hidden.
    QVERIFY(!ReadKeyLogShown(dir)); // nothing saved yet
    QVERIFY(WriteKeyLogShown(dir, true));
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(QLatin1String(kSettingsFileName))));
    QVERIFY(ReadKeyLogShown(dir));
    QVERIFY(WriteKeyLogShown(dir, false));
    QVERIFY(!ReadKeyLogShown(dir));
    // Without a per-user folder nothing is read or written.
    QVERIFY(!WriteKeyLogShown({}, true));
    QVERIFY(!ReadKeyLogShown({}));
}

QTEST_APPLESS_MAIN(KeyLogTest)
#include "KeyLogTest.moc"
