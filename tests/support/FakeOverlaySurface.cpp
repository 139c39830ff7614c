#include "FakeOverlaySurface.h"

namespace spotlark::testing {

FakeOverlaySurface::FakeOverlaySurface(std::shared_ptr<SurfaceLog> log) : log_(std::move(log)) {
    ++log_->created;
}

FakeOverlaySurface::~FakeOverlaySurface() { ++log_->destroyed; }

void FakeOverlaySurface::setFrame(const QRectF& frame, bool) {
    frame_ = frame;
    frames.push_back(frame);
}

void FakeOverlaySurface::orderFront() {
    visible_ = true;
    ++log_->orderFronts;
}

void FakeOverlaySurface::orderOut() {
    visible_ = false;
    ++log_->orderOuts;
}

void FakeOverlaySurface::installContent(CursorStyle style) {
    content = style;
    ++contentInstalls;
}

}  // namespace spotlark::testing
