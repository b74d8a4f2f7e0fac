// svg_to_png: renders an SVG file into a square PNG of the given size, for the icon theme's
// fixed-size icons. Usage: svg_to_png IN.svg OUT.png SIZE
// The drawing is scaled to fit the square with its aspect ratio kept, centred on transparency.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: svg_to_png IN.svg OUT.png SIZE\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || size < 1 || size > 4096) {
        std::fprintf(stderr, "svg_to_png: size '%s' is not 1 to 4096\n", argv[3]);
        return 2;
    }
    // Text in a drawing needs fonts, and fonts need a platform; none needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg_to_png: cannot read '%s' as SVG\n", argv[1]);
        return 1;
    }
    const int side = static_cast<int>(size);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(side, side, Qt::KeepAspectRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(
            &painter,
            QRectF(QPointF((side - drawn.width()) / 2.0, (side - drawn.height()) / 2.0), drawn));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "svg_to_png: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
