/*
 * Computes tempo changes into a preview sequence and, on request, merges that preview into the
 * song's tempo list. RunTempoOperation rebuilds the preview from nothing: it settles the affected
 * range, lets one generator append events through a TempoWriter, trims the unused room and has the
 * sync reference check compute the times. ApplyTempoOperation and ThinOutTempoChanges then select
 * the old events, merge the preview, and delete the selection only if the merge worked. The graph
 * functions at the end turn a list of events into a scale and pixel columns for drawing.
 */
#include "song/tempo_operations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/kernel/arith.h"
#include "host/kernel/clock.h"
#include "platform/alerts.h"
#include "platform/front_window_close.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/engine_hooks.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/quiet_song_edit.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/tempo_map.h"
#include "song/tempo_operation_services.h"
#include "song/time_conversion.h"

namespace orvandel {

namespace {

constexpr int32_t kTempoEventBytes = 3 * static_cast<int32_t>(kEventCellSize);  // 18
constexpr int32_t kTempoRoomChunk = 200 * kTempoEventBytes;                    // 3600
// Scales are millionths added to 1: a scale of 250,000 gives (250,000 + 1,000,000) / 1,000,000, or
// 1.25 times the value.
constexpr int32_t kTempoMillion = 1'000'000;
constexpr int32_t kTempoApplyTail = 7680;  // 30 ticks after the affected range
constexpr int64_t kTempoPositionLimit = 0x7F000000;

// The tempo the song has from the end of a range on.  "Do It" removes the
// song's events up to 30 ticks after the end, so a closing event that
// restores the old tempo carries the last of those (one exactly at the end
// included); the tempo in force just before the end would replace a change
// standing there.
int32_t TempoFromEnd(int32_t end) {
  // The lookup finds events below the position asked for, not at it. One more tick (256) brings in
  // an event standing exactly 30 ticks after the end, which ApplyTempoOperation removes as well.
  int64_t after = int64_t{end} + kTempoApplyTail + 256;
  return TempoAtPosition(static_cast<int32_t>(std::min<int64_t>(after, kTempoPositionLimit)));
}

int32_t HoldTempoValue(int64_t tempo) { return static_cast<int32_t>(std::clamp<int64_t>(tempo, kMinTempoValue, kMaxTempoValue)); }

// MulDiv in 64 bits, rounded half away from zero like the platform's.
int64_t TempoMulDiv(int64_t a, int64_t b, int64_t c) { return host::MulDiv64(a, b, c); }

Ptr32 TempoPreviewHeader() { return GetItem(kGlobalObjectList, kTempoPreviewItem); }

bool TempoPreviewExists() { return CurSeqEmpty(kGlobalObjectList, kTempoPreviewItem) <= kSlotEmpty; }

void DeleteTempoPreview() {
  if (TempoPreviewExists()) seqdelete(kGlobalObjectList, kTempoPreviewItem);
}

// The tempo events of the song's tempo list, as values (the list may move
// while the preview grows).
std::vector<TempoEvent> SongTempoEventValues() {
  std::vector<TempoEvent> out;
  Ptr32 list = ItemEventList(kTempoList, 0);
  if (!list) return out;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) continue;
    TempoEvent e;
    // This address may be out of date once the preview has grown, so the generators work from the
    // other fields.
    e.cell = c;
    e.position = PositionOfWord(CellWord(c));
    e.frameTime = static_cast<int32_t>(CellWord(c + kEventCellSize) & 0x7FFFFFFFu);
    e.tempo = static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu);
    out.push_back(e);
  }
  return out;
}

// ---- Tempo curve ----

struct TempoCurvePoint {
  int64_t x;
  int64_t y;
};

// Builds a curve as a row of points and answers the tempo between them. Start has to come first,
// because each segment begins at the last point. A segment is two quadratic arcs that meet in a
// middle point. Points beyond the capacity are dropped, and At then answers the last kept tempo
// for the rest, so the capacity has to be estimated generously.
class TempoCurveBuilder {
 public:
  TempoCurveBuilder(int64_t step, size_t capacity) : step_(step), capacity_(capacity) { points_.reserve(capacity); }
  void Start(TempoCurvePoint p) { Add(p); }
  // A segment from the last point to (x1, y1) with a curvature.
  void Segment(int64_t x1, int64_t y1, int64_t k) {
    if (points_.empty()) return;
    TempoCurvePoint p0 = points_.back();
    int64_t x0 = p0.x, y0 = p0.y;
    int64_t n = 10000 - k;
    int64_t dx = TempoMulDiv(x1 - x0, n, 20000);
    int64_t dy = TempoMulDiv(y0 - y1, n, 20000);
    // The curvature moves the middle point m. From (0, 100) to (100, 200), k = 0 puts it at (50,
    // 150) on the straight line. With k = 5000, n is 5000 and m is (25, 175), so most of the
    // change comes early; with k = -5000, m is (75, 125) and the change comes late.
    TempoCurvePoint m{x0 + dx, y1 + dy};
    if (k >= 0) {
      int64_t k1 = k + 10000;
      // The two controls lie at equal and opposite offsets from m, so the arcs meet there without
      // a corner. In the example with k = 5000, w is 19 and h is -19, which gives the controls (6,
      // 156) and (44, 194).
      int64_t w = TempoMulDiv(dx, k1, 20000);
      int64_t h = TempoMulDiv(dy, k1, 20000);
      Arc({m.x - w, m.y + h}, m);
      Arc({m.x + w, m.y - h}, {x1, y1});
    } else {
      // A negative curvature takes its offsets from the short sides around m, which turns the
      // positive curve half round. For k = -5000 the controls are (56, 106) and (94, 144), the
      // reflections of (44, 194) and (6, 156) through the centre (50, 150).
      int64_t cx = TempoMulDiv(m.x - x1, n, 20000);
      int64_t cy = TempoMulDiv(m.y - y0, n, 20000);
      Arc({m.x + cx, m.y - cy}, m);
      Arc({m.x - cx, m.y + cy}, {x1, y1});
    }
  }
  const std::vector<TempoCurvePoint>& points() const { return points_; }

  // The tempo at x, linear between the points around it: between the first
  // point at or after x and the one before it.  The curve is sampled from
  // left to right, so the walk goes on from where the last one stopped: no
  // point before it lies at or after a later x.
  int64_t At(int64_t x) {
    if (points_.empty()) return 0;
    if (x <= points_.front().x) return points_.front().y;
    // An x to the left of the last one starts the walk again at the first pair of points;
    // otherwise earlier pairs would be missed.
    if (x < lastX_) from_ = 1;
    lastX_ = x;
    for (size_t i = from_; i < points_.size(); ++i) {
      const TempoCurvePoint& a = points_[i - 1];
      const TempoCurvePoint& b = points_[i];
      if (x <= b.x) {
        from_ = i;
        if (b.x == a.x) return b.y;
        return a.y + TempoMulDiv(x - a.x, b.y - a.y, b.x - a.x);
      }
    }
    from_ = points_.size();
    return points_.back().y;
  }

 private:
  void Add(TempoCurvePoint p) {
    if (points_.size() < capacity_) points_.push_back(p);
  }
  // A quadratic arc from the last point with a control to an end, split at
  // its middle while the end lies a step or more after the start.
  void Arc(TempoCurvePoint c, TempoCurvePoint e) { Split(points_.empty() ? e : points_.back(), c, e, 0); }
  void Split(TempoCurvePoint p, TempoCurvePoint c, TempoCurvePoint e, int depth) {
    // The depth limit ends the recursion even when the pieces do not become narrower than a step.
    if (e.x - p.x >= step_ && depth < 40) {
      // This is the curve's point at half its parameter. The midpoints from c to either end are
      // the controls of the two halves, so splitting does not change the shape. Only ends are
      // added, because each piece's start is already in the list.
      TempoCurvePoint mid{p.x / 4 + c.x / 2 + e.x / 4, p.y / 4 + c.y / 2 + e.y / 4};
      Split(p, {(p.x + c.x) / 2, (p.y + c.y) / 2}, mid, depth + 1);
      Split(mid, {(c.x + e.x) / 2, (c.y + e.y) / 2}, e, depth + 1);
      return;
    }
    Add(e);
  }

  int64_t step_;
  size_t capacity_;
  std::vector<TempoCurvePoint> points_;
  // Where At's walk goes on from, and the x it last answered.
  size_t from_ = 1;
  int64_t lastX_ = INT64_MIN;
};

void CreateTempoCurve(const TempoOperation& op, TempoWriter& w) {
  const int64_t step = TempoStep(op.density);
  const int64_t start = op.startPosition;
  const int64_t end = op.endPosition;
  const int64_t t0 = op.startTempo;
  const int64_t t1 = op.endTempo;
  // Allows two points per step and eight more: a range of four steps gets 16. The step is at least
  // 256, so the division is defined, and RunTempoOperation calls the generators only when the end
  // lies after the start.
  size_t capacity = static_cast<size_t>((end - start) / step * 2 + 8);
  TempoCurveBuilder curve(step, capacity);
  curve.Start({start, t0});
  const int64_t k = op.curvature;
  switch (op.curveType) {
    // The two halves meet at the mean tempo and bend opposite ways. A positive curvature puts the
    // change at both ends with a flat middle; a negative one makes the middle steepest.
    case 1: {
      int64_t mx = (start + end) / 2;
      curve.Segment(mx, (t0 + t1) / 2, k);
      curve.Segment(end, t1, -k);
      break;
    }
    // The tempo reaches t1 in the middle of the range and is back at t0 at its end. The curvature
    // sets the width of the peak: for a range from 0 to 12000 and a curvature of 3000, g is 6000
    // and h is 1500, so the mean tempo lies at 4500 and 7500.
    case 2: {
      int64_t g = (start + end) / 2;
      int64_t h = TempoMulDiv(g - start, op.curvature, 12000);
      int64_t m = (t0 + t1) / 2;
      curve.Segment(g - h, m, -5000);
      curve.Segment(g, t1, 5000);
      curve.Segment(g + h, m, -5000);
      curve.Segment(end, t0, 5000);
      break;
    }
    default:
      curve.Segment(end, t1, k);
      break;
  }
  // An event's tempo holds until the next event, so each step takes the curve's value at its
  // middle. The end may cut the last step short; a sample past the last point gets that point's
  // tempo.
  for (int64_t f = start; f < end && !w.full; f += step) {
    AppendTempoEvent(w, static_cast<int32_t>(f), 0, HoldTempoValue(curve.At(f + step / 2)));
  }
  // With kTempoContinue the curve's final tempo stays in force after the range, which for type 2
  // is the start tempo. Otherwise the closing event returns to the song's own tempo.
  int32_t closing = (op.flags & kTempoContinue) ? static_cast<int32_t>(op.curveType == 2 ? t0 : t1)
                                                : TempoFromEnd(op.endPosition);
  AppendTempoEvent(w, op.endPosition, op.endTime, closing);
}

void CreateConstantTempo(const TempoOperation& op, TempoWriter& w) {
  AppendTempoEvent(w, op.startPosition, op.startTime, op.startTempo);
  if (!(op.flags & kTempoContinue)) AppendTempoEvent(w, op.endPosition, op.endTime, TempoFromEnd(op.endPosition));
}

int64_t ScaledTempo(int64_t tempo, int32_t scale) { return TempoMulDiv(tempo, int64_t{scale} + kTempoMillion, kTempoMillion); }

void ScaleTempoChanges(const TempoOperation& op, TempoWriter& w) {
  std::vector<TempoEvent> events = SongTempoEventValues();
  auto first = std::find_if(events.begin(), events.end(), [&](const TempoEvent& e) {
    return e.position >= op.startPosition && e.position < op.endPosition;
  });
  // Without an event exactly at the start, the stretch up to the first event inside the range
  // would keep its old tempo. The tempo in force there is therefore scaled and written as an event
  // of its own.
  if (first == events.end() || first->position > op.startPosition) {
    AppendTempoEvent(w, op.startPosition, op.startTime, HoldTempoValue(ScaledTempo(TempoAtPosition(op.startPosition), op.scale)));
  }
  for (const TempoEvent& e : events) {
    if (e.position < op.startPosition || e.position >= op.endPosition) continue;
    AppendTempoEvent(w, e.position, static_cast<uint32_t>(e.frameTime), HoldTempoValue(ScaledTempo(e.tempo, op.scale)));
  }
  AppendTempoEvent(w, op.endPosition, op.endTime, TempoFromEnd(op.endPosition));
}

void StretchTempoCurve(const TempoOperation& op, TempoWriter& w) {
  std::vector<TempoEvent> events = SongTempoEventValues();
  bool atEnd = false;
  for (const TempoEvent& e : events) {
    if (e.position == op.endPosition) atEnd = true;
    if (e.position < op.startPosition || e.position >= op.endPosition) continue;
    // Distances grow from the start, which stays in place: with a start of 2560 and a scale of
    // 500,000, an event at 7680 moves to 7680 + 5120 x 0.5 = 10240. Events pushed past the
    // position limit are left out.
    int64_t moved = e.position + TempoMulDiv(int64_t{e.position} - op.startPosition, op.scale, kTempoMillion);
    if (moved >= kTempoPositionLimit || moved < 0) continue;
    AppendTempoEvent(w, static_cast<int32_t>(moved), static_cast<uint32_t>(e.frameTime), e.tempo);
  }
  if (!atEnd) AppendTempoEvent(w, op.affectedEnd, op.affectedEndTime, TempoAtPosition(op.endPosition));
}

void ThinTempoChanges(const TempoOperation& op, TempoWriter& w) {
  const int64_t step = TempoStep(op.density);
  std::vector<TempoEvent> events = SongTempoEventValues();
  std::vector<TempoEvent> range;
  for (const TempoEvent& e : events) {
    if (e.position >= op.startPosition && e.position < op.endPosition) range.push_back(e);
  }
  if (range.empty()) return;
  int64_t e = range.front().position;
  int64_t d = range.front().frameTime;
  int32_t keptTempo = range.front().tempo;
  // An event less than a step after the last kept one is absorbed. With a step of 960 ticks and
  // events at ticks 0, 480, 960 and 1200, the one at 480 goes; the event at 0 gets the average
  // tempo up to 960, and the one at 960 the average up to 1200. Averaging over real time keeps the
  // kept events at their old times. keptTempo serves where the times do not advance.
  for (size_t i = 1; i < range.size(); ++i) {
    const TempoEvent& c = range[i];
    if (c.position - e < step) continue;
    AppendTempoEvent(w, static_cast<int32_t>(e), static_cast<uint32_t>(d),
                     AverageTempo(static_cast<int32_t>(c.position - e), c.frameTime - d, keptTempo));
    e = c.position;
    d = c.frameTime;
    keptTempo = c.tempo;
  }
  const TempoEvent& last = range.back();
  if (last.position > e) {
    AppendTempoEvent(w, static_cast<int32_t>(e), static_cast<uint32_t>(d),
                     AverageTempo(static_cast<int32_t>(last.position - e), last.frameTime - d, keptTempo));
  }
  // Nothing in the range follows the last event to average with, so it keeps its own tempo.
  AppendTempoEvent(w, last.position, static_cast<uint32_t>(last.frameTime), last.tempo);
}

void RandomizeTempo(const TempoOperation& op, TempoWriter& w) {
  host::srand(host::GetTickCount());
  const int64_t step = TempoStep(op.density);
  int32_t startTempo = op.startTempo > 0 ? op.startTempo : TempoAtPosition(op.startPosition);
  int64_t n = TempoSpanFrames(static_cast<int32_t>(step), startTempo);
  // The amount is in tempo units: 120,000 at a start tempo of 1,200,000 makes r a tenth of the
  // real time that a step takes at that tempo.
  int64_t r = TempoMulDiv(n, op.randomizeAmount, startTempo);
  // The boundaries and their times: the start keeps its time, every inner
  // boundary moves by up to about r/2 either way, the end keeps its time.
  std::vector<int64_t> positions{op.startPosition};
  std::vector<int64_t> times{op.startTime};
  for (int64_t e = op.startPosition + step; e < op.endPosition; e += step) {
    positions.push_back(e);
    times.push_back(int64_t{PositionToTime(static_cast<int32_t>(e))} + TempoMulDiv(r, host::rand() - 16383, 32768));
  }
  positions.push_back(op.endPosition);
  times.push_back(op.endTime);
  // Each tempo follows from the times of its two boundaries. Since these differences add up to the
  // end time less the start time, the range keeps its length, apart from rounding and the tempo
  // limits.
  for (size_t i = 0; i + 1 < positions.size() && !w.full; ++i) {
    int32_t fallback = TempoAtPosition(static_cast<int32_t>(positions[i]));
    int32_t tempo = AverageTempo(static_cast<int32_t>(positions[i + 1] - positions[i]), times[i + 1] - times[i], fallback);
    AppendTempoEvent(w, static_cast<int32_t>(positions[i]), static_cast<uint32_t>(std::max<int64_t>(0, times[i])), tempo);
  }
  AppendTempoEvent(w, op.endPosition, op.endTime, TempoFromEnd(op.endPosition));
}

}  // namespace

// Each density level halves the step, beginning with 0xF0000 or 3840 ticks: 2 gives 960 ticks and
// 4 gives 240. One tick is the least, so loops that advance by the step come to an end. Large
// densities skip the shift, which is undefined from the width of the type on.
int32_t TempoStep(int density) {
  if (density < 0) density = 0;
  int32_t step = density >= 31 ? 0 : 0xF0000 >> density;
  return std::max<int32_t>(step, 256);
}

// Gives ticks x K / tempo. The span still holds ticks times 256, and the shift takes that factor
// out after the division. A tempo of 0 counts as 1 to keep the division defined.
int32_t TempoSpanFrames(int32_t span, int32_t tempo) {
  if (tempo == 0) tempo = 1;
  int64_t frames = TempoMulDiv(span, SongSmpteFormat(CurrentSong()).fps50000, tempo) >> 8;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
}

// The inverse of TempoSpanFrames: K x ticks / real time, with the 256 cancelling the scale of the
// span. Without a span or elapsed time there is no average, so the fallback is used.
int32_t AverageTempo(int32_t span, int64_t frames, int32_t fallback) {
  if (span <= 0 || frames <= 0) return HoldTempoValue(fallback);
  return HoldTempoValue(TempoMulDiv(span, SongSmpteFormat(CurrentSong()).fps50000, frames * 256));
}

Ptr32 TempoPreviewEvents() { return TempoPreviewExists() ? ItemEventList(kGlobalObjectList, kTempoPreviewItem) : 0; }

// Once writer.full is set it stays set, and later calls answer false without writing; events
// already appended remain in the preview.
bool AppendTempoEvent(TempoWriter& writer, int32_t position, uint32_t time, int32_t tempo) {
  if (writer.full) return false;
  Ptr32 header = TempoPreviewHeader();
  if (!header || header == NullObjectOf(CurrentSong())) {
    writer.full = true;
    return false;
  }
  // Room is added for 200 events at a time, so most appends need no insertion. It also grows when
  // exactly one event would still fit, so some room is left after every write.
  if (writer.room <= kTempoEventBytes) {
    dirty();
    int result = ins(header + writer.offset, kTempoRoomChunk);
    EndSongEdit();
    if (result != 0) {
      writer.full = true;
      TrimTempoRoom(writer);
      return false;
    }
    writer.room += kTempoRoomChunk;
    // The insertion may have moved the preview, so its address is fetched again; the writer's
    // offset counts from the header and stays valid.
    header = TempoPreviewHeader();
  }
  position = static_cast<int32_t>(std::clamp<int64_t>(position, kMinShiftedPosition, kMaxEventPosition));
  MakeTempoEvent(header + writer.offset, position, time & 0x7FFFFFFFu, HoldTempoValue(tempo), 2);
  writer.offset += kTempoEventBytes;
  writer.room -= kTempoEventBytes;
  return true;
}

// Removes the reserved room behind the last written event by inserting a negative count. This has
// to happen before the preview is walked as a list, because the room holds no events. If the
// removal fails, the room stays recorded.
void TrimTempoRoom(TempoWriter& writer) {
  if (writer.room <= 0) return;
  Ptr32 header = TempoPreviewHeader();
  if (!header) return;
  dirty();
  if (ins(header + writer.offset, -writer.room) == 0) writer.room = 0;
  EndSongEdit();
}

void RunTempoOperation(TempoOperation& op) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The affected range: stretching moves its end.
  op.affectedEnd = op.endPosition;
  if (op.operation == kTempoStretch) {
    int64_t end = op.endPosition + TempoMulDiv(int64_t{op.endPosition} - op.startPosition, op.scale, kTempoMillion);
    op.affectedEnd = static_cast<int32_t>(std::clamp<int64_t>(end, kMinShiftedPosition, kMaxEventPosition));
    op.affectedEndTime = static_cast<uint32_t>(std::max<int64_t>(
        0, int64_t{op.endTime} + TempoMulDiv(int64_t{op.endTime} - op.startTime, op.scale, kTempoMillion)));
  } else {
    op.affectedEndTime = op.endTime;
  }
  // The old preview goes first, so an empty range or an unknown operation leaves an empty preview
  // and not the last result.
  DeleteTempoPreview();
  if (!GetOrCreateObject(kGlobalObjectList, kTempoPreviewItem, 0)) return;
  op.owner = song;
  Ptr32 header = TempoPreviewHeader();
  Ptr32 list = ItemEventList(kGlobalObjectList, kTempoPreviewItem);
  if (!header || !list) return;
  TempoWriter writer;
  // Events are written in front of the list's end marker, which the inserted room pushes back.
  writer.offset = static_cast<uint32_t>(ListEndMarker(ListSpan(list)) - header);
  if (op.endPosition > op.startPosition) {
    switch (op.operation) {
      case kTempoCurve: CreateTempoCurve(op, writer); break;
      case kTempoConstant: CreateConstantTempo(op, writer); break;
      case kTempoScale: ScaleTempoChanges(op, writer); break;
      case kTempoStretch: StretchTempoCurve(op, writer); break;
      case kTempoThin: ThinTempoChanges(op, writer); break;
      case kTempoRandomize: RandomizeTempo(op, writer); break;
      default: break;
    }
  }
  TrimTempoRoom(writer);
  // Recomputes each real time after the first event from the event before it, so only the first
  // appended time has to be right.
  CheckSyncReference(kGlobalObjectList, kTempoPreviewItem, 0);
}

void ApplyTempoOperation(TempoOperation& op) {
  if (!TempoPreviewEvents()) return;
  SaveTempoUndo();
  // The old tempo events from the start up to 30 ticks after the affected
  // range are marked, the preview is merged in, and the marked ones go once
  // the merge worked (without room the list stays as it was).
  Ptr32 list = ItemEventList(kTempoList, 0);
  if (!list) return;
  int64_t last = int64_t{op.affectedEnd} + kTempoApplyTail;
  {
    // The engine reads the tempo cells while it plays: their selection
    // changes inside the edit lock.
    QuietSongEdit edit;
    DeselectAll(list);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      int32_t position = PositionOfWord(CellWord(c));
      if (IsTempoEventCell(c) && position >= op.startPosition && position <= last) SetCellSelected(c, true);
    }
  }
  // Any answer but 0 means the merge failed: the old events are deselected and stay. The list is
  // looked up again because the merge may have moved it.
  if (CopyEvents(0, kGlobalObjectList, kTempoPreviewItem, kTempoList, 0, kCopyMerged | kCopyAllowEmpty) != 0) {
    QuietSongEdit edit;
    if (Ptr32 kept = ItemEventList(kTempoList, 0)) DeselectAll(kept);
    return;
  }
  // This relies on the merged events arriving unselected, so that only the old ones are removed.
  DeleteSelectedEvents(kTempoList, 0, 0);
  {
    QuietSongEdit edit;
    if (Ptr32 merged = ItemEventList(kTempoList, 0)) DeselectAll(merged);
  }
  CheckSyncReference(kTempoList, 0, 0);
  PostCurWindowNotice(CN_SEQUENCE_CONTENT, 0);
  PostSongNotice(CN_TEMPO);
  SongBlockRef(CurrentSong()).Display().SetPosition(0);
  // Set after the direct check, so that CheckTempoList still runs once more, restores the order
  // and refreshes the engine's tables.
  MarkTempoChanged();
}

void DropTempoPreview(TempoOperation& op) {
  // The preview is deleted only while the song noted by RunTempoOperation is still current. The
  // owner is cleared either way, so a second call does nothing.
  if (op.owner && op.owner == CurrentSong()) DeleteTempoPreview();
  op.owner = 0;
}

void CancelTempoOperation(TempoOperation& op) {
  DropTempoPreview(op);
  CloseFrontWindow();
}

void UndoTempoOperation() {
  if (LastUndoConcernsTempoList()) RunTempoUndo();
}

// Works through the same preview item as the other operations, so a preview that already exists is
// replaced and then deleted.
void ThinOutTempoChanges(int density, int32_t start, int32_t end) {
  TempoOperation op;
  op.operation = kTempoThin;
  op.density = static_cast<uint8_t>(std::clamp(density, 0, 255));
  op.startPosition = start;
  op.endPosition = end;
  RunTempoOperation(op);
  if (!TempoPreviewEvents()) return;
  // The tempo list becomes the preview's events.  The old events are
  // marked first and removed only once the merge worked, so running out of
  // memory leaves the list as it was.
  Ptr32 list = ItemEventList(kTempoList, 0);
  if (list) {
    {
      QuietSongEdit edit;  // the engine reads the cells it selects
      SelectAll(list);
    }
    if (CopyEvents(0, kGlobalObjectList, kTempoPreviewItem, kTempoList, 0, kCopyMerged | kCopyAllowEmpty) == 0) {
      DeleteSelectedEvents(kTempoList, 0, 0);
    } else if (Ptr32 kept = ItemEventList(kTempoList, 0)) {
      QuietSongEdit edit;
      DeselectAll(kept);
    }
  }
  DeleteTempoPreview();
  MarkTempoChanged();
}

void ThinOutAfterTempoRecording() {
  int button = Alert(2, "[1][Tempo Recording|Which tempo resolution?][Constant|Normal|High]");
  // Constant, Normal and High become steps of 3840, 960 and 240 ticks; any answer but 1 or 3
  // counts as Normal.
  int density = button == 1 ? 0 : button == 3 ? 4 : 2;
  ThinOutTempoChanges(density, 0, 0x7F000000);
}

TempoGraphScale ComputeTempoGraphScale(const TempoOperation& op, int32_t lowestTempo, int32_t highestTempo,
                                       int32_t width, int32_t labelWidth) {
  TempoGraphScale g;
  // The axis covers at least 60 to 180 BPM: 80 - 10 = 70 goes down to 60, and 160 + 30 = 190 down
  // to 180. Tempos above 1000 BPM do not raise the top further.
  int64_t low = std::min<int64_t>(80, lowestTempo / 10000);
  int64_t high = std::max<int64_t>(160, highestTempo / 10000);
  high = std::min<int64_t>(high, 1000);
  // Rounds down for negative values as well: -10 gives -20, which the bottom then lifts to 0.
  auto floor20 = [](int64_t v) { return static_cast<int32_t>((v >= 0 ? v : v - 19) / 20 * 20); };
  g.topBpm = floor20(high + 30);
  g.bottomBpm = std::max(0, floor20(low - 10));
  bool realTime = (op.flags & kTempoAxisRealTime) != 0;
  int64_t from = realTime ? int64_t{op.startTime} : op.startPosition;
  int64_t to = realTime ? int64_t{std::max(op.endTime, op.affectedEndTime)}
                        : std::max<int64_t>(op.endPosition, op.affectedEnd);
  int64_t span = std::max<int64_t>(0, to - from);
  // The axis leaves a sixteenth of the span free on either side. A span of 16000 from 32000 starts
  // the axis at 31000 and shows 18000 units, or 30 per pixel over 600 pixels.
  g.axisStart = static_cast<int32_t>(std::max<int64_t>(0, from - span / 16));
  int64_t pixels = std::max<int64_t>(1, int64_t{width} - 5 * int64_t{labelWidth} - 30);
  g.unitsPerPixel = static_cast<int32_t>(std::clamp<int64_t>((span + span / 8) / pixels, 1, INT32_MAX));
  return g;
}

std::vector<TempoGraphColumn> TempoGraphColumns(Ptr32 events, const TempoOperation& op, const TempoGraphScale& scale,
                                                int32_t columns) {
  std::vector<TempoGraphColumn> out(static_cast<size_t>(std::max(0, columns)));
  if (out.empty()) return out;
  bool realTime = (op.flags & kTempoAxisRealTime) != 0;
  // The list's tempo events as (unit, tempo), in order.
  std::vector<std::pair<int64_t, int32_t>> points;
  if (events) {
    CellSpan span = ListSpan(events);
    for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsTempoEventCell(c)) continue;
      int64_t unit = realTime ? int64_t{CellWord(c + kEventCellSize) & 0x7FFFFFFFu} : PositionOfWord(CellWord(c));
      points.emplace_back(unit, static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu));
    }
  }
  // The song's tempo holds until the first event of the list.
  int32_t inForce = SongHeaderRef(CurrentSong()).Tempo();
  size_t next = 0;
  const int64_t perPixel = std::max(1, scale.unitsPerPixel);
  for (size_t x = 0; x < out.size(); ++x) {
    int64_t from = int64_t{scale.axisStart} + static_cast<int64_t>(x) * perPixel;
    int64_t to = from + perPixel;
    while (next < points.size() && points[next].first <= from) inForce = points[next++].second;
    // A column starts with the tempo in force at its left edge and widens to the events inside it,
    // so a short change within one pixel still shows. At 1,200,000 with an event of 900,000
    // inside, it spans both, and the next column starts at 900,000. The index only moves forward,
    // so the points must be in ascending order.
    TempoGraphColumn column{inForce, inForce};
    while (next < points.size() && points[next].first < to) {
      inForce = points[next++].second;
      column.lowest = std::min(column.lowest, inForce);
      column.highest = std::max(column.highest, inForce);
    }
    out[x] = column;
  }
  return out;
}

void TempoFieldChanged(TempoOperation& op) { RunTempoOperation(op); }

void TempoDoIt(TempoOperation& op) {
  // Computing again applies the fields as they stand now, even if the preview was dropped or built
  // from other values.
  RunTempoOperation(op);
  ApplyTempoOperation(op);
}

}  // namespace orvandel
