/*
 * Keeps the elements as models in twips and mirrors each into its layer for the compositor. Every
 * setter goes through BeforeChange and AfterChange, which record the rectangles a changed element
 * covers. FinishStep turns those rectangles into line wipes and marks the elements unshown.
 * TakeDamage then adds their old and new rectangles and the line mask's changes to the damage.
 * Line notes are carried out only by TakeDamage and Picture.
 */
#include "stage/stage.h"

#include "stage/caption_look.h"
#include "stage/sprite_table.h"

namespace animatsiya {
namespace {

// Index of an element's layer: the backmost (the last design row) is layer 0.
int LayerIndex(ElementId id) {
  // Built once; indexed by id directly, hence one slot more than there are elements. The first
  // design row gets layer kElementCount - 1, the front.
  static const auto table = [] {
    std::array<int, kElementCount + 1> index{};
    for (int row = 0; row < kElementCount; ++row) {
      index[kSpriteTable[row].id] = kElementCount - 1 - row;
    }
    return index;
  }();
  return table[id];
}

}  // namespace

// The caption is drawn before the layers are filled, so Label1's layer already points at a
// finished look. shown_ starts equal to layers_, because the whole stage is damage anyway.
Stage::Stage() : caption_(kStartCaption), captionLook_(kCaptionWidth, kCaptionHeight, kBackground) {
  for (const DesignRow& row : kSpriteTable) {
    elements_[row.id - 1] = {row.id, row.left, row.top, row.width, row.height, row.visible,
                             row.picture};
  }
  DrawCaption(caption_, captionLook_);
  for (const Element& e : elements_) layers_[LayerIndex(e.id)] = LayerOf(e);
  shown_ = layers_;
  damage_.Add(kStageRect);
}

// Width and height divide with truncation: a width one twip short of a whole pixel loses that
// pixel.
Rect Stage::PixelRect(const Element& e) const {
  return {TwipsToPixel(e.left), TwipsToPixel(e.top), e.width / kTwipsPerPixel,
          e.height / kTwipsPerPixel};
}

// A hidden or pictureless element keeps its rectangle, but its null raster makes TakeDamage skip
// it.
Layer Stage::LayerOf(const Element& e) const {
  if (!e.visible) return {PixelRect(e), nullptr};
  if (e.id == Label1) return {PixelRect(e), &captionLook_};
  if (!e.picture) return {PixelRect(e), nullptr};
  return {PixelRect(e), GetPicture(*e.picture).raster};
}

void Stage::BeforeChange(ElementId id) {
  // Only the first change in a step records the rectangle before it; later ones start from what
  // AfterChange pushed.
  if (!changed_.Add(id)) return;
  covered_[id - 1].push_back(PixelRect(element(id)));
}

void Stage::AfterChange(ElementId id) {
  const Element& e = element(id);
  const Rect now = PixelRect(e);
  // back() exists, since BeforeChange pushed at least once this step; an unmoved rectangle is not
  // pushed again.
  if (covered_[id - 1].back() != now) covered_[id - 1].push_back(now);
  layers_[LayerIndex(id)] = LayerOf(e);
}

void Stage::SetLeft(ElementId sprite, int x) {
  // An unchanged value returns early, so the element is not marked changed and no lines are wiped.
  if (elements_[sprite - 1].left == x) return;
  BeforeChange(sprite);
  elements_[sprite - 1].left = x;
  AfterChange(sprite);
}

void Stage::SetTop(ElementId sprite, int y) {
  if (elements_[sprite - 1].top == y) return;
  BeforeChange(sprite);
  elements_[sprite - 1].top = y;
  AfterChange(sprite);
}

int Stage::GetLeft(ElementId sprite) const { return element(sprite).left; }

int Stage::GetTop(ElementId sprite) const { return element(sprite).top; }

void Stage::SetVisible(ElementId element, bool visible) {
  if (elements_[element - 1].visible == visible) return;
  BeforeChange(element);
  elements_[element - 1].visible = visible;
  AfterChange(element);
}

void Stage::ShowPicture(ElementId target, std::optional<PictureId> picture) {
  Element& e = elements_[target - 1];
  // Nothing to hand on, or the same picture again: no change.
  if (!picture || e.picture == picture) return;
  BeforeChange(target);
  // Stored as pixels times kTwipsPerPixel, so PixelRect gives back the picture's exact size.
  const PictureSize size = SizeOf(*picture);
  e.picture = picture;
  e.width = size.width * kTwipsPerPixel;
  e.height = size.height * kTwipsPerPixel;
  AfterChange(target);
}

void Stage::TakePicture(ElementId target, ElementId source) {
  ShowPicture(target, element(source).picture);
}

void Stage::RestorePicture(ElementId sprite) { ShowPicture(sprite, DesignRowOf(sprite).picture); }

void Stage::SetCaption(std::string_view text) {
  if (caption_ == text) return;
  BeforeChange(Label1);
  caption_ = text;
  DrawCaption(caption_, captionLook_);
  AfterChange(Label1);
}

void Stage::ClearDrawing() {
  lines_.NoteClear();
  if (observer_ != nullptr) observer_->OnClearDrawing();
}

void Stage::DrawLine(int x1, int y1, int x2, int y2) {
  lines_.NoteLine(TwipsToPixel(x1), TwipsToPixel(y1), TwipsToPixel(x2), TwipsToPixel(y2));
  if (observer_ != nullptr) observer_->OnDrawLine(x1, y1, x2, y2);
}

void Stage::FinishStep() {
  for (ElementId id : changed_) {
    // These wipes are noted after the step's line notes, so lines the step drew inside these
    // rectangles are wiped too.
    for (const Rect& r : covered_[id - 1]) lines_.NoteWipe(r);
    covered_[id - 1].clear();
    unshown_.Add(id);
  }
  changed_.Clear();
}

std::vector<Rect> Stage::TakeDamage() {
  // An element's pixels change only where it showed when last taken and where it shows
  // now: the places it passed through in between were never shown, and the lines it wiped
  // there are the line mask's damage.
  for (ElementId id : unshown_) {
    Layer& shown = shown_[LayerIndex(id)];
    const Layer& now = layers_[LayerIndex(id)];
    if (shown.raster != nullptr) damage_.Add(shown.rect);
    if (now.raster != nullptr) damage_.Add(now.rect);
    shown = now;
  }
  unshown_.Clear();
  // The notes must be carried out before AddDamage, so that the mask it compares is the one
  // Compose will draw.
  lines_.ApplyNotes();
  lines_.AddDamage(damage_);
  std::vector<Rect> rects = damage_.Rects();
  damage_.Clear();
  return rects;
}

void Stage::Compose(const Rect& r, const PixelTarget& target) const {
  animatsiya::Compose(layers_, &lines_, r, target);
}

namespace {

Raster Whole(const Layers& layers, const LineMask* lines) {
  Raster picture(kStageWidth, kStageHeight, kBackground);
  // A stride and size equal to the stage make the target take the stage's pixels one to one.
  const PixelTarget target{reinterpret_cast<std::uint8_t*>(picture.pixels.data()),
                           kStageWidth * static_cast<std::ptrdiff_t>(sizeof(Pixel)),
                           kStageWidth, kStageHeight};
  Compose(layers, lines, kStageRect, target);
  return picture;
}

}  // namespace

Raster Stage::Picture() {
  lines_.ApplyNotes();
  return Whole(layers_, &lines_);
}

// Passing no lines leaves the mask untouched, so this can stay const.
Raster Stage::ComposeFresh() const { return Whole(layers_, nullptr); }

}  // namespace animatsiya
