// Shows the announcement banners or the critical window with canned announcements, for
// screenshots and for the window checks run against a real X server.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "FakeAnnouncementFetcher.h"
#include "FakeSleepTimer.h"
#include "MemoryPreferencesStore.h"
#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementBannerView.h"
#include "announcements/ui/AnnouncementWindowController.h"

using spotlark::testing::MemoryPreferencesStore;

namespace spotlark {
namespace {

// A model that shows `announcement` (or nothing) at once.
std::unique_ptr<AnnouncementViewModel> modelShowing(PreferencesStore& store,
                                                    std::optional<Announcement> announcement) {
    // The state is shared: the fetcher moves into the model, and this pointer stays behind as the
    // way to answer its request.
    auto fetcher = std::make_shared<FakeAnnouncementFetcher::State>();
    auto model = std::make_unique<AnnouncementViewModel>(
        std::make_unique<FakeAnnouncementFetcher>(fetcher), store, QStringLiteral("1.0"),
        std::make_unique<FakeSleepTimer>(std::make_shared<FakeSleepTimer::State>()));
    // The request has to come before the answer. Both happen here, so the caller gets a model that
    // already has its result.
    model->refresh();
    fetcher->answer(std::move(announcement));
    return model;
}

// The four empty braces leave the optional fields unset, so the announcement carries no version
// limits, no expiry and no link.
Announcement notice(const char* id, Severity severity, const char* message) {
    return Announcement{
        QString::fromUtf8(id), QString::fromUtf8(message), severity, {}, {}, {}, {}};
}

}  // namespace
}  // namespace spotlark

// The first argument picks the scene. A missing or unknown mode prints the usage and returns 2
// without entering the event loop.
int main(int argc, char** argv) {
    using namespace spotlark;
    QApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    // Declared before the models, which are given a reference to it, so that it is destroyed after
    // them.
    MemoryPreferencesStore store;
    // Each model sits on the heap behind its own pointer, so the references handed to the views
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<AnnouncementViewModel>> models;

    if (mode == QLatin1String("banners")) {
        models.push_back(modelShowing(
            store, notice("i", Severity::info, "Spotlark 1.1 adds a halo ring style.")));
        models.push_back(modelShowing(
            store, notice("w", Severity::warning,
                          "The announcement service moves on 1 July; older copies may miss "
                          "notices after that date.")));
        models.push_back(modelShowing(
            store,
            notice("c", Severity::critical,
                   "This version has a fault that can hide the pointer. Please update now.")));
        // A model without an announcement: its banner must take up no height, which the label
        // added below the banners makes visible in a screenshot.
        models.push_back(modelShowing(store, std::nullopt));
        auto* panel = new QWidget;
        panel->setWindowTitle(QStringLiteral("Announcement banners"));
        auto* layout = new QVBoxLayout(panel);
        for (const auto& model : models)
            layout->addWidget(new AnnouncementBannerView(*model, panel));
        layout->addWidget(
            new QLabel(QStringLiteral("(the empty banner takes no space above)"), panel));
        panel->setFixedWidth(340);
        // Wrapped text gets taller as the window gets narrower, so the height is asked for at the
        // very width fixed above. Change both 340s together, or text is cut off or space is left
        // over.
        panel->setFixedHeight(panel->heightForWidth(340));
        panel->move(40, 40);
        panel->show();
    } else if (mode == QLatin1String("critical")) {
        // The address has no spaces, so this message also shows how the window copes with a long
        // run that cannot break between words.
        models.push_back(modelShowing(
            store, notice("c", Severity::critical,
                          "This version has a fault that can hide the pointer after waking from "
                          "sleep. Please install Spotlark 1.0.1 or later from "
                          "https://downloads.spotlark.example/releases/1.0.1/"
                          "spotlark_1.0.1_amd64_debian12.deb")));
        AnnouncementWindowController::show(*models.front());
    } else {
        std::fprintf(stderr, "usage: %s banners|critical\n", argv[0]);
        return 2;
    }
    // By default Qt leaves the event loop when the last window is closed, which ends the demo.
    return application.exec();
}
