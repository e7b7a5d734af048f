#include "qt/backing_store_presenter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace animatsiya {
namespace {

// The image's pixels are the stage's 0xAARRGGBB words as they are.
bool TakesWords(const QImage& image) {
  return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
         image.format() == QImage::Format_ARGB32_Premultiplied;
}

// The stage pixels whose squares reach into a rectangle of device pixels.
Rect StagePixelsUnder(const QRect& device, const StagePlacement& place) {
  const int k = place.factor;
  const QRect d = device.translated(-place.rect.topLeft());
  const auto down = [k](int v) { return v >= 0 ? v / k : -((-v + k - 1) / k); };
  const int x0 = down(d.left());
  const int y0 = down(d.top());
  return {x0, y0, down(d.right()) + 1 - x0, down(d.bottom()) + 1 - y0};
}

}  // namespace

bool BackingStorePresenter::Present(const Stage& stage, const std::vector<Rect>& rects,
                                    const StagePlacement& place, QRgb border, bool whole) {
  const int k = place.factor;
  const qreal ratio = window_.devicePixelRatio();
  if (store_.size() != window_.size()) {
    store_.resize(window_.size());
    whole = true;  // a resized store keeps nothing
  }

  // The store is painted and flushed in logical pixels. Where a logical pixel is a block of
  // device pixels, the logical rectangle holds the device one exactly; at a fractional
  // ratio Qt rounds it its own way, so a logical pixel more is taken all round.
  QRegion logical;
  const int margin = IsWholeRatio(ratio) ? 0 : 1;
  const auto addDevice = [&](const QRect& device) {
    const QRectF exact(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
    logical += exact.toAlignedRect().adjusted(-margin, -margin, margin, margin);
  };
  if (whole) {
    addDevice(place.area);
  } else {
    for (const Rect& r : rects) {
      addDevice(place.DeviceRect(r));
    }
  }
  if (logical.isEmpty()) return true;

  store_.beginPaint(logical);
  QPaintDevice* device = store_.paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) {
    store_.endPaint();
    return false;
  }
  auto& image = static_cast<QImage&>(*device);
  // The same memory counted in device pixels, for a painter where one is needed.
  QImage pixels(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
  QImage scratch;
  for (const QRect& l : logical) {
    // Every device pixel of the logical rectangle: Qt may clear and show any of them.
    const QRect paint =
        QRectF(QPointF(l.topLeft()) * ratio, QSizeF(l.size()) * ratio).toAlignedRect().adjusted(
            -margin, -margin, margin, margin) &
        pixels.rect();
    if (paint.isEmpty()) continue;
    if (!place.rect.contains(paint)) {
      QPainter painter(&pixels);
      for (const QRect& b : QRegion(paint) - QRegion(place.rect)) painter.fillRect(b, QColor(border));
    }
    const QRect shown = paint & place.rect;
    if (shown.isEmpty()) continue;
    const Rect part = StagePixelsUnder(shown, place);
    if (TakesWords(pixels)) {
      stage.Compose(part, {pixels.bits(), pixels.bytesPerLine(), pixels.width(), pixels.height(),
                           PixelOrder::Argb32, place.rect.x(), place.rect.y(), k});
      continue;
    }
    // Any other format of the store is reached through a painter, from a copy.
    scratch = QImage(part.width * k, part.height * k, QImage::Format_RGB32);
    stage.Compose(part, {scratch.bits(), scratch.bytesPerLine(), scratch.width(), scratch.height(),
                         PixelOrder::Argb32, -part.x * k, -part.y * k, k});
    QPainter(&pixels).drawImage(place.DeviceRect(part).topLeft(), scratch);
  }
  store_.endPaint();
  store_.flush(logical);
  return true;
}

}  // namespace animatsiya
