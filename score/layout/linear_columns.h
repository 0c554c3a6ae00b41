// The linear view's column table: the staves of a score window merged
// into one run of columns, one per position at which any staff has a chord
// or rest, each with its x and the width needed before it, so that what
// stands at the same position stands at the same x on every staff.  The
// table is built up to the window's right edge and extended when the view
// scrolls on.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr uint32_t kColumnSize = 10;
inline constexpr int32_t kColumnTableEnd = 0x7F000000;
inline constexpr uint32_t kColumnTableGrowth = 4096;

// One column record of the window's layout block.
class ColumnRef {
 public:
  explicit ColumnRef(host::Addr32 a) : a_(a) {}
  static ColumnRef At(host::Addr32 begin, int i) { return ColumnRef(begin + kColumnSize * static_cast<uint32_t>(i)); }
  uint16_t Width() const { return host::Load16(a_, kWidth); }
  void SetWidth(uint16_t v) const { host::Store16(a_, kWidth, v); }
  int32_t Position() const { return host::LoadS32(a_, kPosition); }
  void SetPosition(int32_t v) const { host::Store32(a_, kPosition, static_cast<uint32_t>(v)); }
  int32_t X() const { return host::LoadS32(a_, kX); }
  void SetX(int32_t v) const { host::Store32(a_, kX, static_cast<uint32_t>(v)); }

 private:
  static constexpr uint32_t kWidth = 0;     // u16, layout units
  static constexpr uint32_t kPosition = 2;  // i32
  static constexpr uint32_t kX = 6;         // i32, layout units
  host::Addr32 a_;
};

// Layout units for a distance in Position units, from the global format's
// spacing factor and fixed spacing.
int32_t DurationSpace(int32_t distance);

// The minimal table: a column at the sequence's bar 1 at x 0 and the end
// record; the document width from the x of the sequence's end; complete.
void InitLinearLayout(EditorWindowPtr window);
// The layout x the window needs (its right edge); lays out further when it
// lies beyond the laid-out extent.  The page view answers its bottom.
int32_t EnsureScoreLayoutExtent(EditorWindowPtr window);
void LayoutLinearColumns(EditorWindowPtr window);
// Locks or unlocks the lists of every staff line that belongs to a stave.
void LockStaffDisplayLists(EditorWindowPtr window, bool lock);

// The columns of the window's table up to its end record (for tests and
// the coordinate mapping).
int ColumnCount(EditorWindowPtr window);

// ENTRY POINT.  The page view's layout extension (the page layout is not
// built yet): nothing.
void ExtendPageLayout(EditorWindowPtr window, int32_t bottom);

}  // namespace orvandel
