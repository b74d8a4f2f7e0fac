// The LCD panel: readout bits to segments, repainting only on change, the AND composition, and
// the stretch that keeps dark dots when the display shrinks.
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/lcd/LcdImageOps.h"

#include <QPainter>
#include <QTest>
#include <array>
#include <vector>

using namespace tq580;

namespace {

using Readout = std::array<std::uint32_t, CLCDWnd::kReadoutWords>;

QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage BlackDot() {
    return Filled(4, 6, 0xFF000000u);
}

std::vector<std::uint32_t> Pixels(CLCDWnd& lcd, bool frame = false) {
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(lcd.DisplayWidth() * lcd.DisplayHeight()), 0xDEADBEEFu);
    int count = -1;
    lcd.RenderLcdPixels(pixels.data(), &count, frame);
    pixels.resize(static_cast<std::size_t>(count));
    return pixels;
}

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels[static_cast<std::size_t>(y * width + x)];
}

} // namespace

class LcdPanelTest : public QObject {
    Q_OBJECT
private slots:
    void ReadoutBitsLightTheirSegments();
    void AnUnchangedReadoutNeedsNoRepaint();
    void AtZoomOneThePixelsAreTheComposition();
    void ShrinkingKeepsEveryLitDotDark();
    void AShrinkNeverDropsADarkPixel();
    void IconsAreDrawnAtTheirZoomedPlace();
    void AScaledScreenGetsItsOwnIconsAndPixels();
    void FrameBlackensTheOutermostPixels();
};

void LcdPanelTest::ReadoutBitsLightTheirSegments() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    Readout buffer{};
    buffer[0] = 0xFF;    // rows 0-6 of column 0; row 7 column 0 has no segment
    buffer[64 + 4] = 1;  // row 8 column 4: segment e of digit 0
    buffer[64 + 43] = 2; // row 9 column 43: no segment
    buffer[60] = ~0u;    // words 60-63 belong to no segment
    buffer[2] = 1u << 7; // row 7 column 2: the left arrow
    lcd.ApplyReadout(buffer);
    for (int row = 0; row < 7; ++row) {
        QVERIFY(lcd.IsLit(row, 0));
    }
    QVERIFY(!lcd.IsLit(7, 0));
    QVERIFY(lcd.IsLit(8, 4));
    QVERIFY(!lcd.IsLit(9, 43));
    QVERIFY(lcd.IsLit(7, 2));
    int lit = 0;
    for (int row = 0; row < kLcdRows; ++row) {
        for (int column = 0; column < kLcdColumns; ++column) {
            lit += lcd.IsLit(row, column) ? 1 : 0;
        }
    }
    QCOMPARE(lit, 9);
}

void LcdPanelTest::AnUnchangedReadoutNeedsNoRepaint() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    QVERIFY(lcd.IsDirty()); // the first paint is due
    Readout buffer{};
    buffer[5] = 0x3;
    QVERIFY(lcd.ApplyReadout(buffer));
    QImage target(324, 144, QImage::Format_RGB32);
    QPainter painter(&target);
    lcd.PaintLcd(painter, QPoint(0, 0));
    QVERIFY(!lcd.IsDirty());
    QVERIFY(!lcd.ApplyReadout(buffer));
    buffer[5] = 0x1;
    QVERIFY(lcd.ApplyReadout(buffer));
}

void LcdPanelTest::AtZoomOneThePixelsAreTheComposition() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    Readout buffer{};
    buffer[0] = 0x7F;  // column 0 of character 0
    buffer[59] = 0x01; // the last dot of row 0
    lcd.ApplyReadout(buffer);
    const QImage composition = lcd.ComposeLcd();
    const auto pixels = Pixels(lcd);
    QCOMPARE(static_cast<int>(pixels.size()), 324 * 144);
    int dark = 0;
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 324; ++x) {
            QCOMPARE(At(pixels, 324, x, y), composition.pixel(x, y) & 0x00FFFFFFu);
            dark += At(pixels, 324, x, y) == 0 ? 1 : 0;
        }
    }
    // Eight dots of 4 × 6: column 0 is at x 22, rows from y 22; column 59 at x 22 + 236 + 44.
    QCOMPARE(dark, 8 * 24);
    QCOMPARE(At(pixels, 324, 22, 22), 0u);
    QCOMPARE(At(pixels, 324, 25, 22 + 6 * 7 - 1), 0u);
    QCOMPARE(At(pixels, 324, 26, 22), 0x00FFFFFFu);
    QCOMPARE(At(pixels, 324, 302, 22), 0u);
    QCOMPARE(At(pixels, 324, 305, 27), 0u);
}

void LcdPanelTest::ShrinkingKeepsEveryLitDotDark() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    Readout buffer{};
    // Every other dot of every row: single dots, the hardest case for a shrink.
    for (int c = 0; c < kLcdColumns; c += 2) {
        buffer[static_cast<std::size_t>(c)] = 0x7F;
    }
    lcd.ApplyReadout(buffer);
    const QRect size = LcdRectAt(0.7);
    lcd.SetZoom(0.7);
    lcd.SetDisplaySize(size.width(), size.height());
    const auto pixels = Pixels(lcd);
    QCOMPARE(static_cast<int>(pixels.size()), 227 * 101);
    const auto& table = LcdSegmentTable();
    for (int c = 0; c < kLcdColumns; ++c) {
        for (int row = 0; row < 7; ++row) {
            const LcdSegment& seg = table[static_cast<std::size_t>(SegmentIndex(row, c))];
            // The dot's pixels map onto this target rectangle (the stretch floors i·s/t).
            const int x0 = (seg.x * 227 + 323) / 324;
            const int x1 = ((seg.x + 4) * 227) / 324;
            const int y0 = (seg.y * 101 + 143) / 144;
            const int y1 = ((seg.y + 6) * 101) / 144;
            bool anyDark = false;
            for (int y = y0; y < std::max(y1, y0 + 1); ++y) {
                for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
                    anyDark = anyDark || At(pixels, 227, x, y) == 0;
                }
            }
            QCOMPARE(anyDark, c % 2 == 0);
        }
    }
}

void LcdPanelTest::AShrinkNeverDropsADarkPixel() {
    // One dark pixel in every position of a 3 × 3 block shrunk to 2 × 2 (and 1 × 1): it always
    // survives in the target pixel that covers it, and nothing else darkens.
    for (int target : {2, 1}) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                QImage source = Filled(3, 3, 0xFFFFFFFFu);
                source.setPixel(x, y, 0xFF000000u);
                const QImage shrunk = StretchKeepDark(source, target, target);
                int dark = 0;
                for (int ty = 0; ty < target; ++ty) {
                    for (int tx = 0; tx < target; ++tx) {
                        dark += (shrunk.pixel(tx, ty) & 0x00FFFFFFu) == 0 ? 1 : 0;
                    }
                }
                QCOMPARE(dark, 1);
            }
        }
    }
}

void LcdPanelTest::IconsAreDrawnAtTheirZoomedPlace() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    const QSize rarr = IconSizeAt(static_cast<int>(LcdIcon::Rarr), 2.4);
    lcd.SetIconImage(static_cast<int>(LcdIcon::Rarr), Filled(rarr.width(), rarr.height(), 0));
    lcd.SetZoom(2.4);
    const QRect size = LcdRectAt(2.4);
    lcd.SetDisplaySize(size.width(), size.height());
    Readout buffer{};
    buffer[64 + 59] = 1; // row 8 column 59: the right arrow
    lcd.ApplyReadout(buffer);
    const auto pixels = Pixels(lcd);
    QCOMPARE(static_cast<int>(pixels.size()), 778 * 346);
    QCOMPARE(At(pixels, 778, 749, 130), 0u);
    QCOMPARE(At(pixels, 778, 748, 130), 0x00FFFFFFu);
    QCOMPARE(At(pixels, 778, 749, 129), 0x00FFFFFFu);
    QCOMPARE(At(pixels, 778, 749 + rarr.width() - 1, 130 + rarr.height() - 1), 0u);
}

void LcdPanelTest::AScaledScreenGetsItsOwnIconsAndPixels() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    const int rarr = static_cast<int>(LcdIcon::Rarr);
    const QSize plain = IconSizeAt(rarr, 1.0);
    const QSize screen = IconSizeAt(rarr, 2.0);
    lcd.SetIconImage(rarr, Filled(plain.width(), plain.height(), 0));
    lcd.SetScreenIconImage(rarr, Filled(screen.width(), screen.height(), 0), 2.0);
    Readout buffer{};
    buffer[64 + 59] = 1; // row 8 column 59: the right arrow at (312, 54)
    buffer[0] = 1;       // row 0 column 0: a dot of the matrix
    lcd.ApplyReadout(buffer);

    const QImage pixels = lcd.RenderDisplay(2.0);
    QCOMPARE(pixels.size(), QSize(648, 288));
    // The screen's icon, at twice the place and its own (twice the) size.
    QCOMPARE(pixels.pixel(624, 108) & 0xFFFFFFu, 0u);
    QCOMPARE(pixels.pixel(623, 108) & 0xFFFFFFu, 0xFFFFFFu);
    QCOMPARE(pixels.pixel(624 + screen.width() - 1, 108 + screen.height() - 1) & 0xFFFFFFu, 0u);
    QCOMPARE(pixels.pixel(624 + screen.width(), 108) & 0xFFFFFFu, 0xFFFFFFu);
    // The matrix is the plain composition, every pixel doubled (above the icon's rows).
    const QImage composed = lcd.ComposeLcd();
    for (int y = 0; y < 54; y += 3) {
        for (int x = 0; x < 324; x += 5) {
            QCOMPARE(pixels.pixel(2 * x + 1, 2 * y + 1) & 0xFFFFFFu,
                     composed.pixel(x, y) & 0xFFFFFFu);
        }
    }
    // Exports stay at the plain size with the plain icon.
    QCOMPARE(lcd.RenderDisplay().size(), QSize(324, 144));
    QCOMPARE(At(Pixels(lcd), 324, 312 + plain.width() - 1, 54), 0u);
    QCOMPARE(At(Pixels(lcd), 324, 312 + plain.width(), 54), 0x00FFFFFFu);
}

void LcdPanelTest::FrameBlackensTheOutermostPixels() {
    CLCDWnd lcd(BlankDisplayImage(324, 144), BlackDot());
    const auto plain = Pixels(lcd);
    const auto framed = Pixels(lcd, true);
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 324; ++x) {
            const bool edge = x == 0 || y == 0 || x == 323 || y == 143;
            QCOMPARE(At(framed, 324, x, y), edge ? 0u : At(plain, 324, x, y));
        }
    }
    QCOMPARE(At(plain, 324, 0, 0), 0x00FFFFFFu);
}

QTEST_MAIN(LcdPanelTest)
#include "LcdPanelTest.moc"
