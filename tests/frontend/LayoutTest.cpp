// The front panel's geometry at the zoom steps: faceplate, display, a key and an icon, and the
// wheel's steps.
#include "frontend/layout/Layout.h"

#include <QTest>

using namespace tq580;

// Checks the pure geometry functions against fixed numbers, with no widgets involved.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void GeometryAtZoom_data();
    void GeometryAtZoom();
    void WheelSteps_data();
    void WheelSteps();
    void KeypadBandCoversTheRowsBelowTheDisplay();
    void KeyLogStripSitsUnderTheFaceplate();
};

// Zoom 1 gives the base sizes. Other rows scale them and truncate: faceplate width 399 × 0.7 =
// 279.3 gives 279, and 399 × 2.4 = 957.6 gives 957.
void LayoutTest::GeometryAtZoom_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("face");
    QTest::addColumn<QRect>("lcd");
    QTest::addColumn<QRect>("button1000");
    QTest::addColumn<QSize>("iconA");
    // 670 × 0.7 is just below 469 in double precision: the faceplate truncates to 468.
    QTest::newRow("0.7") << 0.7 << QSize(279, 468) << QRect(27, 85, 227, 101)
                         << QRect(69, 209, 42, 20) << QSize(13, 4);
    QTest::newRow("1") << 1.0 << QSize(399, 670) << QRect(38, 122, 324, 144)
                       << QRect(99, 299, 60, 28) << QSize(19, 6);
    QTest::newRow("1.4") << 1.4 << QSize(558, 937) << QRect(53, 171, 454, 202)
                         << QRect(139, 419, 84, 39) << QSize(26, 8);
    QTest::newRow("2.4") << 2.4 << QSize(957, 1608) << QRect(91, 293, 778, 346)
                         << QRect(238, 718, 144, 67) << QSize(45, 14);
}

void LayoutTest::GeometryAtZoom() {
    QFETCH(double, zoom);
    QFETCH(QSize, face);
    QFETCH(QRect, lcd);
    QFETCH(QRect, button1000);
    QFETCH(QSize, iconA);
    QCOMPARE(FaceSizeAt(QSize(kBaseFaceWidth, kBaseFaceHeight), zoom), face);
    QCOMPARE(LcdRectAt(zoom), lcd);
    QCOMPARE(ButtonRectAt(0, zoom), button1000);
    QCOMPARE(IconSizeAt(0, zoom), iconA);
}

// The zoom index runs from 0 to 10. Each full wheel notch of 120 moves one step, clamped at the
// ends; -360 from index 1 stops at 0. A step that cannot move at all, and a zero delta, return no
// value.
void LayoutTest::WheelSteps_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected"); // -1: not handled
    QTest::newRow("one notch up from 1.0") << 5 << 120 << 6;
    QTest::newRow("one notch down") << 5 << -120 << 4;
    QTest::newRow("three down clamps at 0") << 1 << -360 << 0;
    QTest::newRow("down at 0 not handled") << 0 << -120 << -1;
    QTest::newRow("two up reaches 10") << 9 << 240 << 10;
    QTest::newRow("up at 10 not handled") << 10 << 120 << -1;
    QTest::newRow("zero delta not handled") << 5 << 0 << -1;
    // A partial notch is still handled: it returns the unchanged index rather than no value.
    QTest::newRow("part of a notch applies the step again") << 5 << 60 << 5;
    QTest::newRow("part of a notch down") << 5 << -60 << 5;
}

void LayoutTest::WheelSteps() {
    QFETCH(int, index);
    QFETCH(int, delta);
    QFETCH(int, expected);
    QCOMPARE(WheelZoomIndex(index, delta).value_or(-1), expected);
}

void LayoutTest::KeypadBandCoversTheRowsBelowTheDisplay() {
    // 266 is the display's bottom at zoom 1 (122 + 144), and 670 is the base faceplate height.
    QCOMPARE(KeypadBandHeight(266, 670), 395);
}

// The strip starts at the faceplate's bottom edge and spans its full width. Its height of 44 at
// zoom 1 scales to 31 at 0.7 (30.8) and 106 at 2.4 (105.6), which matches rounding, where the
// faceplate truncates.
void LayoutTest::KeyLogStripSitsUnderTheFaceplate() {
    struct Case {
        double zoom;
        QRect strip;
    };
    for (const Case c : {Case{0.7, QRect(0, 468, 279, 31)}, Case{1.0, QRect(0, 670, 399, 44)},
                         Case{2.4, QRect(0, 1608, 957, 106)}}) {
        const QSize face = FaceSizeAt(QSize(kBaseFaceWidth, kBaseFaceHeight), c.zoom);
        QCOMPARE(KeyLogRectAt(face, c.zoom), c.strip);
    }
}

// Only geometry is computed, so no application object is created.
QTEST_APPLESS_MAIN(LayoutTest)
#include "LayoutTest.moc"
