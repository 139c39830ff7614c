#include "FakeOverlaySurface.h"

#include <utility>

namespace spotlark::testing {

FakeOverlaySurface::FakeOverlaySurface(std::shared_ptr<SurfaceLog> log, bool canFollow)
    : canFollow(canFollow), log_(std::move(log)) {
    ++log_->created;
}

FakeOverlaySurface::~FakeOverlaySurface() { ++log_->destroyed; }

void FakeOverlaySurface::setFrame(const QRectF& frame, bool) {
    if (frame.size() != frame_.size()) followOffset.reset();
    frame_ = frame;
    frames.push_back(frame);
}

void FakeOverlaySurface::orderFront() {
    visible_ = true;
    ++log_->orderFronts;
}

void FakeOverlaySurface::orderOut() {
    followOffset.reset();
    visible_ = false;
    ++log_->orderOuts;
}

void FakeOverlaySurface::installContent(CursorStyle style) {
    content = style;
    ++contentInstalls;
}

void FakeOverlaySurface::setFollowsPointer(std::optional<QPointF> offset) {
    followOffset = canFollow ? offset : std::nullopt;
}

std::optional<QPointF> FakeOverlaySurface::takeFollowedPointer() {
    return std::exchange(followed_, std::nullopt);
}

void FakeOverlaySurface::followPointer(QPointF pointer) {
    if (!followOffset) return;
    frame_ = {pointer + *followOffset, frame_.size()};
    frames.push_back(frame_);
    followed_ = pointer;
}

}  // namespace spotlark::testing
