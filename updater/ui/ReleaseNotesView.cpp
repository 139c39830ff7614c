#include "updater/ui/ReleaseNotesView.h"

#include <QDesktopServices>
#include <QImage>

namespace spotlark {

ReleaseNotesView::ReleaseNotesView(const QString& markdown, QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (url.scheme() == QLatin1String("https")) QDesktopServices::openUrl(url);
    });
    document()->setMarkdown(markdown,
                            QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                            QTextDocument::MarkdownNoHTML));
    setMinimumSize(440, 200);
}

QVariant ReleaseNotesView::loadResource(int type, const QUrl&) {
    // Qt reads the named path itself for any answer it takes as "not handled" (an invalid
    // value, and for images also an empty picture), so every kind gets a harmless one.
    if (type == QTextDocument::ImageResource) {
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    return QString();
}

}  // namespace spotlark
