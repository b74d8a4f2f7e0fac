// The bytes of the clipboard forms: packed bitmap, BMP file, PNG and the HTML text.
#include "export/ClipboardFormats.h"

#include "ExportFixtures.h"

#include <QtTest>

using namespace tq580;

namespace {

// Reads an unsigned little-endian 32-bit value. The loop starts at the highest byte and shifts
// each lower one in, so bytes 01 02 03 04 give 0x04030201. offset + 3 must lie inside bytes.
std::uint32_t Le32(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // The cast to uint8_t stops a byte of 0x80 or more from sign-extending into the upper
        // bits.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

// Low byte first, so the bytes 0x18 0x00 read as 24.
std::uint16_t Le16(const QByteArray& bytes, int offset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

} // namespace

// Checks the forms built by ClipboardFormats: image from raw pixels, packed DIB, BMP file, PNG,
// the HTML fragment and header, and the temporary file name and URL.
class ClipboardFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void imageFromPixelsKeepsValues() {
        // Six values fill a 3 x 2 image row by row; 0xAB000000 differs from black only in its top
        // byte.
        const std::uint32_t pixels[] = {0x00123456u, 0xAB000000u, 0x00FFFFFFu,
                                        0x00010203u, 0x00000000u, 0x00808080u};
        const QImage image = ImageFromPixels(pixels, 3, 2);
        QCOMPARE(image.size(), QSize(3, 2));
        // pixel() reports alpha as 0xFF whatever the input's top byte held.
        QCOMPARE(image.pixel(0, 0), 0xFF123456u);
        QCOMPARE(image.pixel(1, 0), 0xFF000000u); // the unused top byte does not matter
        QCOMPARE(image.pixel(0, 1), 0xFF010203u);
        QCOMPARE(image.pixel(2, 1), 0xFF808080u);
        // A zero width or a null pointer gives a null image rather than a failure.
        QVERIFY(ImageFromPixels(pixels, 0, 2).isNull());
        QVERIFY(ImageFromPixels(nullptr, 3, 2).isNull());
    }

    void packedDibHeaderAndRows() {
        // Width 5 makes 15 bytes a row, padded to 16.
        QImage image(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Every channel varies with x or y, so a swapped channel or row order fails below.
                // For example, pixel (4, 2) is red 40, green 102, blue 206.
                image.setPixel(x, y, qRgb(10 * x, 100 + y, 200 + x + y));
            }
        }
        const QByteArray dib = MakePackedDib(image);
        // A 40-byte header plus three 16-byte rows is 88 bytes; a 24-bit bitmap has no colour
        // table.
        QCOMPARE(dib.size(), 40 + 16 * 3);
        QCOMPARE(Le32(dib, 0), 40u);  // header size
        QCOMPARE(Le32(dib, 4), 5u);   // width
        QCOMPARE(Le32(dib, 8), 3u);   // height, positive: bottom-up
        QCOMPARE(Le16(dib, 12), 1u);  // planes
        QCOMPARE(Le16(dib, 14), 24u); // bits per pixel
        QCOMPARE(Le32(dib, 16), 0u);  // no compression
        // The image size field counts the padding: 16 × 3 = 48, not 15 × 3.
        QCOMPARE(Le32(dib, 20), 48u); // image size
        for (int offset = 24; offset < 40; offset += 4) {
            QCOMPARE(Le32(dib, offset), 0u); // resolutions and colour counts
        }
        for (int row = 0; row < 3; ++row) {
            // Because the height is positive, stored row 0 holds image row 2.
            const int y = 2 - row; // first row stored is the bottom one
            const int base = 40 + 16 * row;
            for (int x = 0; x < 5; ++x) {
                // Within each pixel the bytes run blue, green, red.
                QCOMPARE(static_cast<std::uint8_t>(dib[base + 3 * x]), 200 + x + y); // blue
                QCOMPARE(static_cast<std::uint8_t>(dib[base + 3 * x + 1]), 100 + y); // green
                QCOMPARE(static_cast<std::uint8_t>(dib[base + 3 * x + 2]), 10 * x);  // red
            }
            // The sixteenth byte of each row is padding and must be zero.
            QCOMPARE(dib[base + 15], '\0');
        }
        // A null image yields an empty array.
        QVERIFY(MakePackedDib(QImage()).isEmpty());
    }

    void packedDibOfDisplaySizes() {
        // Zoom 1 and zoom 2.4: 324 x 144 and 778 x 346 pixels.
        for (const QSize size : {QSize(324, 144), QSize(778, 346)}) {
            const QByteArray dib =
                MakePackedDib(test::MakeDisplayImage(size.width(), size.height()));
            // Each row is rounded up to whole 32-bit words. 324 × 3 = 972 bytes is already a
            // multiple of 4, while 778 × 3 = 2334 becomes 2336.
            const int stride = ((size.width() * 24 + 31) / 32) * 4;
            QCOMPARE(Le32(dib, 20), static_cast<std::uint32_t>(stride * size.height()));
            QCOMPARE(dib.size(), 40 + stride * size.height());
        }
    }

    void bmpFileDecodesToTheImage() {
        // Width 101 makes 303 bytes a row, padded to 304, so the BMP reader must skip the padding
        // to match.
        const QImage display = test::MakeDisplayImage(101, 37, true);
        const QByteArray bmp = MakeBmpFile(MakePackedDib(display));
        QVERIFY(bmp.startsWith("BM"));
        // The size field at offset 2 covers the whole file, header included.
        QCOMPARE(Le32(bmp, 2), static_cast<std::uint32_t>(bmp.size()));
        // Pixels start at 54: a 14-byte file header plus the 40-byte info header, with no colour
        // table between.
        QCOMPARE(Le32(bmp, 10), 54u);
        const QImage decoded = QImage::fromData(bmp, "BMP");
        QCOMPARE(test::MaxChannelDifference(decoded, display), 0);
    }

    void pngDecodesToTheImage() {
        const QImage display = test::MakeDisplayImage(324, 144, true);
        const QImage decoded = QImage::fromData(EncodePng(display), "PNG");
        QCOMPARE(test::MaxChannelDifference(decoded, display), 0);
        // Both opposite corners come from the frame and decode opaque black.
        QCOMPARE(decoded.pixel(0, 0), 0xFF000000u);
        QCOMPARE(decoded.pixel(323, 143), 0xFF000000u);
    }

    void htmlFormatOffsets() {
        const QByteArray url = "file:///t/tmp7.png"; // 18 characters
        const QByteArray fragment = BuildImageFragment(url);
        // The fragment is 54 fixed characters around the URL, here 54 + 18 = 72.
        QCOMPARE(fragment, QByteArray("<html><img src=\"file:///t/tmp7.png\" alt=\"Border\" "
                                      "align=\"bottom\"/></html>"));
        const QByteArray text = BuildHtmlFormat(fragment);
        // The fixed header puts the document at 161 and the fragment comment at 175; the
        // fragment is 54 characters plus the URL.
        const QByteArray expected =
            "Version:0.9\r\n"
            "StartHTML:00000161\r\n"
            "EndHTML:00000310\r\n"
            "StartFragment:00000175\r\n"
            "EndFragment:00000272\r\n"
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
            "<html><body>\r\n"
            "<!--StartFragment -->\r\n" +
            fragment +
            "\r\n"
            "<!--EndFragment-->\r\n"
            "</body>\r\n"
            "</html>\r\n";
        QCOMPARE(text, expected);
        // The total length equals EndHTML, so no terminating byte is counted.
        QCOMPARE(text.size(), 310);
        // StartHTML skips the DOCTYPE line: 97 header bytes plus a 64-byte DOCTYPE line give 161.
        QVERIFY(text.mid(161).startsWith("<html><body>"));
        // StartFragment points at the comment itself, 14 bytes after 161.
        QVERIFY(text.mid(175).startsWith("<!--StartFrag"));
        // 175 + 23 for the start comment line + 72 fragment bytes + 2 for CRLF gives 272.
        QVERIFY(text.mid(272).startsWith("<!--EndFrag"));
    }

    void htmlFormatFieldsStayEightDigitsForLongUrls() {
        const QByteArray url = "file:///" + QByteArray(2000, 'a') + ".png";
        // The digit fields are zero-padded to eight places, so the header length never depends on
        // the URL and the first two offsets stay 161 and 175.
        const QByteArray text = BuildHtmlFormat(BuildImageFragment(url));
        QVERIFY(text.contains("StartHTML:00000161\r\n"));
        QVERIFY(text.contains("StartFragment:00000175\r\n"));
        QVERIFY(text.contains("EndHTML:" + QByteArray::number(text.size()).rightJustified(8, '0') +
                              "\r\n"));
        // The expected EndFragment is found in the text itself, since its value moves with the URL
        // length.
        const auto endFragment = text.indexOf("<!--EndFrag");
        QVERIFY(text.contains(
            "EndFragment:" + QByteArray::number(endFragment).rightJustified(8, '0') + "\r\n"));
        QVERIFY(!text.endsWith('\0'));
    }

    void tempFileNameAndUrl() {
        QCOMPARE(TempPngName(7), QStringLiteral("tmp7.png"));
        QCOMPARE(FileUrlOf(QStringLiteral("/T/tmp7.png")), QByteArray("file:///T/tmp7.png"));
        // A quote in a folder name cannot end the attribute early.
        const QByteArray odd = FileUrlOf(QStringLiteral("/a \"b\"/tmp1.png"));
        QVERIFY(!odd.contains('"'));
        // Percent-encoding round-trips, so the quoted folder name comes back unchanged.
        QCOMPARE(QUrl::fromEncoded(odd).toLocalFile(), QStringLiteral("/a \"b\"/tmp1.png"));
    }

    void tempFileNumberFollowsTheSecond() {
        const std::time_t now = 1700000000;
        // The number depends only on the time passed in, so the same second gives the same number.
        QCOMPARE(TempPngNumber(now), TempPngNumber(now));
        QSet<int> seen;
        for (std::time_t t = now; t < now + 1000; ++t) {
            const int number = TempPngNumber(t);
            // The range 0 to 100 matches the names ClipboardCopyTest plants links for.
            QVERIFY(number >= 0 && number <= 100);
            seen.insert(number);
        }
        QVERIFY(seen.size() > 90); // the numbers spread over the whole range
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(ClipboardFormatsTest)
#include "ClipboardFormatsTest.moc"
