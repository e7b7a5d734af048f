#include "qt/stage_window.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegion>

#include <algorithm>

#include "pixels/raster.h"

#include "qt/backing_store_presenter.h"
#include "qt/wayland_presenter.h"
#include "qt/x11_presenter.h"

namespace animatsiya {
namespace {

// Paints the device pixels of the target outside the stage in the border's colour.
void FillBorder(const PixelTarget& target, const StagePlacement& place) {
  const Pixel colour = QGuiApplication::palette().color(QPalette::Window).rgb() | 0xFF000000u;
  for (const QRect& b : QRegion(place.area) - QRegion(place.rect)) {
    for (int y = b.top(); y <= b.bottom(); ++y) {
      auto* row = reinterpret_cast<Pixel*>(target.pixels + y * target.pitch);
      std::fill(row + b.left(), row + b.right() + 1, colour);
    }
  }
}

}  // namespace

StageWindow::StageWindow(const Stage& stage, PresentPath path) : stage_(stage), path_(path) {
  setSurfaceType(QSurface::RasterSurface);
  setFlag(Qt::WindowTransparentForInput);
}

StageWindow::~StageWindow() = default;

StagePlacement StageWindow::Placement() const {
  return PlaceStage(size() * devicePixelRatio());
}

void StageWindow::Present(const std::vector<Rect>& rects) {
  for (const Rect& r : rects) unshown_.Add(r);
  if (isExposed()) ShowFrame();
}

void StageWindow::exposeEvent(QExposeEvent*) {
  if (isExposed()) ShowWhole();
}

void StageWindow::resizeEvent(QResizeEvent*) {
  if (isExposed()) ShowWhole();
}

void StageWindow::ShowWhole() {
  wholeUnshown_ = true;
  ShowFrame();
}

std::unique_ptr<StagePresenter> StageWindow::ChoosePresenter() {
  if (path_ == PresentPath::Native) {
    if (auto x11 = X11Presenter::ForWindow(*this)) return x11;
    if (auto wayland = WaylandPresenter::ForWindow(*this)) return wayland;
  }
  return std::make_unique<BackingStorePresenter>(*this);
}

void StageWindow::FallBackToQt() {
  presenter_ = std::make_unique<BackingStorePresenter>(*this);
  path_ = PresentPath::BackingStore;
  owed_.clear();
  wholeUnshown_ = true;
}

void StageWindow::ShowFrame() {
  const StagePlacement place = Placement();
  if (place.area.size() != size_) {
    // The presenter makes its buffers anew for the new size.
    size_ = place.area.size();
    owed_.clear();
    wholeUnshown_ = true;
  }
  if (unshown_.empty() && !wholeUnshown_) return;
  if (presenter_ == nullptr) presenter_ = ChoosePresenter();
  StagePresenter::Frame frame = presenter_->BeginFrame(place);
  if (frame.outcome == StagePresenter::Outcome::Unable && path_ == PresentPath::Native) {
    // Qt's own path serves where the window system cannot take the memory after all.
    FallBackToQt();
    frame = presenter_->BeginFrame(place);
  }
  if (frame.outcome != StagePresenter::Outcome::Ready) return;

  const std::vector<Rect> fresh = unshown_.Rects();
  Compose(frame, place, fresh);
  std::vector<QRect> changed;
  if (wholeUnshown_) {
    changed.push_back(place.area);
  } else {
    for (const Rect& r : fresh) changed.push_back(place.DeviceRect(r) & place.area);
  }
  presenter_->Show(changed);
  unshown_.Clear();
  wholeUnshown_ = false;
}

// Every buffer misses this frame's changes; the frame's buffer then takes all it has missed,
// this frame's among them: composing writes each device pixel once, where copying it from
// the buffer shown last would read it as well.
void StageWindow::Compose(const StagePresenter::Frame& frame, const StagePlacement& place,
                          const std::vector<Rect>& fresh) {
  if (owed_.size() <= static_cast<std::size_t>(frame.buffer)) owed_.resize(frame.buffer + 1);
  for (Owed& owed : owed_) {
    owed.whole = owed.whole || wholeUnshown_;
    for (const Rect& r : fresh) owed.stage.Add(r);
  }
  Owed& owed = owed_[frame.buffer];
  if (owed.whole || frame.fresh) {
    FillBorder(frame.target, place);
    stage_.Compose(kStageRect, frame.target);
  } else {
    for (const Rect& r : owed.stage.Rects()) stage_.Compose(r, frame.target);
  }
  owed = {false, {}};
}

}  // namespace animatsiya
