#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

namespace spotlark {

// A few words and the two donation buttons, each opening its page in the browser.
class DonationSettingsView final : public QWidget {
    Q_OBJECT
public:
    using OpenUrl = std::function<void(const QUrl&)>;

    explicit DonationSettingsView(OpenUrl openUrl, QWidget* parent = nullptr);
};

}  // namespace spotlark
