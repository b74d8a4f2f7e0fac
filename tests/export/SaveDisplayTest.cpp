// "Save Display as a file": the dialog's settings, the extension rules, the replace question
// and the five encoders, each read back.
#include "export/SaveDisplay.h"

#include "ExportFixtures.h"
#include "export/ImageFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace tq580;

namespace {

// Every message box caption is compared against this name, so it must match what the tests pass to
// SaveDisplayAs.
const QString kApp = QStringLiteral("TQ580_Emu");

// Returns an empty array when the file cannot be opened. replaceQuestion uses it to prove that a
// declined replace left the old bytes untouched.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds a file that already exists, so that SaveDisplayAs has a reason to ask before replacing it.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SaveDisplayTest : public QObject {
    Q_OBJECT

private:
    // Every saved picture is read back and compared with this image. The lossless formats must
    // match it exactly.
    QImage m_display = test::MakeDisplayImage(324, 144, true);
    // Counts renderer calls. init resets it, so a refused save shows 0 and a successful one shows
    // 1.
    int m_renders = 0;
    // The lambda captures this, so the renderer is only valid while the test object lives. Each
    // call bumps m_renders before handing back the same image.
    DisplayRenderer Renderer() {
        return [this] {
            ++m_renders;
            return m_display;
        };
    }

private slots:
    // Runs before each test function and each data row, so every case starts with m_renders at
    // zero and a fresh message record, with kIdYes passed as the answer.
    void init() {
        test::StartRecordingMessages(kIdYes);
        m_renders = 0;
    }

    void dialogSettings() {
        QTemporaryDir folder;
        QFileDialog dialog;
        // The folder is passed with a trailing '/', as DefaultSaveFolder returns it. The directory
        // check below shows the dialog opens inside it.
        ConfigureSaveDialog(dialog, folder.path() + QLatin1Char('/'));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As"));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        // The dialog must not ask about overwriting itself. SaveDisplayAs asks its own replace
        // question instead, which replaceQuestion checks.
        QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // With no default suffix, the extension a file gets comes from SaveDisplayAs's own rules,
        // not from the dialog.
        QVERIFY(dialog.defaultSuffix().isEmpty());
        QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
        QCOMPARE(dialog.nameFilters(),
                 QStringList({"*.jpg,*jpeg (*.jpg)", "*.gif (*.gif)", "*.tiff,*.tif (*.tif)",
                              "*.png (*.png)", "*.bmp (*.bmp)"}));
        // SaveFilterIndex is 1-based. The preselected first filter gives 1, a bare pattern such as
        // "*.png" gives 4, a full filter text gives 3, and an unknown pattern gives 0.
        QCOMPARE(SaveFilterIndex(dialog.selectedNameFilter()), 1);
        QCOMPARE(SaveFilterIndex(QStringLiteral("*.png")), 4);
        QCOMPARE(SaveFilterIndex(QStringLiteral("*.tiff,*.tif (*.tif)")), 3);
        QCOMPARE(SaveFilterIndex(QStringLiteral("*.webp")), 0);
        // What the user sees are the texts alone.
        const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types != nullptr);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i) {
            shown << types->itemText(i);
        }
        QCOMPARE(shown, QStringList({"*.jpg,*jpeg", "*.gif", "*.tiff,*.tif", "*.png", "*.bmp"}));
        // The proposed name is "screen" inside the folder, with no extension yet.
        QCOMPARE(dialog.selectedFiles().value(0), QDir(folder.path()).filePath("screen"));
        // The trailing '/' lets a file name be appended directly.
        QVERIFY(DefaultSaveFolder().endsWith(QLatin1Char('/')));
    }

    // Documents when it exists, else the home folder, whichever save it is.
    void saveFolderIsDocumentsOrHome() {
        // HOME and XDG_CONFIG_HOME both point into a temporary folder, so the documents lookup
        // sees only that folder and no settings under the real home.
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        const QString withoutDocuments = DefaultSaveFolder();
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QString withDocuments = DefaultSaveFolder();
        // The environment is restored before any QCOMPARE, because a failing comparison returns at
        // once and would leave the variables changed for later tests.
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(withoutDocuments, home.path() + QLatin1Char('/'));
        QCOMPARE(withDocuments, home.path() + QStringLiteral("/Documents/"));
    }

    // Columns: the name typed, the 1-based filter chosen, the file expected on disk, and the
    // format QImageReader must report. A typed known extension beats the filter and is lowercased,
    // so "Shot.TIFF" with filter 1 gives Shot.tiff as TIFF. A bare "shot" takes the filter's
    // extension: filter 3 gives shot.tif. A dot in a folder name is not an extension.
    void savedFileReadsBack_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("screen, first filter")
            << "screen" << 1 << "screen.jpg" << QByteArray("jpeg");
        QTest::newRow("picture.jpeg")
            << "picture.jpeg" << 4 << "picture.jpeg" << QByteArray("jpeg");
        QTest::newRow("gif filter") << "shot" << 2 << "shot.gif" << QByteArray("gif");
        QTest::newRow("Shot.TIFF") << "Shot.TIFF" << 1 << "Shot.tiff" << QByteArray("tiff");
        QTest::newRow("tif filter") << "shot" << 3 << "shot.tif" << QByteArray("tiff");
        QTest::newRow("Screen.PNG") << "Screen.PNG" << 1 << "Screen.png" << QByteArray("png");
        QTest::newRow("bmp filter") << "shot" << 5 << "shot.bmp" << QByteArray("bmp");
        QTest::newRow("dotted folder")
            << "my.pictures/shot" << 4 << "my.pictures/shot.png" << QByteArray("png");
    }

    void savedFileReadsBack() {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QTemporaryDir folder;
        // Only the "dotted folder" row writes into this subfolder. The other rows ignore it.
        QDir(folder.path()).mkdir(QStringLiteral("my.pictures"));
        const int result =
            SaveDisplayAs(nullptr, kApp, {folder.filePath(typed), filter}, Renderer());
        QCOMPARE(result, 0);
        QVERIFY(test::g_shown.empty());
        QCOMPARE(m_renders, 1);

        const QString path = folder.filePath(written);
        // The name is exactly as expected, also in its case.
        QVERIFY(QDir(QFileInfo(path).absolutePath())
                    .entryList(QDir::Files)
                    .contains(QFileInfo(path).fileName()));
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage back = reader.read();
        QCOMPARE(back.size(), m_display.size());
        // JPEG is lossy, so only the mean channel difference is bounded. Every other format must
        // give back identical pixels.
        if (format == "jpeg") {
            QVERIFY(test::MeanChannelDifference(back, m_display) < 6.0);
        } else {
            QCOMPARE(test::MaxChannelDifference(back, m_display), 0);
        }
    }

    // ".webp" is not among the accepted types. The save is refused before rendering, so m_renders
    // stays 0 and the folder stays empty, with a single error box naming only the file.
    void refusedExtensionWritesNothing() {
        QTemporaryDir folder;
        const int result = SaveDisplayAs(
            nullptr, kApp, {folder.filePath(QStringLiteral("picture.webp")), 4}, Renderer());
        QCOMPARE(result, -1);
        QCOMPARE(test::g_shown.size(), 1u);
        QCOMPARE(test::g_shown[0].text,
                 QStringLiteral("Don't save a screen display as picture.webp"));
        QCOMPARE(test::g_shown[0].caption, kApp);
        QCOMPARE(test::g_shown[0].style, unsigned{kMbOk | kMbIconError});
        QCOMPARE(m_renders, 0);
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // Only a Yes replaces the file. No and a closed box both keep it and make the save return -1.
    void replaceQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << kIdYes << true;
        QTest::newRow("no") << kIdNo << false;
        QTest::newRow("closed") << kIdClosed << false;
    }

    void replaceQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("screen.png"));
        // These bytes are not a picture, so finding them intact afterwards proves nothing was
        // written.
        WriteAll(path, "old picture");
        test::g_answer = answer;

        // "screen.PNG" becomes screen.png, which already exists, so the question names screen.png.
        // Filter 1 is ignored because the name brings its own extension.
        const int result = SaveDisplayAs(
            nullptr, kApp, {folder.filePath(QStringLiteral("screen.PNG")), 1}, Renderer());
        QCOMPARE(result, replaced ? 0 : -1);
        QCOMPARE(test::g_shown.size(), 1u);
        // Only the file name, not the folder.
        QCOMPARE(test::g_shown[0].text,
                 QStringLiteral("The file screen.png already exists.\nDo you want to replace it?"));
        QCOMPARE(test::g_shown[0].style, unsigned{kMbYesNo | kMbIconQuestion});
        if (replaced) {
            QCOMPARE(test::MaxChannelDifference(QImage(path), m_display), 0);
        } else {
            QCOMPARE(ReadAll(path), QByteArray("old picture"));
            // Declining stops before the display is rendered.
            QCOMPARE(m_renders, 0);
        }
    }

    // A renderer that returns a null image makes the save fail with kNothingSavedText, and no file
    // appears.
    void emptyDisplaySavesNothing() {
        QTemporaryDir folder;
        const int result = SaveDisplayAs(
            nullptr, kApp, {folder.filePath(QStringLiteral("screen")), 4}, [] { return QImage(); });
        QCOMPARE(result, -1);
        QCOMPARE(test::g_shown.size(), 1u);
        QCOMPARE(test::g_shown[0].text, QString::fromLatin1(kNothingSavedText));
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // The "missing" subfolder does not exist, so writing fails. Only the start of the message is
    // fixed, with the file name but not the folder; any detail after the line break is not
    // checked.
    void writeFailureIsReported() {
        QTemporaryDir folder;
        const int result = SaveDisplayAs(
            nullptr, kApp, {folder.filePath(QStringLiteral("missing/screen.bmp")), 1}, Renderer());
        QCOMPARE(result, -1);
        QCOMPARE(test::g_shown.size(), 1u);
        QVERIFY(test::g_shown[0].text.startsWith(
            QStringLiteral("The screen display could not be saved as screen.bmp.\n")));
        QCOMPARE(test::g_shown[0].style, unsigned{kMbOk | kMbIconError});
    }

    // The gradient gives every pixel its own colour, since each (x, y) yields a distinct red and
    // green: 64 × 64 = 4096 colours, far beyond a GIF palette's 256. The encoder must still
    // produce a readable image whose mean error stays under 16.
    void gifKeepsColoursOfARichImage() {
        // More than 256 colours: the GIF still decodes to the size, close to the original.
        QImage rich(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                rich.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
            }
        }
        // EncodeImage is called directly, bypassing the dialog. Qt's GIF reader decodes the bytes.
        const QImage back = QImage::fromData(EncodeImage(ImageType::Gif, rich), "GIF");
        QCOMPARE(back.size(), rich.size());
        QVERIFY(test::MeanChannelDifference(back, rich) < 16.0);
    }
};

// QTEST_MAIN supplies main, and the included .moc file provides the slots for Q_OBJECT.
QTEST_MAIN(SaveDisplayTest)
#include "SaveDisplayTest.moc"
