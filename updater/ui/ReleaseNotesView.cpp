/*
 * Renders the notes in a text browser whose own link handling is off, so that clicks reach a
 * handler that filters them by scheme.
 */
#include "updater/ui/ReleaseNotesView.h"

#include <QDesktopServices>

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

// The browser fetches images and other resources through this hook; the empty result leaves them
// out.
QVariant ReleaseNotesView::loadResource(int, const QUrl&) {
    return {};
}

}  // namespace spotlark
