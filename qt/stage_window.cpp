#include "qt/stage_window.h"

#include <QGuiApplication>
#include <QPalette>

#include "qt/backing_store_presenter.h"
#include "qt/wayland_presenter.h"
#include "qt/x11_presenter.h"

namespace animatsiya {

StageWindow::StageWindow(const Stage& stage) : stage_(stage) {
  setSurfaceType(QSurface::RasterSurface);
  setFlag(Qt::WindowTransparentForInput);
}

StagePlacement StageWindow::Placement() const {
  return PlaceStage(size() * devicePixelRatio());
}

void StageWindow::Present(const std::vector<Rect>& rects) {
  if (!isExposed()) {
    wholeOwed_ = true;
    return;
  }
  Show(rects, wholeOwed_);
}

void StageWindow::exposeEvent(QExposeEvent*) {
  if (isExposed()) Show({}, true);
}

void StageWindow::resizeEvent(QResizeEvent*) {
  if (isExposed()) Show({}, true);
}

void StageWindow::Show(const std::vector<Rect>& rects, bool whole) {
  const QRgb border = QGuiApplication::palette().color(QPalette::Window).rgb();
  const StagePlacement place = Placement();
  if (presenter_ == nullptr) presenter_ = X11Presenter::ForWindow(*this);
  if (presenter_ == nullptr) presenter_ = WaylandPresenter::ForWindow(*this);
  if (presenter_ == nullptr) {
    presenter_ = std::make_unique<BackingStorePresenter>(*this);
    onQtPath_ = true;
  }
  bool shown = presenter_->Present(stage_, rects, place, border, whole);
  if (!shown && !onQtPath_) {
    // Qt's own path serves where the window system cannot take the memory after all.
    presenter_ = std::make_unique<BackingStorePresenter>(*this);
    onQtPath_ = true;
    shown = presenter_->Present(stage_, rects, place, border, true);
  }
  wholeOwed_ = !shown;
}

}  // namespace animatsiya
