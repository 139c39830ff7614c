#pragma once

#include <QTextBrowser>

namespace spotlark {

// The release notes, written in Markdown by whoever publishes the feed. Shown without raw
// HTML and without loading anything: no images, no style sheets, no local files. A link opens in
// the browser only when it is an https address.
class ReleaseNotesView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReleaseNotesView(const QString& markdown, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace spotlark
