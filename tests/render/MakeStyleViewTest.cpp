// makeStyleView: the view class and size for each style.

#include <gtest/gtest.h>

#include <QObject>

#include "render/CursorCrosshairRingView.h"
#include "render/CursorHaloRingView.h"
#include "render/CursorRingView.h"
#include "render/CursorShapeView.h"
#include "render/StyleView.h"

using namespace spotlark;

TEST(MakeStyleView, EachStyleGetsItsOwnViewClass) {
    const auto arrow = makeStyleView(CursorStyle::enlarge, QSizeF(48, 72));
    const auto ring = makeStyleView(CursorStyle::ring, QSizeF(90, 90));
    const auto crosshair = makeStyleView(CursorStyle::crosshairRing, QSizeF(90, 90));
    const auto halo = makeStyleView(CursorStyle::haloRing, QSizeF(110, 110));
    // qobject_cast gives null unless the object is of the named class or derives from it, so a
    // non-null result shows which class stands behind the base pointer.
    EXPECT_NE(qobject_cast<CursorShapeView*>(arrow.get()), nullptr);
    EXPECT_NE(qobject_cast<CursorRingView*>(ring.get()), nullptr);
    EXPECT_NE(qobject_cast<CursorCrosshairRingView*>(crosshair.get()), nullptr);
    EXPECT_NE(qobject_cast<CursorHaloRingView*>(halo.get()), nullptr);
    EXPECT_EQ(arrow->bounds(), QRectF(0, 0, 48, 72));
    EXPECT_EQ(halo->bounds(), QRectF(0, 0, 110, 110));
    EXPECT_EQ(arrow->window(), nullptr);
}

TEST(MakeStyleView, TheHaloUsesTheGivenTimerFactory) {
    int made = 0;
    // The count is of requests, since the factory hands back an empty pointer instead of a timer.
    // The halo therefore has to accept a null timer both here and when it leaves the window.
    RepeatingTimerFactory factory = [&](Duration, std::function<void()>) {
        ++made;
        return std::unique_ptr<RepeatingTimer>();
    };
    const auto halo = makeStyleView(CursorStyle::haloRing, QSizeF(110, 110), factory);
    QObject window;
    halo->moveToWindow(&window);
    EXPECT_EQ(made, 1);
    // The other styles never make one.
    const auto ring = makeStyleView(CursorStyle::ring, QSizeF(90, 90), factory);
    ring->moveToWindow(&window);
    EXPECT_EQ(made, 1);
    // The window is declared after the halo and so is destroyed before it. Leaving first means the
    // halo is already detached by then.
    halo->moveToWindow(nullptr);
}
