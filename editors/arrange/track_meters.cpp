/*
 * Shows activity meters over the track list's number column, driven by one signed byte per row
 * kept in the window's state. Each pass turns monitor ring entries into bytes, and on a tick each
 * nonzero byte takes one step. A negative byte starts a bar or an icon and becomes a positive
 * countdown, which erases the bar column by column, waits, then brings the track number back and
 * returns to 0. The byte is all the memory a meter has, so the value ranges must stay apart.
 */
#include "editors/arrange/track_meters.h"

#include <algorithm>
#include <array>

#include "editors/arrange/track_list_drawing.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/editor_colors.h"
#include "engine/monitor_ring.h"
#include "forms/bitmap_skins.h"
#include "forms/editor_frame.h"
#include "forms/text_edit_box.h"
#include "forms/walk_clip.h"
#include "platform/builtin_icons.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/periodic_service.h"
#include "platform/port_colours.h"
#include "platform/song_pointers.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/launch_record.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

struct TrackMeterState {
  // Row 1 has byte 0. A byte of 0 is idle, -1 to -64 a bar to start, lower values an icon; 1 to 64
  // are bar columns left, 65 is the clear, and anything above it waits.
  std::array<int8_t, kMeterRows> bytes{};
};

// Meter byte values.
constexpr int kFullLevel = 64;
constexpr int kProgramChangeIcon = 115;  // |v| of status class 0xC0
// Waits count down by one a step to 65, where the clear comes: 86 waits 21 steps, 72 waits 7 and
// 110 waits 45. They have to stay above 65 and fit a signed byte.
constexpr int8_t kProgramIconPasses = 86;
constexpr int8_t kEventIconPasses = 72;
constexpr int8_t kHoldPasses = 110;
constexpr int8_t kClearAt = 65;
// The floor of a scaled level. Two are taken off for the bar, so a weak note still shows 3 columns
// where the box has room.
constexpr int kLeastLevel = 5;
constexpr int kIconRowHeight = 8;  // icons only in rows higher than this
constexpr int kSkinBarHeight = 7;

// Sequence numbers are positive multiples of 4; anything else, or a number without a sequence,
// gives 0, which callers read as none.
int32_t ValidSequence(int32_t sequence) {
  return sequence > 0 && (sequence & 3) == 0 && GetSeqPtr(sequence) ? sequence : 0;
}

// The row (1 .. 378) of the window's folder an entry's sequence plays on,
// climbing at most five folders; 0 for none.
int32_t MeterRowOf(LaunchRef launch, int32_t sequence, int32_t folder) {
  // Row words are negative: -7 means row 7. A Launch on row 3 of a folder that itself sits on row
  // 7 of the window's folder gives 7, as each climb replaces the word with the folder's own.
  int16_t word = launch.TrackWord();
  int32_t parent = SequenceRef(GetSeqPtr(sequence)).Parent();
  for (int step = 0; parent != folder; ++step) {
    // The limit also ends the climb should folders ever contain each other, and a parent is
    // checked before its record is read.
    if (step >= kMeterFolderSteps || !ValidSequence(parent)) return 0;
    SequenceRef up(GetSeqPtr(parent));
    word = up.TrackNumber();
    parent = up.Parent();
  }
  if (word >= 0 || word < -kMeterRows) return 0;
  return -word;
}

// A one-pixel sunken edge around the box: dark above and left, light
// below and right, in the normal or the highlight shades.
void DrawSunkenEdge(int x, int y, int w, int h, bool highlight) {
  const EditorColorRecords& c = EditorColors();
  PushTextRgb();
  SetTextColorEntry(highlight ? &c.greyDark : &c.slateDark);
  DrawHLine(x - 1, y - 1, w + 2);
  DrawVLine(x - 1, y - 1, h + 2);
  SetTextColorEntry(highlight ? &c.greyLight : &c.slateLight);
  DrawHLine(x - 1, y + h, w + 2);
  DrawVLine(x + w, y - 1, h + 2);
  PopTextRgb();
}

}  // namespace

// The span points into the window's native state, so what is written through it lasts from pass to
// pass. It is empty for a window without that state, which callers have to check.
std::span<int8_t> TrackMeterBytes(EditorWindowPtr window) {
  WindowNativeState* state = NativeStateOf(window);
  if (!state) return {};
  return state->Part<TrackMeterState>().bytes;
}

int8_t MeterByteFor(uint8_t status, uint8_t data2) {
  // Statuses from 0xA0 up land between -117 and -112, below the range of the notes: 0xC0 gives 12
  // - 127 = -115.
  if (status >= 0xA0) return static_cast<int8_t>((status >> 4) - 127);
  // A zero here starts no bar; 1 makes the next step erase the first column and begin the hold.
  if (data2 == 0) return 1;
  // Half the velocity, rounded up: 1 gives -1, 100 gives -50, and only 127 reaches -64, the full
  // level.
  return static_cast<int8_t>(-(((data2 & 0x7F) + 1) / 2));
}

// Positions may wrap around 32 bits: the distance is an unsigned difference and the loop ends on
// equality. The answer counts bytes written, so a row set twice counts twice.
int CollectMeterEvents(std::span<int8_t> meters, int32_t folder, uint32_t from, uint32_t to) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || song != ActiveSong() || meters.empty() || !ValidSequence(folder)) return 0;
  // A ring holds one ring's worth: older positions were written over.
  if (to - from > kMonitorRingEntries) from = to - kMonitorRingEntries;
  int set = 0;
  int32_t previous = 0;
  for (uint32_t p = from; p != to; ++p) {
    const MonitorEntry e = MonitorRingEntry(p);
    if (!e.launch || !InSongBlock(song, e.launch, kLaunchBytes)) continue;
    LaunchRef launch = LaunchRef::IfLaunch(e.launch);
    if (!launch) continue;
    const int32_t sequence = ValidSequence(launch.Sequence());
    // In a run of entries from one sequence only the first is used, so it decides the bar. After
    // an entry of another sequence a new run starts, and the last write to a row wins.
    if (!sequence || sequence == previous) continue;
    previous = sequence;
    const int32_t row = MeterRowOf(launch, sequence, folder);
    if (row <= 0 || row > static_cast<int32_t>(meters.size())) continue;
    meters[static_cast<size_t>(row - 1)] = MeterByteFor(e.status, e.data2);
    ++set;
  }
  return set;
}

MeterStep StepMeter(int8_t v, int width, int rowHeight) {
  MeterStep s;
  if (v == 0) return s;
  if (v < 0) {
    const int level = -v;
    if (level > kFullLevel) {
      // Low rows get no icon, yet the wait and the clear run as usual.
      if (rowHeight > kIconRowHeight) {
        s.kind = MeterStep::kIcon;
        // Gives back the upper four bits of the status as the icon number: level 115 gives 12.
        s.value = 127 - level;
      }
      s.next = level == kProgramChangeIcon ? kProgramIconPasses : kEventIconPasses;
      return s;
    }
    int l = level;
    // In a box 19 wide, level 50 becomes 16 and the bar 14 columns. The next byte is 14 too, so
    // the following step erases column 13. Full level is not scaled, only cut to the width.
    if (l < kFullLevel) l = std::max(2 * width < 65 ? l / 3 : l / 2, kLeastLevel);
    l = std::min(l, width - 1);
    s.kind = MeterStep::kBar;
    s.low = level < kFullLevel;
    s.value = std::max(l - 2, 0);
    // A bar too short to shrink goes to the hold at the next pass.
    s.next = static_cast<int8_t>(std::max(l - 2, 1));
    return s;
  }
  const int next = v - 1;
  if (v == 1) {
    // The bar's last column goes with it: the box is empty for the hold.
    s.kind = MeterStep::kErase;
    s.value = 0;
    s.next = kHoldPasses;
  } else if (v == kClearAt) {
    s.kind = MeterStep::kClear;
    s.next = 0;
  } else {
    // From 64 down the byte is the number of columns still drawn, so one less is the index of the
    // last of them. Higher values only wait.
    if (next < kFullLevel) {
      s.kind = MeterStep::kErase;
      s.value = next;
    }
    s.next = static_cast<int8_t>(next);
  }
  return s;
}

// Lies over the number column of TrackListColumnsOf, one pixel wider. A row of 20 gives a height
// of 9 starting 5 pixels down, a row of 8 gives 7 at the very top.
MeterBox MeterBoxOf(int listX, int rowTop, int rowHeight, int charWidth) {
  MeterBox b;
  b.x = listX + 2;
  b.m = rowHeight < 10 ? rowHeight - 1 : 9;
  b.y = rowTop + (rowHeight - b.m) / 2;
  b.w = 3 * charWidth + 1;
  return b;
}

ColorRecord MeterBarColour(bool highlight, bool low) {
  const EditorColorRecords& c = EditorColors();
  const ColorRecord& base = c.darkRed[low ? 1 : 0];
  if (!highlight) return base;
  ColorRecord lit;
  ShadeColor(&lit, base.red, base.green, base.blue, 30);
  return lit;
}

// Fills with the row's plain colour, at least as high as a text line so that the track number is
// covered as well. With m 9 and lines under 16 the fill is 16 high and starts 5 above y.
void DrawMeterBox(int x, int y, int w, int m, bool highlight) {
  const int line = Port().lineHeight;
  int top = y - 1, height = m - 1, width = w;
  if (m - 1 > 7 && line < 16 && m < 17) {
    height = 16;
    top -= (17 - m) / 2;
    width += 4;
  } else if (line >= m) {
    height = line;
    top -= (line - m) / 2;
  }
  const RowColours colours = RowColoursOf(highlight ? RowScheme::Light : RowScheme::Dark);
  PushTextRgb();
  SetTextColorEntry(&colours.row);
  FillBox(x, top, width, height);
  PopTextRgb();
}

// False means nothing was drawn, and DrawMeterBar then does the erase and the edge itself.
bool DrawMeterSkin(int x, int y, int w, int h, bool highlight) {
  if (!UseBitmapSkins()) return false;
  // The frame: a sunken edge in the slate shades, the inside dark; the
  // highlight state one shade lighter.
  const EditorColorRecords& c = EditorColors();
  PushTextRgb();
  SetTextColorEntry(highlight ? &c.slateMid : &c.slateDark);
  FillBox(x, y, w, h);
  PopTextRgb();
  DrawSunkenEdge(x, y, w, h, highlight);
  return true;
}

void DrawMeterBar(int x, int y, int w, int h, bool highlight, bool low, int length) {
  if (w <= 0 || h <= 0) return;
  length = std::clamp(length, 0, w);
  // Rows of 10 pixels and more reach the skin's height (9 - 2 = 7). It has to come before the bar,
  // as it fills the whole box.
  const bool skin = h >= kSkinBarHeight && DrawMeterSkin(x, y, w, h, highlight);
  const ColorRecord red = MeterBarColour(highlight, low);
  PushTextRgb();
  // Alternate columns of the 8 x 8 pattern: red, then black.
  SetTextColorEntry(&red);
  FillBox(x, y, length, h);
  SetTextColorRgb(kPaletteBlack);
  for (int column = 1; column < length; column += 2) DrawVLine(x + column, y, h);
  PopTextRgb();
  if (skin) return;
  EraseBox(x + length, y, w - length, h);
  DrawSunkenEdge(x, y, w, h, highlight);
}

void StepTrackMeters(EditorWindowPtr window) {
  EditorFrameRef w(window);
  SongPtr song = CurrentSong();
  std::span<int8_t> meters = TrackMeterBytes(window);
  if (!w.IsRecord() || !IsSong(song) || meters.empty()) return;
  const int32_t folder = w.Sequence();
  Ptr32 header = ValidSequence(folder) ? GetSeqPtr(folder) : 0;
  if (!header) return;
  FrameRect list;
  GetContentRect(window, &list, kContentKeepLeftRuler);
  const int listWidth = std::max<int>(0, w.TrackListWidth());
  // The clip: the track list below the ruler, whatever clip the pass had.
  const SavedWalkClip saved(SavedWalkClip::Start::Port);
  // Meters of a list out of sight count down all the same.
  const bool visible = ClipRect(list.x, list.y, listWidth, list.h);
  const int h = TrackHeightOf(window);
  const int cw = std::max<int>(Port().charWidth, 1);
  const SongHeaderRef songHeader(song);
  const bool recordFolder = folder == songHeader.RecordFolder();
  // Limited by the tracks and the bytes alike, which keeps the index below in range.
  const int32_t rows = std::min<int32_t>(TrackCount(header), kMeterRows);
  for (int32_t row = 1; row <= rows; ++row) {
    int8_t& v = meters[static_cast<size_t>(row - 1)];
    if (v == 0) continue;
    const int top = GetTrackRowTop(window, row);
    const MeterBox box = MeterBoxOf(list.x, top, h, cw);
    const bool highlight = recordFolder && row == songHeader.RecordTrack();
    const MeterStep step = StepMeter(v, box.w, h);
    // This writes the window's own byte; placed after the test below, it would leave hidden rows
    // standing still.
    v = step.next;
    // Only the rows the list shows are drawn.
    if (!visible || top >= list.y + list.h || top + h <= list.y) continue;
    const int barX = box.x + 1;
    switch (step.kind) {
      case MeterStep::kNone:
        break;
      case MeterStep::kIcon:
        DrawMeterBox(box.x, box.y, box.w, box.m, highlight);
        DrawToolIcon(box.x, top + std::max(0, (h - kIconRowHeight - 4) / 2), step.value);
        break;
      case MeterStep::kBar:
        DrawMeterBox(box.x, box.y, box.w, box.m, highlight);
        DrawMeterBar(barX, box.y, box.w - 2, box.m - 2, highlight, step.low, step.value);
        break;
      case MeterStep::kErase:
        DrawVLineWindowPen(barX + step.value, box.y, box.m - 2);
        break;
      case MeterStep::kClear: {
        DrawMeterBox(box.x, box.y, box.w, box.m, highlight);
        PushTextRgb();
        SetTextColorRgb(highlight ? kPaletteBlack : kPaletteWhite);
        // Same placing and colours as in the list's own rows, so the number looks as it did before
        // the meter.
        DrawTrackNumber(box.x, top + (h - Port().lineHeight) / 2, row);
        PopTextRgb();
        break;
      }
    }
  }
}

void DrawTrackMeters(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || w.Type() != WT_ARRANGE || !IsFolder(w.Sequence())) return;
  std::span<int8_t> meters = TrackMeterBytes(window);
  // Collected before the tick test, so entries that arrive between ticks are already in the bytes
  // at the next step.
  CollectMeterEvents(meters, w.Sequence(), MonitorRingReadPosition(), MonitorRingPassEnd());
  if (!PollTickFlag()) return;
  WindowRecord* record = RecordOfEditorWindow(window);
  // While a text is edited in this window nothing is stepped or drawn; the bytes keep their
  // values, though new events still go in.
  if (record && TextEditBoxWindow() == record) return;
  StepTrackMeters(window);
}

}  // namespace orvandel
