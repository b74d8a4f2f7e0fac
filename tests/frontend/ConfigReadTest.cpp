// Reading "config.cfg" from the start folder: what the main window gets from good files, and
// that a bad or short file gives nothing.

#include "formats/ConfigFile.h"
#include "formats/Scramble.h"
#include "frontend/login/ReadConfig.h"

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace tq580;

namespace {

// A file from its plain bytes before the checksum: appends the checksum and scrambles.
std::vector<std::uint8_t> SealedFile(std::vector<std::uint8_t> plain) {
    // The checksum covers the plain bytes and is appended high byte first, so 0x1234 adds 0x12
    // then 0x34. Scramble runs over the checksum too, so it must come last.
    const std::uint16_t sum = ConfigChecksum(plain);
    plain.push_back(static_cast<std::uint8_t>(sum >> 8));
    plain.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    Scramble(plain);
    return plain;
}

// Each instance owns its own temporary folder, which is deleted along with it. Put truncates
// config.cfg each time, so one folder can hold several files in turn.
class StartFolder {
public:
    std::filesystem::path Path() const { return dir.path().toStdString(); }
    void Put(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(Path() / "config.cfg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

private:
    QTemporaryDir dir;
};

} // namespace

class ConfigReadTest : public QObject {
    Q_OBJECT

private slots:
    void validFileWithLogin() {
        StartFolder folder;
        folder.Put(*EncodeConfigFile({"Operator", "s3cret", true}));
        const std::optional<ConfiguredLogin> login = ReadConfig(folder.Path());
        QVERIFY(login);
        QCOMPARE(login->userName, std::u16string(u"Operator"));
        QCOMPARE(login->password, std::u16string(u"s3cret"));
        QVERIFY(login->loginRequired);
    }

    void flagOffAndAnyOtherFlagValue() {
        StartFolder folder;
        folder.Put(*EncodeConfigFile({"user", "pw", false}));
        QCOMPARE(ReadConfig(folder.Path())->loginRequired, false);
        // The plain layout is a name length, a password length, the two fields, then a flag byte.
        // Any nonzero flag, here 0x80, means a login is required.
        folder.Put(SealedFile({0, 0, 0x80}));
        QCOMPARE(ReadConfig(folder.Path())->loginRequired, true);
    }

    void smallestFileHasEmptyFields() {
        StartFolder folder;
        // Both lengths are zero and the flag follows: three plain bytes plus the two checksum
        // bytes make the smallest file that is accepted.
        folder.Put(SealedFile({0, 0, 1}));
        const std::optional<ConfiguredLogin> login = ReadConfig(folder.Path());
        QVERIFY(login);
        QVERIFY(login->userName.empty());
        QVERIFY(login->password.empty());
        QVERIFY(login->loginRequired);
    }

    void bytesAreCharactersAndAZeroEndsAField() {
        StartFolder folder;
        // Name "ab\0cd", password "\xE9t\xFF"; trailing bytes before the checksum are ignored.
        folder.Put(SealedFile({5, 3, 'a', 'b', 0, 'c', 'd', 0xE9, 't', 0xFF, 1, 0x55, 0x66}));
        const std::optional<ConfiguredLogin> login = ReadConfig(folder.Path());
        QVERIFY(login);
        QCOMPARE(login->userName, std::u16string(u"ab"));
        QCOMPARE(login->password, std::u16string(u"\u00E9t\u00FF"));
        QVERIFY(login->loginRequired);
    }

    // Changing any single bit of any byte, checksum bytes included, makes ReadConfig return
    // nothing; the message names the byte and the bit.
    void everyFlippedBitIsRejected() {
        const std::vector<std::uint8_t> good = *EncodeConfigFile({"user", "pw", true});
        StartFolder folder;
        for (std::size_t byte = 0; byte < good.size(); ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                std::vector<std::uint8_t> bad = good;
                bad[byte] = static_cast<std::uint8_t>(bad[byte] ^ (1 << bit));
                folder.Put(bad);
                QVERIFY2(!ReadConfig(folder.Path()),
                         qPrintable(QStringLiteral("byte %1 bit %2").arg(byte).arg(bit)));
            }
        }
    }

    void shortFiles_data() {
        QTest::addColumn<QByteArray>("plain"); // before the checksum is appended
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x00", 1);
        QTest::newRow("no flag") << QByteArray("\x00\x00", 2);
        QTest::newRow("name runs into the checksum") << QByteArray("\x01\x00\x01", 3);
        QTest::newRow("password runs past the end") << QByteArray("\x00\xFF\x01", 3);
        // Each row has lengths that claim more bytes than follow them, or too few bytes to hold
        // the two lengths and the flag.
        QTest::newRow("both lengths at most") << QByteArray("\xFF\xFFxyz", 5);
    }
    void shortFiles() {
        QFETCH(QByteArray, plain);
        std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        // Files under five bytes are written as they are, longer ones with a good checksum.
        if (bytes.size() >= 3) {
            bytes = SealedFile(bytes);
        } else {
            Scramble(bytes);
        }
        StartFolder folder;
        folder.Put(bytes);
        QVERIFY(!ReadConfig(folder.Path()));
        // ParseConfig, handed the same scrambled bytes directly, rejects them as well.
        QVERIFY(!ParseConfig(bytes));
    }

    void missingFileOrFolderIsRejected() {
        // A missing config.cfg, or a folder with that name, gives no result rather than an error.
        StartFolder folder;
        QVERIFY(!ReadConfig(folder.Path()));
        std::filesystem::create_directory(folder.Path() / "config.cfg");
        QVERIFY(!ReadConfig(folder.Path()));
    }
};

// No application object is created, because reading files needs no GUI.
QTEST_APPLESS_MAIN(ConfigReadTest)
#include "ConfigReadTest.moc"
