// Tempo operations: a new run of tempo events computed for a range of the
// song into a preview list (item 76 of the song's GlobalObjectList), shown
// over the existing tempo curve and then applied ("Do It"), dropped
// ("Cancel") or, once applied, taken back ("Undo").
//
// Operations: 0 tempo curve (one, two or four Bezier segments), 1 constant
// tempo, 2 scale the existing tempo changes, 3 stretch the existing curve,
// 4 thin out the existing changes, 5 randomize.  Every tempo written is
// held in 500 .. 99990000 (0.05 .. 9999 BPM), a step is at least one tick,
// an empty range writes nothing and no span of zero length is divided by.
//
// User-interface thread; the preview grows through `ins` under the edit
// lock.
#pragma once

#include <cstdint>
#include <vector>

#include "song/song_block.h"

namespace orvandel {

inline constexpr int32_t kTempoPreviewItem = 76;  // in the GlobalObjectList
inline constexpr int32_t kMinTempoValue = 500;
inline constexpr int32_t kMaxTempoValue = 99990000;

enum TempoOperationKind : uint8_t {
  kTempoCurve = 0,
  kTempoConstant = 1,
  kTempoScale = 2,
  kTempoStretch = 3,
  kTempoThin = 4,
  kTempoRandomize = 5,
};

// Flags.
inline constexpr uint8_t kTempoAxisRealTime = 0x01;   // the graph's axis is real time
inline constexpr uint8_t kTempoContinue = 0x02;       // "Continue with new tempo": no closing event restores the old tempo

// The settings of one operation (memory only, zero-filled when made).
struct TempoOperation {
  uint8_t operation = 0;          // +0: TempoOperationKind
  uint8_t density = 0;            // +1: step = 0xF0000 >> density
  uint8_t flags = 0;              // +2
  uint32_t randomizeAmount = 0;   // +4: TempoValue units
  int32_t startPosition = 0;      // +8
  int32_t endPosition = 0;        // +12
  uint32_t startTime = 0;         // +16: FrameTime
  uint32_t endTime = 0;           // +20
  int32_t startTempo = 0;         // +24
  int32_t endTempo = 0;           // +28
  uint8_t fieldState[8] = {};     // +32: used by the window's fields
  int32_t affectedEnd = 0;        // +40: "New End Position" after stretching, else the end
  uint32_t affectedEndTime = 0;   // +44: "New End Time"
  int32_t scale = 0;              // +48: millionths, 0 unchanged, 1,000,000 doubles
  int32_t curvature = 0;          // +52: -10000 .. 10000, 0 straight; curve type 2: the width
  uint8_t curveType = 0;          // +56: 0, 1 or 2
  uint32_t owner = 0;             // +64: the song that owns the preview list
};

// The step of a density: a 4/4 bar halved density times, at least a tick.
int32_t TempoStep(int density);

// The FrameTime length of a position span at a constant tempo
// (MulDiv(span, fps x 50000, tempo) >> 8; tempo 0 counts as 1), and back:
// the average tempo of a span lasting `frames` (the tempo in force when the
// span or the time is empty).
int32_t TempoSpanFrames(int32_t span, int32_t tempo);
int32_t AverageTempo(int32_t span, int64_t frames, int32_t fallback);

// Builds the preview for the current song: the older preview goes, an
// empty item 76 is made and owned by the song, the operation writes into
// it, and the real-time slots of its events are recomputed.  Sets the
// affected range's end (+40, +44) first.
void RunTempoOperation(TempoOperation& op);
// "Do It": the song's tempo events from the start up to 30 ticks after the
// affected range are replaced by the preview's.
void ApplyTempoOperation(TempoOperation& op);
// "Cancel": the preview goes (when the current song owns it) and the front
// window closes.
void CancelTempoOperation(TempoOperation& op);
// Drops the preview when the current song owns it, and forgets the owner.
void DropTempoPreview(TempoOperation& op);
// "Undo": takes back the last applied operation when the last undo step
// concerned the tempo list.
void UndoTempoOperation();

// Thins the song's tempo list over a range at a density (the list becomes
// the preview's events).
void ThinOutTempoChanges(int density, int32_t start, int32_t end);
// After a tempo recording: asks for the resolution (Constant, Normal, High:
// density 0, 2, 4) and thins the whole list.
void ThinOutAfterTempoRecording();

// The preview's events (its first cell), 0 when there is none.
Ptr32 TempoPreviewEvents();

// The write point of a growing preview: where the next tempo event goes
// (as an offset from the preview's header) and the spare bytes in front
// of the end marker.
struct TempoWriter {
  uint32_t offset = 0;
  int32_t room = 0;
  bool full = false;  // memory ran out: nothing more is written
};
// Writes one tempo event at the write point, first making room for 200
// more (3600 bytes) when 18 bytes or fewer are left; when that fails the
// operation ends (full).  The tempo is held in range.
bool AppendTempoEvent(TempoWriter& writer, int32_t position, uint32_t time, int32_t tempo);
// Removes the spare room at the end.
void TrimTempoRoom(TempoWriter& writer);

// The scale of the preview graph: tempo bounds in BPM (multiples of 20)
// and the horizontal units per pixel.
struct TempoGraphScale {
  int32_t bottomBpm = 0;
  int32_t topBpm = 0;
  int32_t unitsPerPixel = 1;
  int32_t axisStart = 0;  // first unit shown
};
TempoGraphScale ComputeTempoGraphScale(const TempoOperation& op, int32_t lowestTempo, int32_t highestTempo,
                                       int32_t width, int32_t labelWidth);

// The tempo range each pixel column of the graph shows (the lowest and
// highest tempo in force over the column's units), for a tempo list.
struct TempoGraphColumn {
  int32_t lowest = 0;
  int32_t highest = 0;
};
std::vector<TempoGraphColumn> TempoGraphColumns(Ptr32 events, const TempoOperation& op, const TempoGraphScale& scale,
                                                int32_t columns);

// The window's logic: every change of a field runs the operation again so
// that the preview (and the graph) shows the current settings; "Do It"
// runs it once more and applies it.
void TempoFieldChanged(TempoOperation& op);
void TempoDoIt(TempoOperation& op);

}  // namespace orvandel
