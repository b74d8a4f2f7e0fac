// Puts a copied display on the clipboard of a real X server and keeps it there, so that another
// program can read it; with --check, tells whether a PNG file decodes to that display.
//   tq580_clipboard_owner FOLDER READY_FILE   copy, touch READY_FILE, serve for up to 60 s
//   tq580_clipboard_owner --check PNG_FILE    exit 0 when PNG_FILE shows the same display
#include "ExportFixtures.h"
#include "export/ClipboardCopy.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    const QImage display = tq580::test::MakeDisplayImage(324, 144, true);
    if (argc == 3 && QByteArray(argv[1]) == "--check") {
        const QImage pasted(QString::fromLocal8Bit(argv[2]), "PNG");
        const int difference = tq580::test::MaxChannelDifference(pasted, display);
        std::printf("pasted %dx%d, largest channel difference %d\n", pasted.width(),
                    pasted.height(), difference);
        return difference == 0 ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER READY_FILE | --check PNG_FILE\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    if (!tq580::PlaceOnClipboard(nullptr, display, QStringLiteral("TQ580_Emu"),
                                 QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[2]));
    if (!ready.open(QIODevice::WriteOnly)) {
        return 1;
    }
    ready.close();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
