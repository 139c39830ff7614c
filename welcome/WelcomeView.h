#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace spotlark {

// The welcome window's content: Spotlark's icon, a heading and tagline, the feature rows, a
// note about the settings and the "Get Started" button.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    // One row of the feature list. Titles are unique; titles and bodies are shown as written.
    struct Feature {
        QString symbol;
        QString title;
        QString body;
    };

    static constexpr int kWidth = 440;
    static constexpr int kPadding = 24;

    static const std::vector<Feature>& builtInFeatures();

    WelcomeView(std::vector<Feature> features, std::function<void()> onGetStarted,
                QWidget* parent = nullptr);

    const std::vector<Feature>& features() const { return features_; }
    QPushButton* getStartedButton() const { return getStarted_; }
    void setOnGetStarted(std::function<void()> action) { onGetStarted_ = std::move(action); }

private:
    QWidget* makeFeatureList();
    QWidget* makeFeatureRow(const Feature& feature, QWidget* parent);

    std::vector<Feature> features_;
    std::function<void()> onGetStarted_;
    QPushButton* getStarted_ = nullptr;
};

}  // namespace spotlark
