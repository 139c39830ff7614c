// spotlark-render-icon: renders an SVG icon to a square PNG file of a given size.
//
//   spotlark-render-icon ICON.svg SIZE OUTPUT.png

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: spotlark-render-icon ICON.svg SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    bool isNumber = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (!isNumber || size < 1 || size > 4096) {
        std::fprintf(stderr, "spotlark-render-icon: the size must be 1 to 4096 pixels, not %s\n",
                     argv[2]);
        return 2;
    }

    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "spotlark-render-icon: %s is not a readable SVG image\n", argv[1]);
        return 1;
    }
    // Themes look icons up by square size; a drawing that is not square keeps its proportions,
    // centred.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "spotlark-render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
