#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <vector>

#include "pixels/raster.h"
#include "pixels/row_spans.h"
#include "stage/shared_pixel_memory.h"
#include "stage/x11_presenter.h"

class QPainter;

namespace animatsiya {

// Lets Qt pass a fractional screen scale through to menus and text: the stage widget
// itself keeps every stage pixel a block of whole device pixels. Call before the
// QApplication is made.
void UseWholePixelScaling();

// Where the stage stands in an area of device pixels: every stage pixel a square of
// factor x factor device pixels, with the largest whole factor that fits, centred.
struct StagePlacement {
  int factor = 1;
  QRect area;  // the device pixels placed in
  QRect rect;  // the stage among them
};
StagePlacement PlaceStage(QSize deviceArea);

// The factor a new window starts with: the screen's scale rounded half up (1 at 100 %,
// 2 at 150 % to 200 %), but no larger than fits the device pixels the screen can spare.
int StartFactor(qreal devicePixelRatio, QSize spareDevicePixels);

// The client area: presents the stage picture, a buffer that the stage keeps for its
// whole life, at a whole number of device pixels per stage pixel, whatever the screen's
// scale; the rest of the area is a plain border. After a resize it repaints once in
// full, and otherwise only the rectangles it is asked for.
class StageWidget : public QWidget {
  Q_OBJECT

 public:
  // Where the picture, and the widget's enlarged copy of it, live in shared memory, the
  // frames go to an X11 server straight from there.
  explicit StageWidget(const Raster& picture, QWidget* parent = nullptr,
                       SharedPixelMemory* memory = nullptr);

  // Adds pixels changed on the stage to what the next Present shows.
  void AddDamage(const RowSpans& damage);
  // Sends what changed since the last Present to the window system.
  void Present();

  // The stage as it stands now, in device pixels of the top-level window.
  StagePlacement PlacementInWindow() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widget's whole device pixels: Qt may put a widget at a fractional device
  // position, where a stage pixel would straddle two device pixels.
  struct DeviceFrame {
    QPointF exactOrigin;  // the widget's top-left corner in its paint device
    QPoint origin;        // the first whole device pixel inside the widget
    QSize size;
    qreal ratio = 1;
  };
  static DeviceFrame FrameOf(QPointF exactOrigin, QSizeF logicalSize, qreal ratio);
  DeviceFrame FrameOnWindow() const;
  QSize LogicalSizeFor(int factor) const;
  // Keeps the enlarged copy of the picture for a factor above 1.
  void Rescale(int factor);
  void ScaleRect(const QRect& stageRect);

  SharedPixelMemory* memory_;
  QImage image_;
  std::vector<Pixel, PixelAllocator> scaledPixels_;
  QImage scaled_;  // wraps scaledPixels_
  int scaledFactor_ = 1;
  RowSpans pending_;         // stage pixels changed since the last Present
  // Present sends the changed rectangles itself where every stage pixel is a block of
  // whole device pixels and the window is on screen: a repaint would go through a round
  // of events and region bookkeeping on every wake. On X11 the server reads them from the
  // shared memory the pictures live in, elsewhere they go through the window's backing
  // store. Returns false, having sent nothing, where it cannot.
  bool PresentDirect(const std::vector<Rect>& changed, const StagePlacement& place,
                     const DeviceFrame& frame);
  // Copies rectangles of the stage, in the window's device pixels with the stage's top-left
  // pixel at stageOrigin, into the backing store, and flushes them to the window if asked.
  bool CopyIntoBackingStore(const std::vector<QRect>& rects, QPoint stageOrigin, bool flush);
  // Brings the backing store's stage up to date with the picture.
  void SyncBackingStore();

  std::unique_ptr<X11Presenter> x11_;
  WId x11For_ = 0;  // the native window x11_ was made for, or found unable to serve
  // The window shows frames that the backing store has yet to take: true after x11_ sends,
  // until an expose or a full repaint.
  bool backingStale_ = false;
  // What PresentDirect sends, in device pixels of the window; kept to spare an allocation
  // a wake.
  std::vector<QRect> device_;
};

}  // namespace animatsiya
