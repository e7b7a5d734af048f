#include "qt/stage_widget.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QVersionNumber>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace animatsiya {
namespace {

// Room a new window leaves on the screen for its title bar, frame and menu bar, in
// logical pixels.
constexpr int kChromeWidth = 32;
constexpr int kChromeHeight = 96;

// On Wayland, Qt 6.4 shows a child window only if it was made after its parent's first
// configure, which the main window's first expose follows; Qt 6.8 shows one made at any
// time.
bool ChildWindowWaitsForTheFirstExpose() {
  return QLibraryInfo::version() < QVersionNumber(6, 8) &&
         QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void UseWholePixelScaling() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

int StartFactor(qreal devicePixelRatio, QSize spareDevicePixels) {
  int factor = std::max(1, static_cast<int>(std::floor(devicePixelRatio + 0.5)));
  while (factor > 1 && (kStageWidth * factor > spareDevicePixels.width() ||
                        kStageHeight * factor > spareDevicePixels.height())) {
    --factor;
  }
  return factor;
}

StageWidget::StageWidget(const Stage& stage, QWidget* parent, PresentPath path)
    : QWidget(parent), window_(new StageWindow(stage, path)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The stage's window covers every pixel: Qt need not paint the main window's background
  // under it, which would bring that part of its buffer into memory for nothing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  if (!ChildWindowWaitsForTheFirstExpose()) PutStageWindowIn();
}

StageWidget::~StageWidget() {
  if (container_ == nullptr) delete window_;
}

void StageWidget::PutStageWindowIn() {
  container_ = QWidget::createWindowContainer(window_, this);
  container_->setAttribute(Qt::WA_OpaquePaintEvent);
  container_->setAttribute(Qt::WA_NoSystemBackground);
  // The container would have the window drawn with GL where the platform offers it; it
  // draws with nothing but its own pixels.
  window_->setSurfaceType(QSurface::RasterSurface);
  container_->setGeometry(rect());
  container_->show();
}

void StageWidget::showEvent(QShowEvent*) {
  if (container_ == nullptr) window()->windowHandle()->installEventFilter(this);
}

bool StageWidget::eventFilter(QObject* watched, QEvent* event) {
  auto* main = qobject_cast<QWindow*>(watched);
  if (event->type() == QEvent::Expose && main != nullptr && main->isExposed() && container_ == nullptr) {
    main->removeEventFilter(this);
    PutStageWindowIn();
  }
  return QWidget::eventFilter(watched, event);
}

void StageWidget::resizeEvent(QResizeEvent*) {
  if (container_ != nullptr) container_->setGeometry(rect());
}

StagePlacement StageWidget::PlacementInWindow() const {
  // Qt places the stage's window at the widget's position scaled to device pixels.
  const qreal ratio = devicePixelRatioF();
  const QPoint origin = mapTo(window(), QPoint(0, 0)) * ratio;
  StagePlacement place = window_->Placement();
  place.area.translate(origin);
  place.rect.translate(origin);
  return place;
}

QSize StageWidget::LogicalSizeFor(int factor) const {
  const qreal ratio = devicePixelRatioF();
  // At a fractional scale the window's device size is rounded and may fall short by one.
  const int slack = IsWholeRatio(ratio) ? 0 : 1;
  return QSize(static_cast<int>(std::ceil((kStageWidth * factor + slack) / ratio - kRatioSlack)),
               static_cast<int>(std::ceil((kStageHeight * factor + slack) / ratio - kRatioSlack)));
}

QSize StageWidget::sizeHint() const {
  const qreal ratio = devicePixelRatioF();
  const QSize spare = screen()->availableGeometry().size() - QSize(kChromeWidth, kChromeHeight);
  return LogicalSizeFor(StartFactor(ratio, spare * ratio));
}

QSize StageWidget::minimumSizeHint() const { return LogicalSizeFor(1); }

}  // namespace animatsiya
