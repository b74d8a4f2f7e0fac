// The end-to-end test's eyes on a real X server: where to click, and what the window shows.
//   tq580_e2e_probe centre CAPTION            the centre of a key's button at zoom 1, "X Y"
//   tq580_e2e_probe grab X Y W H OUT.png      save that part of the screen
//   tq580_e2e_probe digits X Y W H [OUT.png]  read the window's digit line (and save the picture)
//   tq580_e2e_probe digits-file PNG           read the digit line from a saved picture
//   tq580_e2e_probe close WINDOW_ID           ask a window to close, as a window manager does
//   tq580_e2e_probe sharpness X Y W H RATIO   blocks at edges and split ones (see Sharpness.h)
//   tq580_e2e_probe facesize ZOOM_INDEX       the window's size at a zoom step, "W H"
// With E2E_RATIO=N in the environment, `digits` reads a window on a screen scaled N times.
// `digits` prints the line between bars, the rightmost digit's segments and the dot matrix:
//   digits: |         3|
//   rightmost: a=dark b=dark c=dark d=dark e=light f=light g=dark
//   matrix: ..#.. ..... .###. ... (seven rows of dots, '/' between rows)
//   typed: the matrix without the blinking cursor (what the keys typed)
#include "DisplayReader.h"
#include "Sharpness.h"
#include "frontend/layout/Layout.h"
#include "keypad/Keypad.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

std::optional<int> ParseInt(const char* text) {
    bool ok = false;
    const int value = QByteArray(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QRect> ParseRect(char** argv) {
    const auto x = ParseInt(argv[0]);
    const auto y = ParseInt(argv[1]);
    const auto w = ParseInt(argv[2]);
    const auto h = ParseInt(argv[3]);
    if (!x || !y || !w || !h || *w <= 0 || *h <= 0) {
        return std::nullopt;
    }
    return QRect(*x, *y, *w, *h);
}

QImage GrabScreen(QRect rect) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

int PrintDigits(const QImage& picture) {
    const QImage image =
        tq580::e2e::ShrinkByRatio(picture, qEnvironmentVariableIntValue("E2E_RATIO"));
    if (image.isNull()) {
        std::fprintf(stderr, "no picture to read\n");
        return 1;
    }
    const tq580::e2e::DigitLine line = tq580::e2e::ReadDigitLine(image);
    const QString matrix = tq580::e2e::ReadDotMatrix(image);
    std::printf("digits: |%s|\nrightmost: %s\nmatrix: %s\ntyped: %s\n", qPrintable(line.text),
                qPrintable(tq580::e2e::DescribeSegments(line.digits.back())), qPrintable(matrix),
                qPrintable(tq580::e2e::WithoutCursor(matrix)));
    return 0;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// There is no window manager on the test's X server, so the probe sends the WM_DELETE_WINDOW
// message a manager's close button would; the program then runs its normal closing sequence.
int SendDeleteWindow(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        xcb_disconnect(connection);
        return 1;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = InternAtom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = InternAtom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const bool ok = error == nullptr && message.type != XCB_ATOM_NONE;
    std::free(error);
    xcb_disconnect(connection);
    if (!ok) {
        std::fprintf(stderr, "could not send WM_DELETE_WINDOW to window %u\n", window);
    }
    return ok ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: tq580_e2e_probe centre CAPTION | grab X Y W H OUT.png | "
                         "digits X Y W H [OUT.png] | digits-file PNG | close WINDOW_ID | "
                         "sharpness X Y W H RATIO | facesize ZOOM_INDEX\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const QByteArray command(argv[1]);
    if (command == "centre" && argc == 3) {
        const auto key = tq580::KeyByCaption(argv[2]);
        if (!key) {
            std::fprintf(stderr, "no key with caption %s\n", argv[2]);
            return 2;
        }
        const QPoint centre = tq580::ButtonRectAt(*key, 1.0).center();
        std::printf("%d %d\n", centre.x(), centre.y());
        return 0;
    }
    if (command == "close" && argc == 3) {
        const auto window = ParseInt(argv[2]);
        return window && *window > 0 ? SendDeleteWindow(static_cast<xcb_window_t>(*window))
                                     : Usage();
    }
    if (command == "facesize" && argc == 3) {
        const auto index = ParseInt(argv[2]);
        if (!index || *index < 0 || *index > tq580::kLastZoomIndex) {
            return Usage();
        }
        const QSize size = tq580::FaceSizeAt(QSize(tq580::kBaseFaceWidth, tq580::kBaseFaceHeight),
                                             tq580::g_ZoomSteps[static_cast<std::size_t>(*index)]);
        std::printf("%d %d\n", size.width(), size.height());
        return 0;
    }
    if (command == "sharpness" && argc == 7) {
        const auto rect = ParseRect(argv + 2);
        const auto ratio = ParseInt(argv[6]);
        if (!rect || !ratio || *ratio < 2) {
            return Usage();
        }
        QGuiApplication app(argc, argv);
        const auto blocks = tq580::e2e::MeasureBlocks(GrabScreen(*rect), *ratio);
        std::printf("edge-blocks: %d split: %d\n", blocks.edgeBlocks, blocks.splitBlocks);
        return 0;
    }
    if (command == "digits-file" && argc == 3) {
        return PrintDigits(QImage(QString::fromLocal8Bit(argv[2])));
    }
    if ((command == "grab" && argc == 7) || (command == "digits" && (argc == 6 || argc == 7))) {
        const auto rect = ParseRect(argv + 2);
        if (!rect) {
            return Usage();
        }
        QGuiApplication app(argc, argv);
        const QImage image = GrabScreen(*rect);
        if (image.isNull()) {
            std::fprintf(stderr, "could not grab the screen\n");
            return 1;
        }
        if (argc == 7 && !image.save(QString::fromLocal8Bit(argv[6]), "PNG")) {
            std::fprintf(stderr, "could not write %s\n", argv[6]);
            return 1;
        }
        return command == "digits" ? PrintDigits(image) : 0;
    }
    return Usage();
}
