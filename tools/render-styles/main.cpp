// spotlark-render-styles: writes the four overlay styles at several scales as PNG files.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <cstdio>

#include "engine/CursorStyle.h"
#include "tools/render-styles/StyleSheetRenderer.h"

namespace {

// Both the help text and the default of --accent take the colour from here, so the two cannot
// drift apart.
constexpr const char* kDefaultAccent = "#3584e4";

}  // namespace

// Exits with 2 for a bad command line, 1 when the directory or a picture cannot be written, and 0
// otherwise. The options are checked in full before anything is created, so a bad value leaves no
// partial output. A write failure further on stops the run but keeps the pictures already written.
int main(int argc, char** argv) {
    // Pictures need no display: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so QT_QPA_PLATFORM has to be
    // set before this line.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("spotlark-render-styles"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Renders Spotlark's four overlay styles (enlarge, ring, crosshairRing, haloRing) at\n"
            "each scale to PNG files named <style>-<scale>x.png in OUTPUT-DIR, each on a\n"
            "transparent background, drawn by the same view classes as the overlay window.\n"
            "\n"
            "The accent colour is fixed (default %1, a typical desktop highlight blue), not\n"
            "this machine's palette, so that the pictures are the same wherever they are made.\n"
            "The halo is drawn at the angle given by --halo-angle (default 0: arc 0 starts at\n"
            "3 o'clock).")
            .arg(QLatin1String(kDefaultAccent)));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTPUT-DIR"),
                                 QStringLiteral("Where to write the PNG files (created)."));
    const QCommandLineOption scalesOption(QStringLiteral("scales"),
                                          QStringLiteral("Comma-separated scales (default 1,3,5)."),
                                          QStringLiteral("list"), QStringLiteral("1,3,5"));
    const QCommandLineOption backgroundsOption(
        QStringLiteral("backgrounds"),
        QStringLiteral("Also write <style>-<scale>x-on-grey.png and -on-white.png, the picture "
                       "composited over mid-grey (#808080) and white."));
    const QCommandLineOption sheetOption(
        QStringLiteral("contact-sheet"),
        QStringLiteral("Also write contact-sheet.png: every style at every scale, over "
                       "mid-grey and over white."));
    const QCommandLineOption ratioOption(
        QStringLiteral("pixel-ratio"),
        QStringLiteral("Device pixels per point, as on a high-density screen (default 1)."),
        QStringLiteral("ratio"), QStringLiteral("1"));
    const QCommandLineOption accentOption(
        QStringLiteral("accent"),
        QStringLiteral("The accent colour to draw with (default %1).")
            .arg(QLatin1String(kDefaultAccent)),
        QStringLiteral("#rrggbb"), QLatin1String(kDefaultAccent));
    const QCommandLineOption angleOption(
        QStringLiteral("halo-angle"),
        QStringLiteral("The halo's rotation angle in radians (default 0)."),
        QStringLiteral("radians"), QStringLiteral("0"));
    parser.addOptions(
        {scalesOption, backgroundsOption, sheetOption, ratioOption, accentOption, angleOption});
    // Ends the process itself for --help and for unknown options, so the code below sees only
    // options that parsed.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        std::fprintf(stderr, "spotlark-render-styles: give one OUTPUT-DIR (see --help)\n");
        return 2;
    }
    bool ok = true;
    QList<double> scales;
    // Empty parts are dropped, so "1,,3" gives the two scales 1 and 3.
    for (const QString& text : parser.value(scalesOption).split(u',', Qt::SkipEmptyParts)) {
        const double scale = text.toDouble(&ok);
        if (!ok || !(scale > 0) || scale > 50) {
            std::fprintf(stderr, "spotlark-render-styles: bad scale '%s'\n", qPrintable(text));
            return 2;
        }
        scales.append(scale);
    }
    const double ratio = parser.value(ratioOption).toDouble(&ok);
    // The same form of test as for the scales: zero, negative numbers and NaN fail the first
    // comparison, and infinity fails the second. 16 is the largest ratio accepted.
    if (!ok || !(ratio > 0) || ratio > 16) {
        std::fprintf(stderr, "spotlark-render-styles: bad --pixel-ratio\n");
        return 2;
    }
    const double angle = parser.value(angleOption).toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "spotlark-render-styles: bad --halo-angle\n");
        return 2;
    }
    const QColor accent = QColor::fromString(parser.value(accentOption));
    if (!accent.isValid()) {
        std::fprintf(stderr, "spotlark-render-styles: bad --accent\n");
        return 2;
    }

    // The views read the desktop palette's highlight at draw time; fix it for the pictures.
    QPalette palette = QGuiApplication::palette();
    // Without a colour group, setColor sets the role for the active, inactive and disabled groups
    // alike, so the accent does not depend on a window's state. The other roles keep the
    // application's values.
    palette.setColor(QPalette::Highlight, accent);
    QGuiApplication::setPalette(palette);

    // mkpath(".") creates the directory itself with any missing parents, and also succeeds when it
    // is already there.
    QDir output(positional.first());
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "spotlark-render-styles: cannot create %s\n",
                     qPrintable(output.path()));
        return 1;
    }
    const spotlark::StyleSheetRenderer renderer(ratio, angle);
    const QColor grey(0x80, 0x80, 0x80);
    const QColor white(Qt::white);
    // Prints the path of each written picture on stdout and failures on stderr, so stdout can be
    // read as the list of files made. The format is named explicitly rather than taken from the
    // file name.
    const auto save = [&](const QImage& image, const QString& name) {
        const QString path = output.filePath(name);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "spotlark-render-styles: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };
    for (spotlark::CursorStyle style : spotlark::kAllCursorStyles) {
        for (double scale : scales) {
            const QImage image = renderer.render(style, scale);
            // arg() writes a double with up to six significant digits and no trailing zeros: 3.0
            // gives a stem ending in "-3x" and 1.5 one ending in "-1.5x". Scales that print alike,
            // such as "1,1.0", share a file name, and the later picture replaces the earlier.
            const QString stem = QStringLiteral("%1-%2x").arg(spotlark::rawValue(style)).arg(scale);
            if (!save(image, stem + QStringLiteral(".png"))) return 1;
            if (parser.isSet(backgroundsOption)) {
                // Both pictures are composited from the transparent image already rendered, so the
                // view is not drawn again. The || stops at the first failure, and save has
                // reported it by then.
                if (!save(renderer.over(image, grey), stem + QStringLiteral("-on-grey.png")) ||
                    !save(renderer.over(image, white), stem + QStringLiteral("-on-white.png"))) {
                    return 1;
                }
            }
        }
    }
    // The sheet is rendered only when asked for, since && tests the option first. It uses the same
    // two backgrounds as --backgrounds but does not need that option.
    if (parser.isSet(sheetOption) &&
        !save(renderer.contactSheet(scales, {grey, white}), QStringLiteral("contact-sheet.png"))) {
        return 1;
    }
    return 0;
}
