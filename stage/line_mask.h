#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pixels/damage.h"
#include "pixels/geometry.h"

namespace animatsiya {

// The stage pixels that lines have painted and nothing has wiped since: the picture shows
// them black, over whatever the elements show there. Steps only note what they do to lines;
// the notes are carried out on the one-bit-a-pixel mask when the picture is next taken
// (ApplyNotes): at the fast speed a display frame holds sixteen steps, each of which clears
// and draws again, and only the lines of the last are seen.
class LineMask {
 public:
  using Word = std::uint64_t;
  static constexpr int kWordBits = 64;
  static constexpr int kWordsPerRow = (kStageWidth + kWordBits - 1) / kWordBits;

  // Notes a one-pixel line between two pixels, both ends included, clipped to the stage.
  void NoteLine(int x1, int y1, int x2, int y2);
  // Notes that lines are gone within r.
  void NoteWipe(const Rect& r);
  // Notes that every line is gone: whatever was noted before it is dropped unseen.
  void NoteClear();

  // Carries out the notes on the mask, in the order they came.
  void ApplyNotes();
  // Adds to damage every pixel where a line has come or gone on the mask since the last
  // call: a line drawn again where it stood, as the crosshair is while it rests, is none.
  void AddDamage(Damage& damage);
  // Row y of the mask as ApplyNotes last left it: column x at bit x % 64 of word x / 64.
  const Word* Row(int y) const { return bits_[y].data(); }

 private:
  static constexpr int kBandRows = Damage::kBandRows;
  static constexpr int kBands = (kStageHeight + kBandRows - 1) / kBandRows;
  using Bits = std::array<std::array<Word, kWordsPerRow>, kStageHeight>;

  // The words of a band of rows that lines were painted in: clearing and comparing the
  // band look no further.
  struct WordSpan {
    int first = kWordsPerRow;
    int last = -1;
    bool empty() const { return last < first; }
    void Include(int beginColumn, int endColumn);
  };

  // A line, or a wipe of a rectangle.
  struct Note {
    bool wipe;
    Rect rect;           // the wipe's
    int x1, y1, x2, y2;  // the line's
  };
  // Every scene that draws clears first, so a step's notes are few; should they pile up
  // all the same, they are carried out rather than kept.
  static constexpr std::size_t kMostNotes = 4096;
  void AddNote(const Note& note);

  void ClearPaintedWords();
  void PaintLine(int x1, int y1, int x2, int y2);
  void PaintColumn(int x, int y1, int y2);
  void PaintRow(int y, int x1, int x2);
  void PaintFlatLine(int x1, int y1, int x2, int y2);
  void PaintSteepLine(int x1, int y1, int x2, int y2);
  void UnsetRect(const Rect& r);
  void AddBandDamage(int band, Damage& damage);

  std::vector<Note> notes_;  // since the last clear noted, or the last ApplyNotes
  bool clearNoted_ = false;
  Bits bits_{};
  std::array<WordSpan, kBands> painted_{};  // since the mask was last cleared
  // Pixel lines painted since the last wipe, their end points packed in one word: the beams
  // and the crosshair draw the same pixel line over and over, one twip apart.
  std::vector<std::uint64_t> paintedLines_;
  // The mask as AddDamage last saw it, with its painted words.
  Bits seen_{};
  std::array<WordSpan, kBands> seenPainted_{};
};

}  // namespace animatsiya
