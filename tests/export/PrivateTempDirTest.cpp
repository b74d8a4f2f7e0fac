// The private folder for copied PNG files: created 0700, refused when it is not private.
#include "export/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace tq580;

namespace {

// Reads the permission bits of the path itself: lstat reports a link's own mode, not its target's.
// The mask 07777 drops the file type and keeps the special and rwx bits. Returns 0 when lstat
// fails.
mode_t ModeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return 0;
    }
    return status.st_mode & 07777;
}

} // namespace

class PrivateTempDirTest : public QObject {
    Q_OBJECT

private slots:
    void missingFolderIsCreatedPrivate() {
        QTemporaryDir root;
        // Neither "cache" nor "TQ580" exists yet, so EnsurePrivateDir must create the parent as
        // well.
        const QString folder = root.filePath(QStringLiteral("cache/TQ580"));
        // With the umask at 0, a 0700 result comes from EnsurePrivateDir itself and not from the
        // mask. The old mask is restored right after.
        const mode_t oldMask = ::umask(0);
        const QString error = EnsurePrivateDir(folder);
        ::umask(oldMask);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(ModeOf(folder), mode_t{0700});
        // Calling again on the existing folder, with or without a trailing slash, still succeeds.
        QVERIFY(EnsurePrivateDir(folder).isEmpty()); // and accepted when it is there
        QVERIFY(EnsurePrivateDir(folder + QLatin1Char('/')).isEmpty());
    }

    void trailingSlashMakesTheFolderPrivateToo() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("TQ580"));
        const QString error = EnsurePrivateDir(folder + QLatin1Char('/'));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Only the group and other bits are checked; they must all be clear.
        QCOMPARE(ModeOf(folder) & 077, mode_t{0});
    }

    // kind picks how "TQ580" is made; reason is a phrase the error text must contain.
    void unfitFoldersAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("symbolic link") << "link"
                                       << "symbolic link";
        QTest::newRow("open to the group") << "mode0750"
                                           << "other users";
        QTest::newRow("open to all") << "mode0777"
                                     << "other users";
        QTest::newRow("plain file") << "file"
                                    << "not a folder";
    }

    void unfitFoldersAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QString real = root.filePath(QStringLiteral("real"));
        // real is private, so in the link row the only fault is the link itself.
        QVERIFY(QDir().mkdir(real));
        ::chmod(QFile::encodeName(real).constData(), 0700);
        const QString folder = root.filePath(QStringLiteral("TQ580"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(real, folder)); // a link to a private folder is still refused
        } else if (kind == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Here kind.mid(4) is the octal mode taken from the kind text, so "mode0750" sets
            // 0750.
            QVERIFY(QDir().mkdir(folder));
            ::chmod(QFile::encodeName(folder).constData(), kind.mid(4).toUInt(nullptr, 8));
        }
        const QString error = EnsurePrivateDir(folder);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The error text names the refused path.
        QVERIFY(error.contains(folder));
        // Nothing is written into a refused folder.
        QVERIFY(!WritePrivateFile(folder, QStringLiteral("tmp1.png"), "x").isEmpty());
        // Even through a link, no tmp1.png appears in the real folder.
        QVERIFY(!QFileInfo::exists(real + QStringLiteral("/tmp1.png")));
    }

    void folderOfAnotherUserIsRefused() {
        // Changing a folder's owner needs root, so the slot is skipped otherwise.
        if (::geteuid() != 0) {
            QSKIP("needs root to give a folder to another user");
        }
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("TQ580"));
        QVERIFY(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // Hands ownership of the folder to another uid and gid while keeping mode 0700.
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        QVERIFY(EnsurePrivateDir(folder).contains(QStringLiteral("another user")));
    }

    void writeReplacesTheFileAndLeavesNothingElse() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("TQ580"));
        // The folder does not exist yet, so WritePrivateFile creates it before writing.
        QVERIFY(WritePrivateFile(folder, QStringLiteral("tmp3.png"), "first").isEmpty());
        QVERIFY(WritePrivateFile(folder, QStringLiteral("tmp3.png"), "second").isEmpty());
        QFile file(QDir(folder).filePath(QStringLiteral("tmp3.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // The written file is readable and writable only by its owner.
        QCOMPARE(ModeOf(file.fileName()), mode_t{0600});
        // Hidden files are listed too, so any leftover helper file would show; only tmp3.png may
        // remain.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tmp3.png")});
    }
};

// QTEST_GUILESS_MAIN creates only a core application, as these tests touch no clipboard or window.
QTEST_GUILESS_MAIN(PrivateTempDirTest)
#include "PrivateTempDirTest.moc"
