// The faceplate renderer and the compiled-in artwork: the files the renderer reads and
// writes in the per-user "temp" folder, the sizes it renders at, the pressed look of a key
// staying inside that key, and the artwork naming and placing all 32 keys.
#include "frontend/layout/Layout.h"
#include "frontend/renderer/ArtworkResources.h"
#include "frontend/renderer/FaceRenderer.h"
#include "keypad/Keypad.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>

using namespace tq580;

namespace {

// The four faceplate colourings; the face tests loop over all of them, and
// resourcesArePresent_data adds a row for each.
constexpr std::array<int, 4> kFaceResources{kFacePinkResource, kFaceBlueResource,
                                            kFaceGreenResource, kFaceGrayResource};

// One row per icon, in index order: row i is written from resource kFirstIconResource + i and
// drawn by SvgIcoSet(i, ...). Its width and height are the icon's size at zoom 1.
struct IconCase {
    const char* artwork;
    const char* output;
    int width;
    int height;
};

// initTestCase writes each artwork path once, and iconsRenderBlackOnWhiteAtTheirSizes reads each
// output path after SvgIcoSet. Both paths are relative to the per-user folder made current in
// initTestCase.
constexpr std::array<IconCase, 14> kIcons{{
    {"temp/ico_a.svg", "temp/i_a.bmp", 19, 6},
    {"temp/ico_b.svg", "temp/i_b.bmp", 7, 26},
    {"temp/ico_c.svg", "temp/i_c.bmp", 7, 30},
    {"temp/ico_d.svg", "temp/i_d.bmp", 16, 7},
    {"temp/ico_e.svg", "temp/i_e.bmp", 7, 23},
    {"temp/ico_f.svg", "temp/i_f.bmp", 7, 24},
    {"temp/ico_g.svg", "temp/i_g.bmp", 14, 6},
    {"temp/ico_err.svg", "temp/i_err.bmp", 15, 21},
    {"temp/ico_larrow.svg", "temp/i_larr.bmp", 10, 10},
    {"temp/ico_line.svg", "temp/i_line.bmp", 17, 6},
    {"temp/ico_m.svg", "temp/i_m.bmp", 19, 21},
    {"temp/ico_mdot.svg", "temp/i_mdot.bmp", 7, 6},
    {"temp/ico_rarrow.svg", "temp/i_rarr.bmp", 10, 10},
    {"temp/ico_tdot.svg", "temp/i_tdot.bmp", 7, 9},
}};

// SvgBtnSet leaves its picture at this path. RenderFace reads it back, and
// failedRenderingLeavesNoStaleFile checks that it is gone after a failed call.
constexpr const char* kFaceOutput = "temp/svg-btn.bmp";

// Returns false if the file cannot be opened or if fewer bytes were written than given. Truncate
// matters when shorter content replaces a longer file, as when "not an svg" overwrites the
// faceplate: without it, the old tail would remain after the new bytes.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The program's start-up writes: both faceplate files and the 14 icon files.
void WriteArtwork(int faceResource) {
    // Both files get the same bytes, so when src.svg is later removed, work.svg still gives the
    // same faceplate. A failed QVERIFY here returns only from this helper, though the running test
    // is still marked failed.
    const QByteArray face = ArtworkResource(faceResource);
    QVERIFY(WriteFile("temp/src.svg", face));
    QVERIFY(WriteFile("temp/work.svg", face));
}

// The picture is read from the file rather than from memory, so the check covers what SvgBtnSet
// wrote. Converting to RGB32 makes pixel and image comparisons independent of the format the file
// was saved in.
QImage RenderFace(int key, int width, int height) {
    SvgBtnSet(key, width, height);
    return QImage(QString::fromLatin1(kFaceOutput)).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel where the two images differ, and how many.
QRect DifferingArea(const QImage& a, const QImage& b, int* count) {
    // The area starts as a null rectangle. Uniting it with the first 1-by-1 differing pixel gives
    // that pixel alone, and it stays null, with a count of 0, when the images are equal. Only a's
    // size is walked, so b must be at least as large as a.
    QRect area;
    *count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                area |= QRect(x, y, 1, 1);
                ++*count;
            }
        }
    }
    return area;
}

// A key rectangle at zoom z, widened to whole pixels.
QRect ScaledKeyRect(int key, double zoom) {
    // Left and top edges are floored and right and bottom edges are ceiled, so a key edge that
    // falls inside a pixel keeps that whole pixel. For a key at x 99 with width 60 at zoom 0.7:
    // left is floor(69.3) = 69 and right is ceil(111.3) = 112. QRect(QPoint, QPoint) includes its
    // bottom-right corner, hence the minus one, giving columns 69 to 111.
    const QRect r = ButtonRect(key);
    const int left = static_cast<int>(std::floor(r.x() * zoom));
    const int top = static_cast<int>(std::floor(r.y() * zoom));
    const int right = static_cast<int>(std::ceil((r.x() + r.width()) * zoom));
    const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) * zoom));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

class RendererTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void resourcesArePresent_data();
    void resourcesArePresent();
    void displayBitmapsHaveTheirSizeAndColour();
    void unknownResourceIsEmpty();
    void facesNameAndPlaceEveryKey();

    void faceRendersAtRequestedSize_data();
    void faceRendersAtRequestedSize();
    void displayWindowIsPlainAtItsPlace();
    void pressedKeyChangesOnlyItsRectangle_data();
    void pressedKeyChangesOnlyItsRectangle();
    void reloadPicksUpRewrittenFile();
    void workCopyStandsInForMissingSource();
    void failedRenderingLeavesNoStaleFile();
    void picturesInMemoryMatchTheFilesAndAreKept();

    void iconsRenderBlackOnWhiteAtTheirSizes();
    void iconOutsideTheTableWritesNothing();

private:
    QTemporaryDir m_userFolder;
    QString m_startFolder;
};

void RendererTest::initTestCase() {
    QVERIFY(m_userFolder.isValid());
    m_startFolder = QDir::currentPath();
    // The renderer works relative to the current directory, which the program switches to
    // the per-user folder around every call.
    QVERIFY(QDir::setCurrent(m_userFolder.path()));
    // The temp folder must exist before the icon artwork is written into it; the renderer's
    // outputs are read from there too.
    QVERIFY(QDir().mkpath("temp"));
    // Icon artwork is written once for the whole run, unlike the faceplate files, which init
    // rewrites before every test.
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        const QByteArray icon = ArtworkResource(kFirstIconResource + static_cast<int>(i));
        QVERIFY(WriteFile(QString::fromLatin1(kIcons[i].artwork), icon));
    }
}

void RendererTest::cleanupTestCase() {
    // The temporary folder is left before m_userFolder's destructor removes it.
    QDir::setCurrent(m_startFolder);
}

void RendererTest::init() {
    // Every test starts from the gray faceplate in both files and a fresh SvgBtnInit. Tests that
    // rewrite, delete or corrupt those files therefore do not affect the next test.
    WriteArtwork(kFaceGrayResource);
    SvgBtnInit();
}

void RendererTest::resourcesArePresent_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("isSvg");
    // Faces and icons must parse as SVG; the two display bitmaps and the application icon must
    // decode as raster images.
    for (int id : kFaceResources) {
        QTest::addRow("face %d", id) << id << true;
    }
    for (int id = kFirstIconResource; id < kFirstIconResource + kIconCount; ++id) {
        QTest::addRow("icon %d", id) << id << true;
    }
    QTest::addRow("display back") << kDisplayBackResource << false;
    QTest::addRow("display dot") << kDisplayDotResource << false;
    QTest::addRow("application icon") << kAppIconResource << false;
}

void RendererTest::resourcesArePresent() {
    QFETCH(int, id);
    QFETCH(bool, isSvg);
    const QByteArray bytes = ArtworkResource(id);
    QVERIFY(!bytes.isEmpty());
    if (isSvg) {
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
    } else {
        QVERIFY(!QImage::fromData(bytes).isNull());
    }
}

void RendererTest::displayBitmapsHaveTheirSizeAndColour() {
    const QImage back = QImage::fromData(ArtworkResource(kDisplayBackResource))
                            .convertToFormat(QImage::Format_RGB32);
    const QImage dot = QImage::fromData(ArtworkResource(kDisplayDotResource))
                           .convertToFormat(QImage::Format_RGB32);
    // The display background has the same 324-by-144 size as the display window that
    // displayWindowIsPlainAtItsPlace finds on the faceplate.
    QCOMPARE(back.size(), QSize(324, 144));
    QCOMPARE(dot.size(), QSize(4, 6));
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            QCOMPARE(back.pixel(x, y), qRgb(255, 255, 255));
        }
    }
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) {
            QCOMPARE(dot.pixel(x, y), qRgb(0, 0, 0));
        }
    }
}

void RendererTest::unknownResourceIsEmpty() {
    for (int id : {0, -1, 152, 156, 191, 206, 175}) {
        // Each id is checked on its own, so a failure reports the id that returned bytes.
        QVERIFY2(ArtworkResource(id).isEmpty(), qPrintable(QString::number(id)));
    }
}

void RendererTest::facesNameAndPlaceEveryKey() {
    for (int id : kFaceResources) {
        const QByteArray bytes = ArtworkResource(id);
        QVERIFY(bytes.contains("width=\"112.5mm\""));
        QVERIFY(bytes.contains("height=\"189mm\""));
        QSvgRenderer svg(bytes);
        // The viewBox is also the faceplate's pixel size at zoom 1, and ButtonRect coordinates are
        // compared against it below.
        QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 399, 670));
        for (int k = 0; k < kKeyCount; ++k) {
            const std::string_view name = Keypad()[static_cast<std::size_t>(k)].artworkGroup;
            // artworkGroup is a string_view, which need not end in a null byte, so its length is
            // passed explicitly.
            const QString group =
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
            QVERIFY2(svg.elementExists(group), qPrintable(group));
            // The key is drawn under its hit rectangle and nearly fills it.
            const QRectF hit(ButtonRect(k));
            const QRectF drawn = svg.boundsOnElement(group);
            QVERIFY2(hit.contains(drawn), qPrintable(group));
            // Together with contains, this lets the drawn key be at most 1 unit narrower and 1
            // unit shorter than its hit rectangle.
            QVERIFY2(drawn.width() >= hit.width() - 1 && drawn.height() >= hit.height() - 1,
                     qPrintable(group));
        }
    }
}

void RendererTest::faceRendersAtRequestedSize_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Whole-pixel sizes at each zoom; for example, 399 * 0.7 = 279.3 gives 279.
    QTest::addRow("zoom 1") << 399 << 670;
    QTest::addRow("zoom 0.7") << 279 << 468;
    QTest::addRow("zoom 1.4") << 558 << 937;
    QTest::addRow("zoom 2.4") << 957 << 1608;
}

void RendererTest::faceRendersAtRequestedSize() {
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(RenderFace(kNoKeyPressed, width, height).size(), QSize(width, height));
    // Key 13 is rendered too, so the pressed picture must also come out at the requested size.
    QCOMPARE(RenderFace(13, width, height).size(), QSize(width, height));
}

void RendererTest::displayWindowIsPlainAtItsPlace() {
    const QImage face = RenderFace(kNoKeyPressed, 399, 670);
    const QRect window(38, 122, 324, 144);
    // Every pixel of the window must equal its top-left pixel.
    const QRgb inside = face.pixel(window.topLeft());
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            QCOMPARE(face.pixel(x, y), inside);
        }
    }
    // The frame around it is dark, so the window's edges are where the display goes.
    for (const QPoint outside :
         {QPoint(37, 200), QPoint(362, 200), QPoint(200, 121), QPoint(200, 266)}) {
        // Each point lies one pixel outside an edge: x 37 is left of 38, x 362 is 38 + 324, y 121
        // is above 122, and y 266 is 122 + 144.
        QVERIFY(qGray(face.pixel(outside)) < 64);
    }
    // The inside is light, so the window contrasts with the dark frame.
    QVERIFY(qGray(inside) > 200);
}

void RendererTest::pressedKeyChangesOnlyItsRectangle_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("zoom");
    // All 32 keys are checked at zoom 1, and four of them at a smaller and a larger zoom, where
    // key edges fall inside pixels.
    for (int key = 0; key < 32; ++key) {
        QTest::addRow("key %d zoom 1", key) << key << 1.0;
    }
    for (int key : {0, 7, 28, 31}) {
        QTest::addRow("key %d zoom 2.4", key) << key << 2.4;
        QTest::addRow("key %d zoom 0.7", key) << key << 0.7;
    }
}

void RendererTest::pressedKeyChangesOnlyItsRectangle() {
    QFETCH(int, key);
    QFETCH(double, zoom);
    // Sizes truncate as in the sizes table: zoom 0.7 gives 279 by 468, and zoom 2.4 gives 957 by
    // 1608.
    const int width = static_cast<int>(399 * zoom);
    const int height = static_cast<int>(670 * zoom);
    const QImage plain = RenderFace(kNoKeyPressed, width, height);
    const QImage pressed = RenderFace(key, width, height);
    QCOMPARE(pressed.size(), plain.size());

    int changed = 0;
    // The area is null when nothing differs, and the changed-count check below then fails.
    const QRect area = DifferingArea(plain, pressed, &changed);
    const QRect allowed = ScaledKeyRect(key, zoom);
    QVERIFY2(allowed.contains(area), qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                                                    .arg(area.x())
                                                    .arg(area.y())
                                                    .arg(area.width())
                                                    .arg(area.height())));
    // Visibly pressed: most of the key's pixels change.
    QVERIFY(changed > allowed.width() * allowed.height() / 2);
    // And the unpressed rendering is the same again afterwards.
    QCOMPARE(RenderFace(kNoKeyPressed, width, height), plain);
}

void RendererTest::reloadPicksUpRewrittenFile() {
    const QImage gray = RenderFace(kNoKeyPressed, 399, 670);
    WriteArtwork(kFacePinkResource);
    SvgBtnReload();
    const QImage pink = RenderFace(kNoKeyPressed, 399, 670);
    QCOMPARE(pink.size(), gray.size());
    // A point of the body away from every key and label.
    const QPoint body(200, 650);
    const QColor pinkBody(pink.pixel(body));
    // Pink needs red above green by more than 30, while gray needs red and green within 12 of each
    // other, so the two checks tell the faceplates apart.
    QVERIFY(pinkBody.red() > pinkBody.green() + 30);
    const QColor grayBody(gray.pixel(body));
    QVERIFY(std::abs(grayBody.red() - grayBody.green()) < 12);

    // Writing gray back and reloading must reproduce the first picture exactly, so the reload
    // keeps nothing of the pink artwork.
    WriteArtwork(kFaceGrayResource);
    SvgBtnReload();
    QCOMPARE(RenderFace(kNoKeyPressed, 399, 670), gray);
}

void RendererTest::workCopyStandsInForMissingSource() {
    const QImage expected = RenderFace(kNoKeyPressed, 399, 670);
    // Only src.svg is removed. work.svg, written with the same bytes by init, must give an
    // identical picture after the reload.
    QVERIFY(QFile::remove("temp/src.svg"));
    SvgBtnReload();
    QCOMPARE(RenderFace(kNoKeyPressed, 399, 670), expected);
}

void RendererTest::failedRenderingLeavesNoStaleFile() {
    // A good render comes first, so the file exists and its removal can be observed.
    RenderFace(kNoKeyPressed, 399, 670);
    QVERIFY(QFile::exists(kFaceOutput));
    // A width of 0 cannot be rendered, and the earlier file must not survive to be read as this
    // call's result.
    SvgBtnSet(kNoKeyPressed, 0, 670);
    QVERIFY(!QFile::exists(kFaceOutput));

    RenderFace(kNoKeyPressed, 399, 670);
    // This is the second failure path: an unreadable source with no work copy to fall back on. The
    // next test's init rewrites both files.
    QVERIFY(WriteFile("temp/src.svg", "not an svg"));
    QVERIFY(QFile::remove("temp/work.svg"));
    SvgBtnReload();
    SvgBtnSet(kNoKeyPressed, 399, 670);
    QVERIFY(!QFile::exists(kFaceOutput));
}

void RendererTest::picturesInMemoryMatchTheFilesAndAreKept() {
    SvgBtnReload();
    const QImage plain = SvgBtnPicture(kNoKeyPressed, 399, 670);
    // The file written by SvgBtnSet and the picture held in memory must match pixel for pixel,
    // both unpressed and pressed.
    QCOMPARE(RenderFace(kNoKeyPressed, 399, 670), plain);
    const QImage pressed = SvgBtnPicture(13, 399, 670);
    QCOMPARE(RenderFace(13, 399, 670), pressed);
    QVERIFY(pressed != plain);
    // A step to another size and back finds the first rendering kept, not drawn again.
    QVERIFY(!SvgBtnPicture(kNoKeyPressed, 558, 937).isNull());
    // Equal cacheKey values mean the returned image shares the first image's data.
    QCOMPARE(SvgBtnPicture(kNoKeyPressed, 399, 670).cacheKey(), plain.cacheKey());
    // The artwork read again is drawn again.
    SvgBtnReload();
    QVERIFY(SvgBtnPicture(kNoKeyPressed, 399, 670).cacheKey() != plain.cacheKey());
    // Icons likewise, per size.
    const QImage icon = SvgIcoPicture(0, 19, 6);
    QCOMPARE(SvgIcoPicture(0, 19, 6).cacheKey(), icon.cacheKey());
    QCOMPARE(SvgIcoPicture(0, 38, 12).size(), QSize(38, 12));
}

void RendererTest::iconsRenderBlackOnWhiteAtTheirSizes() {
    for (double zoom : {1.0, 0.7, 2.4}) {
        for (std::size_t i = 0; i < kIcons.size(); ++i) {
            const IconCase& icon = kIcons[i];
            // The 0.3 bias applies only at zoom 1 and above. With it, 19 * 2.4 = 45.6 becomes 45.9
            // and still truncates to 45, and 7 * 1.0 stays 7. At zoom 0.7, sizes simply truncate;
            // for example, 7 * 0.7 = 4.9 gives 4.
            const double bias = zoom >= 1 ? 0.3 : 0.0;
            const int width = static_cast<int>(icon.width * zoom + bias);
            const int height = static_cast<int>(icon.height * zoom + bias);
            // SvgIcoSet writes the icon to its output path, which is read back on the next line.
            SvgIcoSet(static_cast<int>(i), width, height);
            const QImage image = QImage(QString::fromLatin1(icon.output));
            const QString what = QStringLiteral("%1 at %2").arg(icon.output).arg(zoom);
            QCOMPARE(image.size(), QSize(width, height));
            int darkest = 255;
            int lightest = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Every pixel must be a gray level, with red, green and blue equal.
                    QVERIFY2(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel),
                             qPrintable(what));
                    darkest = std::min(darkest, qGray(pixel));
                    lightest = std::max(lightest, qGray(pixel));
                }
            }
            // Both near-black and near-white pixels must appear, so an icon drawn all white or all
            // black fails.
            QVERIFY2(darkest < 40 && lightest >= 200,
                     qPrintable(what + QStringLiteral(" %1 %2").arg(darkest).arg(lightest)));
        }
    }
}

void RendererTest::iconOutsideTheTableWritesNothing() {
    const QDir temp("temp");
    // Files are listed sorted by name, so the two lists compare in a fixed order.
    const QStringList before = temp.entryList(QDir::Files, QDir::Name);
    // 14 is one past the last row and -1 is one before the first; neither call may add or remove a
    // file in temp.
    SvgIcoSet(14, 10, 10);
    SvgIcoSet(-1, 10, 10);
    QCOMPARE(temp.entryList(QDir::Files, QDir::Name), before);
}

QTEST_MAIN(RendererTest)
#include "RendererTest.moc"
