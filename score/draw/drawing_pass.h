// The score's drawing pass, the drawing context of the staff being walked
// and the sink the walk reports to.
//
// One walk over a window's staff lines and their display lists serves every
// purpose: drawing, registering hit regions, the rubber-band test, the
// nearest-object search and the XOR feedback of a selection.  What each
// drawing routine does is decided by `DrawingPass`; a routine that sets it
// restores the previous value afterwards (`ScopedDrawingPass`).  Regions and
// band tests go to the walk's sink: `FormWalkSink` hands regions to the
// running form walk's container callback so the form engine's hit walk
// finds them like any other item.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/gdi/gdi_types.h"
#include "platform/handle_memory.h"

namespace orvandel {

enum ScorePass : int {
  kPassRegions = 0,        // register hit regions with the sink
  kPassDraw = 2,           // draw (screen and print)
  kPassMoveFeedback = 3,   // move the selection's XOR image: old, then new offsets
  kPassShowFeedback = 4,   // show or hide the selection's feedback in place
  kPassBand = 5,           // rubber-band test
  kPassNearest = 6,        // nearest-object search
  kPassStaves = 7,         // staff lines, name boxes and group lines only
  kPassDragRegion = 8,     // XOR drag of a region
  kPassHover = 9,          // frame only the hovered object
};

// The pass every score drawing routine reads; 2 at start-up.
int& DrawingPass();

class ScopedDrawingPass {
 public:
  explicit ScopedDrawingPass(int pass) : previous_(DrawingPass()) { DrawingPass() = pass; }
  ~ScopedDrawingPass() { DrawingPass() = previous_; }
  ScopedDrawingPass(const ScopedDrawingPass&) = delete;
  ScopedDrawingPass& operator=(const ScopedDrawingPass&) = delete;

 private:
  int previous_;
};

// Drag offsets: x and y in sixteenths of a staff space (y upward), time in
// positions, pitch in semitones, size in sixteenths.
struct DragOffsets {
  int x = 0, y = 0, time = 0, pitch = 0, size = 0;
  bool operator==(const DragOffsets&) const = default;
};

// A hit-region descriptor: a routine item of the form engine (kind 11)
// whose click routine handles the region and whose draw routine is empty.
// Descriptors are handed to the walk by address, so they are statics.  The
// click routines are the editing's (score/edit/hit_region_clicks.h), put in
// at start by RegisterScoreHooks (score/window/score_hook_registration.h); until
// then a region takes no click.
struct HitRegionDescriptors {
  RoutineItem note;
  RoutineItem attachedSymbol;
  RoutineItem scoreSymbol;
  RoutineItem sequenceBox;
  RoutineItem staff;
};

HitRegionDescriptors& ScoreHitRegions();

// Where the walk reports what is not drawing.
class ScoreWalkSink {
 public:
  virtual ~ScoreWalkSink() = default;
  // Pass 0: a region (x, y, w, h) with its descriptor; `data` is what the
  // click routine receives.
  virtual void Region(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data) = 0;
  // Pass 5: an object's box lies wholly inside the band rectangle.
  virtual void InsideBand(DataPtr data) { (void)data; }
  // Pass 6: an object's box takes part in the nearest-object search.
  virtual void NearestCandidate(DataPtr data, int x, int y, int w, int h) {
    (void)data, (void)x, (void)y, (void)w, (void)h;
  }
};

// Hands regions to the running form walk: the current item box takes the
// region's size and the container callback gets (descriptor, x, y, data).
class FormWalkSink : public ScoreWalkSink {
 public:
  void Region(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data) override;
};

// The region a hit walk last found under the mouse, with the staff line it
// was registered on: the form engine calls a region's click routine after
// the walk, when the walk's context (and its current staff) is gone, so a
// routine that needs its region's staff line finds it here.
struct ScoreRegionHit {
  SpecItem* descriptor = nullptr;
  DataPtr data = nullptr;
  Ptr32 staffLines = 0;  // the staff list walked (0: none)
  int line = -1;
};
const ScoreRegionHit& LastScoreRegionHit();

// Turns a window position into the x of the left edge of its column.
using PositionToPixel = int32_t (*)(int32_t position);

// The context the walk sets before the objects of one staff line are drawn.
struct ScoreDrawContext {
  int top = 0;       // the top line's y in pixels
  int space = 1;     // the pixel staff space s
  int lines = 5;     // the staff's line count
  int height = 0;    // (lines - 1) x s
  int32_t lineStart = 0, lineEnd = 0;        // the part of the staff line being drawn
  int32_t visibleStart = 0, visibleEnd = 0;  // [start, end) of the visible positions
  Ptr32 firstEvent = 0;  // object event offsets count from here
  int restOffset = 0;    // the staff line's rest offset, pixels below the top line
  bool restsShown = true;      // one of the stave entry's option bits 0x03
  bool firstLinkEmpty = true;  // the staff line continues no other
  bool pageView = false;
  int32_t hoveredEvent = -1;  // the window's hovered event (offset), -1 none
  host::RECT band{};          // the rubber-band rectangle (pass 5)
  DragOffsets oldOffsets, newOffsets;  // passes 3 and 4
  // The left edge of the column at a position (staff lines, bar lines and
  // signatures start there) and the x of the position itself (where
  // chords, rests and free symbols stand; toX when not set).
  PositionToPixel toX = nullptr;
  PositionToPixel toObjectX = nullptr;
  ScoreWalkSink* sink = nullptr;
  // The staff list being walked (StaffLine records), its length and the
  // current line's index; the current stave's entry in its style copy.
  Ptr32 staffLines = 0;
  int staffLineCount = 0;
  int currentLine = 0;
  Ptr32 styleCopy = 0;  // the copied part of the style (stave entries)
  int staveIndex = 0;
  int staveCount = 0;
  uint16_t viewOptions = 0;  // the window's view options (0x400: joined voices)
  // A staff line shown as a box: its height (layout units) and the name of
  // its sequence.
  int boxHeight = 0;
  const char* boxName = "";
};
ScoreDrawContext& ScoreDraw();

// The x of a position where chords, rests and free symbols stand (the
// context's toObjectX, else toX; 0 without either).
int32_t ScoreObjectX(int32_t position);

// The event cell of an event offset of the staff being walked (0 for a
// negative offset or no first event).
Ptr32 ScoreEventAt(int32_t offset);
// The object's event as the data a click routine receives.
DataPtr ScoreEventData(int32_t offset);

// Whether a box misses the walk's clip rectangle.
bool MissesWalkClip(int x, int y, int w, int h);
// The global format's extended layout byte at 1100 + index (thicknesses in
// 1/300 inch, distances in sixteenths).
int ExtendedFormatByte(int index);

// Pass 0: hands a region to the sink; pass 5: tests it against the band;
// pass 6: hands its box to the nearest-object search.
void ScoreRegion(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data);

// Tests: pass, context and descriptors back to the start (the registered
// click routines stay).
void ResetScoreDrawingForTesting();

}  // namespace orvandel
