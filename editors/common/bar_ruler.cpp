/*
 * Lays out a time ruler bar by bar and hands each line, tick and text to a sink, which here paints
 * them. The walk finds the signature and bar in force at the left limit, then steps from bar to
 * bar, converting clocks to pixels and reading the signature again at each change. A staff's ruler
 * swaps numbers and signatures for optional grid ticks, which come from the repeated note
 * positions of a groove. Drawing clears the box first and puts the font back afterwards.
 */
#include "editors/common/bar_ruler.h"

#include <algorithm>
#include <cstdio>

#include "editors/common/ruler_strip.h"
#include "editors/common/time_axis.h"
#include "forms/walk_context.h"
#include "host/kernel/arith.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "song/quantize.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

constexpr uint16_t kRulerScoreIndex = 8;
constexpr uint16_t kRulerScorePageView = 0x0800;
constexpr int kSmallFont = 100;
// A staff ruler shows its grid in a bar wider than this (display mode 0)
// or, in modes 1 and 2, wider than the second.
constexpr int kGridBarWidthMode0 = 16;
constexpr int kGridBarWidthOther = 67;
constexpr int kMostGridPositions = 200;
constexpr int32_t kGridRelativeFrom = 599 << 8;

// A window in this view gets no marks from the walk, though DrawBarRuler still clears its box.
bool IsScorePageView(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return (w.Type() & kWindowTypeIndexMask) == kRulerScoreIndex && (w.ViewFlags() & kRulerScorePageView) != 0;
}

// The sequence whose signatures the ruler shows: the window's, else the
// root folder's.
int32_t RulerSequence(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if ((w.Type() & kWindowTypeOneSequence) && w.Sequence() >= 0) return w.Sequence();
  return kSignatureOfRoot;
}

// For bars 10 pixels wide, numbers 4, 8 and 12 pass; at 6 pixels 8 and 16 pass; at 3 pixels only
// multiples of 16 do.
bool OrdinaryBarNumbered(int number, int64_t w) {
  return w > 32 || (number % 4 == 0 && w > 8) || (number % 8 == 0 && w > 4) || number % 16 == 0;
}

class DrawingSink final : public RulerSink {
 public:
  void Mark(const RulerMark& m) override {
    char text[16];
    switch (m.kind) {
      case RulerMarkKind::BarLine:
      case RulerMarkKind::BeatTick:
      case RulerMarkKind::GridTick:
        if (m.length <= 0) return;
        if (m.marker) {
          PushTextRgb();
          SetTextColorRgb(kRulerMarkerColour);
        }
        // y is the bottom pixel of the line: with y 19 and length 3 it starts at 17.
        DrawVLine(m.x, m.y - m.length + 1, m.length);
        if (m.marker) PopTextRgb();
        return;
      case RulerMarkKind::BarNumber:
        std::snprintf(text, sizeof text, "%d", m.number);
        SetFontSize(numberFont);
        DrawTextAt(m.x, m.y, text);
        return;
      case RulerMarkKind::Numerator:
      case RulerMarkKind::Denominator:
        std::snprintf(text, sizeof text, "%d", m.number);
        SetFontSize(kSmallFont);
        DrawTextAt(m.x, m.y, text);
        return;
    }
  }
  // DrawBarRuler sets this from the ruler's height before the walk. Marks change the port's font
  // as they go, so the caller has to restore it.
  int numberFont = 2;
};

}  // namespace

// A length of 0 switches off that kind of beat or grid tick in the walk. In display mode 0 a staff
// ruler 16 high gets bar lines of 6, beats of 4 and grid ticks of 3.
RulerTicks RulerTickLengths(EditorWindowPtr window, int h, const StaffRuler* staff) {
  RulerTicks t;
  if (!staff) {
    t.numberedBar = h;
    t.bar = kRulerShortBarLine;
    t.beat = kRulerBeatTick;
    t.numberFont = h < 20 ? kSmallFont : h < 30 ? 1 : 2;
    return t;
  }
  EditorWindowRef w(window);
  switch (staff->displayMode) {
    case 0:
      t.bar = 3 * h / 8;
      t.beat = 2 * h / 8;
      t.grid = h / 8 + 1;
      break;
    case 1:
      t.bar = t.beat = t.grid = h;
      break;
    default:
      t.bar = h;
      // Beat ticks disappear from horizontal zoom step 15 up.
      t.beat = w.ZoomH() < 15 ? h : 0;
      t.grid = (w.ZoomH() <= 7 && (w.ViewByte(3) & kView3WhiteBackground)) ? h : 0;
      break;
  }
  t.numberedBar = t.bar;
  return t;
}

// Positions inside the walk are relative to the sequence; seqStart is added whenever one is turned
// into a pixel. Sums are 64-bit and checked against the end-of-list position before they are
// narrowed to 32 bits.
void WalkBarRuler(EditorWindowPtr window, const RulerBox& box, const StaffRuler* staff, RulerSink& sink) {
  if (!window || IsScorePageView(window)) return;
  const RulerTicks ticks = RulerTickLengths(window, box.h, staff);
  const int bottom = box.y + box.h - 1;
  const int left = box.clipLeft - kRulerLeftMargin;
  const int right = box.clipRight + kRulerRightMargin;
  const int32_t sequence = RulerSequence(window);
  const int64_t seqStart = WindowSeqStartOf(window);
  const bool mapped = static_cast<bool>(ScoreAxisOf(window).map);
  const FontMetrics small = FontMetricsOf(kSmallFont);

  // The first bar: the one in force at the left limit.
  ResetMapLookup();
  int64_t relative = int64_t{XToClock(window, left)} - seqStart;
  SignatureState st;
  GetSignatureState(static_cast<int32_t>(std::clamp<int64_t>(relative, kLeastPosition, kEndOfListPosition)),
                    sequence, st);
  // The floor of 256 keeps the division below valid and makes every bar move the walk forward.
  int64_t barLength = std::max<int32_t>(st.barLength, 256);
  // With a signature from 0, bars of 1024 and a left limit at 2500, two bars have elapsed: the
  // walk starts at 2048 with barIndex + 3 as its number. A limit before the signature's start
  // counts as none elapsed.
  int64_t elapsed = std::max<int64_t>(0, (relative - st.start) / barLength);
  int64_t bar = (st.start + barLength * elapsed) & ~int64_t{0xFF};
  int64_t number = st.barIndex + 1 + elapsed;
  // The signature is written only at the bar where it begins, not at a later bar that happens to
  // be the first one walked.
  bool firstOfSignature = elapsed == 0;
  int64_t nextChange = st.nextTimeChange;

  for (int step = 0; step < kRulerMostBars; ++step) {
    if (bar + seqStart >= kEndOfListPosition) break;
    int64_t end = bar + barLength;
    // A signature change inside a bar cuts it short, so the next bar starts exactly on the change.
    // A bar from 2048 to 3072 with a change at 2560 ends at 2560.
    if (nextChange != kNoChange && end > nextChange && nextChange > bar) end = nextChange;
    int64_t x0 = ClockToXWide(window, static_cast<int32_t>(bar + seqStart));
    if (x0 > right) break;
    int64_t x1 = ClockToXWide(window, static_cast<int32_t>(std::min<int64_t>(end + seqStart, kEndOfListPosition)));
    const int64_t w = x1 - x0;
    // Bars wholly left of the limit draw nothing but still advance the position and number below.
    if (x1 >= left) {
      const int x = static_cast<int>(x0);
      if (staff) {
        bool gridShown = staff->gridTicks && ticks.grid > 0 &&
                         (staff->displayMode == 0 ? w > kGridBarWidthMode0
                                                  : (w > kGridBarWidthOther && !(staff->staffFlags & kStaffRulerBackground)));
        if (gridShown)
          WalkQuantizeTicks(window, x, bottom, static_cast<int>(w), ticks.grid, *staff,
                            static_cast<int32_t>(bar + seqStart), box.clipRight, sink);
        sink.Mark({RulerMarkKind::BarLine, x, bottom, ticks.bar, 0, false});
      } else {
        int n = static_cast<int>(number);
        if (OrdinaryBarNumbered(n, w)) {
          sink.Mark({RulerMarkKind::BarLine, x, bottom, ticks.numberedBar, 0, false});
          sink.Mark({RulerMarkKind::BarNumber, x + 2, box.y, 0, n, false});
        } else {
          sink.Mark({RulerMarkKind::BarLine, x, bottom, ticks.bar, 0, false});
        }
        if (firstOfSignature) {
          // The signature stands two small characters left of its bar line, clear of the bar
          // number at x + 2.
          int sx = x - 2 * small.charWidth;
          sink.Mark({RulerMarkKind::Numerator, sx, box.y, 0, st.numerator, false});
          // The code is a power of two: 3 gives 8. It is capped at 6, so the largest denominator
          // is 64.
          sink.Mark({RulerMarkKind::Denominator, sx, box.y + small.lineHeight, 0, 1 << std::min<int>(st.code, 6),
                     false});
        }
      }
      if (w > 16 && ticks.beat > 0 && st.numerator > 1) {
        for (int i = 1; i < st.numerator; ++i) {
          int64_t bx;
          // On a mapped axis pixels do not grow evenly with time, so each beat is converted from
          // its own clock, and beats beyond a shortened bar are dropped. On a linear axis the
          // width is divided instead: 80 pixels in four gives ticks at 20, 40 and 60. Multiplying
          // first keeps rounding errors from adding up.
          if (mapped) {
            int64_t beat = bar + int64_t{st.beatLength} * i;
            if (beat >= end) break;
            bx = ClockToXWide(window, static_cast<int32_t>(beat + seqStart));
          } else {
            bx = x0 + w * i / st.numerator;
          }
          sink.Mark({RulerMarkKind::BeatTick, static_cast<int>(bx), bottom, ticks.beat, 0, false});
        }
      }
    }
    bar = end;
    ++number;
    firstOfSignature = false;
    // The number restarts from the new signature's own bar index instead of counting on, since a
    // shortened bar may have come before.
    if (nextChange != kNoChange && bar >= nextChange) {
      GetSignatureState(static_cast<int32_t>(bar), sequence, st);
      barLength = std::max<int32_t>(st.barLength, 256);
      firstOfSignature = true;
      number = st.barIndex + 1;
      // A change that does not lie beyond this bar is discarded, so the same one is not handled
      // again at the next bar.
      nextChange = st.nextTimeChange > bar ? st.nextTimeChange : kNoChange;
    }
  }
}

void DrawBarRuler(EditorWindowPtr window, int x, int y, const StaffRuler* staff) {
  WalkContext& walk = Walk();
  const int h = walk.h;
  const int w = walk.w;
  // Saved before the sink selects its own fonts. A negative index is not put back.
  const int savedFont = Port().fontSizeIndex;
  if (staff && (staff->staffFlags & kStaffRulerBackground))
    DrawRulerBackground(x, y, w, h);
  else
    EraseBox(x, y, w, h);
  RulerBox box{x, y, w, h, walk.clipLeft, walk.clipRight};
  DrawingSink sink;
  sink.numberFont = RulerTickLengths(window, h, staff).numberFont;
  WalkBarRuler(window, box, staff, sink);
  if (savedFont >= 0) SetFontSize(savedFont);
}

// Ticks are placed by clock, counted from the bar's start: the groove's note positions first, then
// the same positions one cycle later, and so on up to the right limit. Without a grid or any notes
// in it nothing is marked.
void WalkQuantizeTicks(EditorWindowPtr window, int x, int y, int w, int h, const StaffRuler& staff,
                       int32_t barClock, int clipRight, RulerSink& sink) {
  GridList buffer;
  const QuantizeRecord& record = GetQuantizeRecord(staff.quantize);
  const GridCell* grid = GrooveToPositions(record, buffer);
  if (!grid) return;
  // The note positions of one groove cycle (at most 24).
  int64_t positions[kMaxGridPoints];
  int count = 0;
  // The scan ends at the end marker, when the position array is full, or after four times its size
  // in cells, which bounds a list without a marker.
  for (int k = 0; count < kMaxGridPoints && k < 4 * kMaxGridPoints && grid[k].word != 0x7FFFFFFFu; ++k) {
    if (grid[k].word & 0x80000000u) continue;
    // Only cells with status 0x90 count; the mask below then strips the status byte and leaves the
    // position.
    if ((grid[k].word & 0xF0) != 0x90) continue;
    positions[count++] = grid[k].word & 0x7FFFFF00u;
  }
  if (count == 0) return;
  // Positions that start this far out are made relative to the first one, so the first tick falls
  // on the bar's start.
  if (positions[0] >= kGridRelativeFrom) {
    int64_t base = positions[0];
    for (int i = 0; i < count; ++i) positions[i] -= base;
  }
  const int64_t cycle = record.cycle > 0 ? int64_t{record.cycle} << 8 : 0;
  // Ticks stay clear of the next bar line: for x 100 and width 40 the limit is 138, so the last
  // possible tick is at 137.
  const int limit = std::min(x + w - 2, clipRight);
  const bool marker = staff.displayMode == 1 || staff.displayMode == 2;
  int64_t lastTick = 0;
  bool anyTick = false;
  for (int n = 0; n < kMostGridPositions; ++n) {
    int64_t repeat = n / count;
    // Without a cycle length a second round would land on the same clocks, so one round is all
    // there is.
    if (repeat > 0 && cycle == 0) break;
    // With 4 positions, n = 9 is the second position of the third round: two cycles plus
    // positions[1].
    int64_t clock = int64_t{barClock} + repeat * cycle + positions[n % count];
    if (clock >= kEndOfListPosition) break;
    int64_t px = ClockToXWide(window, static_cast<int32_t>(clock));
    if (px >= limit) break;
    // The distance is measured from the last tick drawn, not the last position tried. After a tick
    // at 50, one at 52 is left out and one at 53 is drawn.
    if (n == 0 || !anyTick || px > lastTick + 2) {
      sink.Mark({RulerMarkKind::GridTick, static_cast<int>(px), y, h, 0, marker});
      lastTick = px;
      anyTick = true;
    }
  }
}

// Takes the window and right limit from the current drawing state, so it belongs inside an item's
// drawing. y is the bottom edge of the ticks. Grid ticks set no font, so none is saved here.
void DrawQuantizeTicks(int x, int y, int w, int h, const StaffRuler& staff, int32_t barClock) {
  DrawingSink sink;
  WalkQuantizeTicks(CurrentEditorWindow(), x, y, w, h, staff, barClock, Walk().clipRight, sink);
}

}  // namespace orvandel
