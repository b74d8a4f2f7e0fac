// The saved window state: the 1024-byte layout, the round trip, and files that must not be
// applied.

#include "frontend/state/StateFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace tq580;

namespace {

// Reads the whole file as raw bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is truncated first, so it holds exactly the given bytes even if it was longer before.
void PutFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads a little-endian 32-bit field: the bytes 17 01 00 00 (hex) give 279. The top byte is
// widened to unsigned before the shift, so a byte of 0x80 or more does not overflow a signed int.
std::int32_t FieldAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Writes the value little-endian; -399 is stored as its two's-complement bit pattern, which
// FieldAt reads back as -399.
void SetField(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
}

// A good file: width 399, height 670, frame on, gray, index 5.
std::vector<std::uint8_t> GoodFile() {
    // The WindowState fields, in order, are face width, face height, copy frame, colour and zoom
    // index. The encoding puts them at offsets 0, 4, 8, 12 and 16.
    const StateFileBytes bytes = EncodeStateFile({399, 670, true, 3, 5});
    return {bytes.begin(), bytes.end()};
}

} // namespace

class StateFileTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripAtZoom07BlueFrameOff() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path userDir = dir.path().toStdString();
        // The faceplate is 399 by 670 at zoom 1; the window truncates the scaled size.
        const WindowState closing{static_cast<std::int32_t>(399 * 0.7),
                                  static_cast<std::int32_t>(670 * 0.7), false, 1, 0};
        QVERIFY(WriteStateFile(userDir, closing));

        const std::vector<std::uint8_t> bytes = FileBytes(userDir / "state.ini");
        QCOMPARE(bytes.size(), std::size_t{1024});
        // 399 * 0.7 = 279.3 gives 279. 670 * 0.7 truncates to 468 because the double nearest 0.7
        // is slightly below 0.7.
        QCOMPARE(FieldAt(bytes, 0), 279);
        QCOMPARE(FieldAt(bytes, 4), 468);
        QCOMPARE(FieldAt(bytes, 8), 0);
        QCOMPARE(FieldAt(bytes, 12), 1);
        QCOMPARE(FieldAt(bytes, 16), 0);
        // Every byte after the five fields is zero, up to 1024.
        QVERIFY(
            std::all_of(bytes.begin() + 20, bytes.end(), [](std::uint8_t b) { return b == 0; }));

        const std::optional<WindowState> next = ReadStateFile(userDir);
        QVERIFY(next);
        QCOMPARE(next->faceWidth, 279);
        // The zoom is recomputed as width / 399, so 279 gives 279 / 399 rather than the 0.7 the
        // window was closed at.
        QCOMPARE(ZoomFromFaceWidth(next->faceWidth), 0.6992481203007519);
        QCOMPARE(next->zoomIndex, 0);
        QCOMPARE(next->color, 1);
        QCOMPARE(next->copyFrame, false);
    }

    void zoomComesFromTheWidthNotTheStep() {
        // The result is 558 / 399; the stored step index plays no part.
        QCOMPARE(ZoomFromFaceWidth(558), 1.3984962406015038);
        QCOMPARE(ZoomFromFaceWidth(399), 1.0);
    }

    void rewritingTruncatesAnOlderLongerFile() {
        QTemporaryDir dir;
        const std::filesystem::path userDir = dir.path().toStdString();
        // An older 4096-byte file of 0xAB bytes must not leave a tail past the new 1024 bytes.
        PutFile(userDir / "state.ini", std::vector<std::uint8_t>(4096, 0xAB));
        QVERIFY(WriteStateFile(userDir, {399, 670, true, 2, 5}));
        QCOMPARE(FileBytes(userDir / "state.ini").size(), std::size_t{1024});
        QCOMPARE(ReadStateFile(userDir)->color, 2);
    }

    void missingFileGivesNothing() {
        QTemporaryDir dir;
        QVERIFY(!ReadStateFile(dir.path().toStdString()));
        // A folder that does not exist also gives nothing.
        QVERIFY(!ReadStateFile(std::filesystem::path(dir.path().toStdString()) / "absent"));
    }

    void acceptedFiles_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("copyFrame");
        // Width 1 is the smallest width accepted. Colour runs from 0 to 3 and the zoom index from
        // 0 to 10. A 20-byte file holding just the five fields is enough.
        QTest::newRow("smallest width, first colour and step") << 1 << 0 << 0 << 0 << 1024 << false;
        QTest::newRow("last colour and step") << 798 << 1 << 3 << 10 << 1024 << true;
        QTest::newRow("any frame value but 0 is on") << 399 << 7 << 3 << 5 << 1024 << true;
        QTest::newRow("just the five fields") << 399 << 1 << 3 << 5 << 20 << true;
    }
    void acceptedFiles() {
        QFETCH(int, width);
        QFETCH(int, frame);
        QFETCH(int, color);
        QFETCH(int, zoomIndex);
        QFETCH(int, size);
        QFETCH(bool, copyFrame);
        std::vector<std::uint8_t> bytes = GoodFile();
        SetField(bytes, 0, width);
        SetField(bytes, 8, frame);
        SetField(bytes, 12, color);
        SetField(bytes, 16, zoomIndex);
        // The file is resized after the fields are set; every size here keeps offsets 0 to 19.
        bytes.resize(static_cast<std::size_t>(size));
        QTemporaryDir dir;
        PutFile(std::filesystem::path(dir.path().toStdString()) / "state.ini", bytes);
        const std::optional<WindowState> state = ReadStateFile(dir.path().toStdString());
        QVERIFY(state);
        QCOMPARE(state->faceWidth, width);
        QCOMPARE(state->copyFrame, copyFrame);
        QCOMPARE(state->color, color);
        QCOMPARE(state->zoomIndex, zoomIndex);
    }

    void rejectedFiles_data() {
        QTest::addColumn<int>("offset"); // -1: no field changed
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << -1 << 0 << 0;
        // 19 bytes is one short of the five 4-byte fields.
        QTest::newRow("19 bytes") << -1 << 0 << 19;
        QTest::newRow("colour 4") << 12 << 4 << 1024;
        QTest::newRow("colour -1") << 12 << -1 << 1024;
        QTest::newRow("zoom index 11") << 16 << 11 << 1024;
        QTest::newRow("zoom index -1") << 16 << -1 << 1024;
        QTest::newRow("width 0") << 0 << 0 << 1024;
        QTest::newRow("negative width") << 0 << -399 << 1024;
    }
    void rejectedFiles() {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(int, size);
        std::vector<std::uint8_t> bytes = GoodFile();
        if (offset >= 0) {
            SetField(bytes, static_cast<std::size_t>(offset), value);
        }
        bytes.resize(static_cast<std::size_t>(size));
        QTemporaryDir dir;
        PutFile(std::filesystem::path(dir.path().toStdString()) / "state.ini", bytes);
        // Both the file reader and DecodeStateFile must refuse the same bytes.
        QVERIFY(!ReadStateFile(dir.path().toStdString()));
        QVERIFY(!DecodeStateFile(bytes));
    }

    void writeDoesNotFollowALinkInTheFilesPlace() {
        QTemporaryDir dir;
        const std::filesystem::path userDir = dir.path().toStdString();
        const std::filesystem::path target = userDir / "elsewhere";
        // The link points at an existing file. The write must fail and leave that file's four
        // bytes as they were.
        PutFile(target, {'k', 'e', 'e', 'p'});
        std::filesystem::create_symlink(target, userDir / "state.ini");
        QVERIFY(!WriteStateFile(userDir, {399, 670, true, 3, 5}));
        QCOMPARE(FileBytes(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    }

    // Nobody reads the FIFO: opening it for writing the usual way would block the close for
    // ever. It is refused at once and left as it is.
    void writeRefusesAFifoInTheFilesPlaceWithoutBlocking() {
        QTemporaryDir dir;
        const std::filesystem::path userDir = dir.path().toStdString();
        // mkfifo returns 0 on success; the FIFO takes state.ini's place with owner-only read and
        // write.
        QCOMPARE(::mkfifo((userDir / "state.ini").c_str(), 0600), 0);
        QVERIFY(!WriteStateFile(userDir, {399, 670, true, 3, 5}));
        // The FIFO is still there afterwards, not replaced by a regular file.
        QVERIFY(std::filesystem::is_fifo(userDir / "state.ini"));
    }

    void unwritableFolderReportsFailure() {
        QTemporaryDir dir;
        // The folder absent does not exist, and the write reports failure.
        QVERIFY(!WriteStateFile(std::filesystem::path(dir.path().toStdString()) / "absent",
                                {399, 670, true, 3, 5}));
    }
};

QTEST_APPLESS_MAIN(StateFileTest)
#include "StateFileTest.moc"
