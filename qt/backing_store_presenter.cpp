#include "qt/backing_store_presenter.h"

#include <QPainter>
#include <QRegion>

#include <cstring>

#include "pixels/raster.h"

namespace animatsiya {
namespace {

// The store's pixels are the frame's 0xAARRGGBB words as they are.
bool TakesWords(const QImage& image) {
  return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
         image.format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

StagePresenter::Frame BackingStorePresenter::BeginFrame(const StagePlacement& place) {
  const bool fresh = frame_.size() != place.area.size();
  if (fresh) frame_ = QImage(place.area.size(), QImage::Format_RGB32);
  if (frame_.isNull()) return {};
  const PixelTarget target{frame_.bits(), frame_.bytesPerLine(), frame_.width(), frame_.height(),
                           PixelOrder::Argb32, place.rect.x(), place.rect.y(), place.factor};
  return {Outcome::Ready, target, 0, fresh};
}

void BackingStorePresenter::Show(const std::vector<QRect>& changed) {
  // A resized store keeps nothing: it takes the whole frame.
  const bool resized = store_.size() != window_.size();
  if (resized) store_.resize(window_.size());
  // The store is painted and flushed in logical pixels. Where a logical pixel is a block of
  // device pixels, the logical rectangle holds the device one exactly; at a fractional
  // ratio Qt rounds it its own way, so a logical pixel more is taken all round.
  const qreal ratio = window_.devicePixelRatio();
  const int margin = IsWholeRatio(ratio) ? 0 : 1;
  QRegion logical;
  for (const QRect& device : resized ? std::vector<QRect>{frame_.rect()} : changed) {
    const QRectF exact(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
    logical += exact.toAlignedRect().adjusted(-margin, -margin, margin, margin);
  }
  if (logical.isEmpty()) return;

  store_.beginPaint(logical);
  QPaintDevice* device = store_.paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) {
    store_.endPaint();
    return;
  }
  auto& image = static_cast<QImage&>(*device);
  // The same memory counted in device pixels.
  QImage pixels(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
  for (const QRect& l : logical) {
    // Every device pixel of the logical rectangle: Qt may clear and show any of them.
    const QRect copy = QRectF(QPointF(l.topLeft()) * ratio, QSizeF(l.size()) * ratio)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin) &
                       pixels.rect() & frame_.rect();
    if (copy.isEmpty()) continue;
    if (!TakesWords(pixels)) {
      QPainter(&pixels).drawImage(copy.topLeft(), frame_, copy);
      continue;
    }
    for (int y = copy.top(); y <= copy.bottom(); ++y) {
      std::memcpy(pixels.scanLine(y) + copy.left() * sizeof(Pixel),
                  frame_.constScanLine(y) + copy.left() * sizeof(Pixel), copy.width() * sizeof(Pixel));
    }
  }
  store_.endPaint();
  store_.flush(logical);
}

}  // namespace animatsiya
