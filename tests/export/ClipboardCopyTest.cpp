// "Copy Display": the clipboard content, the PNG file the HTML points at, and the refusals.
#include "export/ClipboardCopy.h"

#include "ExportFixtures.h"
#include "export/ClipboardFormats.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tq580;

// Each slot hands PlaceOnClipboard a null parent, an image, the caption and a folder under a fresh
// QTemporaryDir. It then checks three things: the clipboard, the message boxes recorded by the
// fixture, and what is on disk.
class ClipboardCopyTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot. Message boxes are recorded and answered with kIdOk instead of being
    // shown. The clipboard gets the text "before", so the refusal tests can prove it was left
    // untouched.
    void init() {
        test::StartRecordingMessages(kIdOk);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void copyOffersTheThreeFormsAndTheDesktopTypes() {
        QTemporaryDir root;
        // "copies" is not made beforehand, so a successful copy also shows that PlaceOnClipboard
        // creates the folder it writes into.
        const QString folder = root.filePath(QStringLiteral("copies"));
        const QImage display = test::MakeDisplayImage(324, 144, true);
        QVERIFY(PlaceOnClipboard(nullptr, display, QStringLiteral("TQ580_Emu"), folder));
        // An empty record means a successful copy shows no message box at all.
        QVERIFY(test::g_shown.empty());

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        // The order is checked as well as the set: the three named forms come first, then the
        // three desktop MIME types.
        QCOMPARE(data->formats(), QStringList({"CF_DIB", "PNG", "HTML Format", "image/png",
                                               "image/bmp", "text/html"}));
        // CF_DIB must equal MakePackedDib's bytes exactly, so any change to the header or rows
        // there shows up here.
        QCOMPARE(data->data(QStringLiteral("CF_DIB")), MakePackedDib(display));

        const QByteArray png = data->data(QStringLiteral("PNG"));
        // A difference of 0 means the PNG keeps every pixel, including the frame along the edges.
        QCOMPARE(test::MaxChannelDifference(QImage::fromData(png, "PNG"), display), 0);
        QCOMPARE(data->data(QStringLiteral("image/png")), png);
        // The BMP form is decoded rather than compared byte for byte, so only its pixels are fixed
        // here.
        const QImage bmp = QImage::fromData(data->data(QStringLiteral("image/bmp")), "BMP");
        QCOMPARE(test::MaxChannelDifference(bmp, display), 0);

        // The HTML points at tmpN.png in the private folder, which holds the same PNG bytes.
        const QByteArray html = data->data(QStringLiteral("HTML Format"));
        // The capture stops at the first double quote; FileUrlOf puts no quote in the URL, so the
        // whole URL is captured.
        const QRegularExpression src(QStringLiteral("<img src=\"([^\"]+)\""));
        const QRegularExpressionMatch match = src.match(QString::fromLatin1(html));
        QVERIFY(match.hasMatch());
        // toLocalFile turns the file URL back into a path and undoes any percent-encoding.
        const QString path = QUrl(match.captured(1)).toLocalFile();
        // Comparing absolute paths checks that the file lies directly in folder and not in a
        // subfolder.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
        // Only tmp0.png to tmp100.png match: there are no leading zeros, so tmp07.png and
        // tmp101.png both fail.
        QVERIFY(QRegularExpression(QStringLiteral("^tmp([0-9]|[1-9][0-9]|100)\\.png$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png);
        // HTML Format is the fragment wrapped in the offset header, while text/html carries the
        // bare fragment.
        QCOMPARE(html, BuildHtmlFormat(BuildImageFragment(FileUrlOf(path))));
        QCOMPARE(data->data(QStringLiteral("text/html")), BuildImageFragment(FileUrlOf(path)));
    }

    void emptyDisplayCopiesNothing() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("copies"));
        // A null image is refused with one message carrying kNothingCopiedText and the given
        // caption.
        QVERIFY(!PlaceOnClipboard(nullptr, QImage(), QStringLiteral("TQ580_Emu"), folder));
        QCOMPARE(test::g_shown.size(), 1u);
        QCOMPARE(test::g_shown[0].text, QString::fromLatin1(kNothingCopiedText));
        QCOMPARE(test::g_shown[0].caption, QStringLiteral("TQ580_Emu"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // The folder is never created, so the refusal comes before any disk work.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void linkedFolderIsRefusedAndClipboardKept() {
        QTemporaryDir root;
        const QString target = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(target));
        // The target is owner-only, so the only thing wrong with "copies" is that it is a symbolic
        // link.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString folder = root.filePath(QStringLiteral("copies"));
        QVERIFY(QFile::link(target, folder));

        QVERIFY(!PlaceOnClipboard(nullptr, test::MakeDisplayImage(), QStringLiteral("TQ580_Emu"),
                                  folder));
        QCOMPARE(test::g_shown.size(), 1u);
        QCOMPARE(test::g_shown[0].style, unsigned{kMbOk | kMbIconError});
        QVERIFY(test::g_shown[0].text.contains(folder));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // target stays empty, so nothing was written through the link.
        QVERIFY(QDir(target).isEmpty());
    }

    void plantedLinkIsReplacedNotFollowed() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("copies"));
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString victim = root.filePath(QStringLiteral("victim"));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        // Links for n from 0 through 100 cover every number TempPngNumber can return, so whichever
        // name is chosen meets a link.
        for (int n = 0; n <= 100; ++n) {
            QVERIFY(QFile::link(victim, QDir(folder).filePath(TempPngName(n))));
        }

        QVERIFY(PlaceOnClipboard(nullptr, test::MakeDisplayImage(), QStringLiteral("TQ580_Emu"),
                                 folder));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The linked file still holds "keep", so the write did not follow the link.
        QCOMPARE(file.readAll(), QByteArray("keep"));
        int replaced = 0;
        for (int n = 0; n <= 100; ++n) {
            const QFileInfo info(QDir(folder).filePath(TempPngName(n)));
            if (!info.isSymLink()) {
                QVERIFY(info.isFile());
                ++replaced;
            }
        }
        // Exactly one name became a regular file: the chosen link was replaced and the other 100
        // were left alone.
        QCOMPARE(replaced, 1);
    }
};

// QTEST_MAIN gives the tests a GUI application object, which QGuiApplication::clipboard needs.
QTEST_MAIN(ClipboardCopyTest)
#include "ClipboardCopyTest.moc"
