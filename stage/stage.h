#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_set.h"
#include "pixels/damage.h"
#include "pixels/pixel_target.h"
#include "pixels/raster.h"
#include "stage/compositor.h"
#include "stage/element_id.h"
#include "stage/line_mask.h"

namespace animatsiya {

// One sprite or the caption label. Positions and sizes are in twips.
struct Element {
  ElementId id;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  std::optional<PictureId> picture;  // sprites only
};

// Told of every line drawn and every clear; the trace tool listens, the program does not.
class StageObserver {
 public:
  virtual ~StageObserver() = default;
  virtual void OnDrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void OnClearDrawing() = 0;
};

// The client area: 40 sprites and the caption label in a fixed stacking order, and the
// lines painted over them. Scenes change it only through the nine operations, which change
// the model alone; FinishStep then notes that lines are wiped where elements changed. The
// lines noted are carried out when the picture is taken: by a present (TakeDamage) or a
// look at the whole of it (Picture). Pixels are made only then: Compose puts any part of the
// picture straight into a target.
class Stage {
 public:
  // Builds every element from the design table; the whole stage is damage.
  Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The nine operations.
  void SetLeft(ElementId sprite, int x);
  void SetTop(ElementId sprite, int y);
  int GetLeft(ElementId sprite) const;
  int GetTop(ElementId sprite) const;
  void SetVisible(ElementId element, bool visible);
  void TakePicture(ElementId target, ElementId source);
  // Not one of the nine: gives a sprite back its own start picture from the design table.
  void RestorePicture(ElementId sprite);
  void SetCaption(std::string_view text);
  void ClearDrawing();
  void DrawLine(int x1, int y1, int x2, int y2);

  // After a step or a menu command: the lines are wiped over every rectangle that an
  // element it changed covered during it, before, between and after its changes, so that
  // the element is seen there as composed anew.
  void FinishStep();

  const Element& element(ElementId id) const { return elements_[id - 1]; }
  const std::string& caption() const { return caption_; }

  // A present: carries out the lines noted so far and gives the stage pixels that may have
  // changed since the last call, as disjoint rectangles: what a window has to show again.
  std::vector<Rect> TakeDamage();
  // Composes rectangle r of the picture, lines as of the last TakeDamage or Picture, into
  // target.
  void Compose(const Rect& r, const PixelTarget& target) const;
  // Carries out the lines noted so far and gives the whole picture as it stands.
  Raster Picture();
  // The whole stage composed from its elements alone, without lines.
  Raster ComposeFresh() const;

  void SetObserver(StageObserver* observer) { observer_ = observer; }

 private:
  // Before an element's first change in a step, remembers the rectangle it covers; after
  // every change, the rectangle it covers then.
  void BeforeChange(ElementId id);
  void AfterChange(ElementId id);
  // The sprite shows the picture from now on, resized to it; the common part of
  // TakePicture and RestorePicture.
  void ShowPicture(ElementId target, std::optional<PictureId> picture);
  Rect PixelRect(const Element& e) const;
  Layer LayerOf(const Element& e) const;

  Element elements_[kElementCount];
  std::string caption_;
  Raster captionLook_;  // the caption's text drawn on its grey rectangle
  Layers layers_{};
  LineMask lines_;
  Damage damage_;
  StageObserver* observer_ = nullptr;

  // Elements in the order they were first added, each once.
  class ElementList {
   public:
    // False where the element is in the list already.
    bool Add(ElementId id) {
      if (has_[id - 1]) return false;
      has_[id - 1] = true;
      ids_.push_back(id);
      return true;
    }
    void Clear() {
      for (ElementId id : ids_) has_[id - 1] = false;
      ids_.clear();
    }
    auto begin() const { return ids_.begin(); }
    auto end() const { return ids_.end(); }

   private:
    std::vector<ElementId> ids_;
    bool has_[kElementCount] = {};
  };

  // Elements changed in the current step and every rectangle each covered.
  ElementList changed_;
  std::vector<Rect> covered_[kElementCount];
  // Each element's layer as the last TakeDamage left it, and the elements changed since.
  Layers shown_{};
  ElementList unshown_;
};

}  // namespace animatsiya
