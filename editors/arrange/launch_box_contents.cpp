/*
 * Fills the inside of a Launch's box and draws the events of takes still being recorded.
 * DrawLaunchInterior picks the content: the in-place hyper view if the sequence asks for it and
 * the box is high enough, the parameter row in a low box, and otherwise the alias text or a
 * miniature of the events. The size of the area mostly travels in the shared walk context (w and
 * h), not in arguments, so a caller sets these first and restores the saved walk state afterwards.
 * The same walk also runs without drawing to find clicked items, which is why drawing is tested at
 * so many places.
 */
#include "editors/arrange/launch_box_contents.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_parameter_rows.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/hyper/lane_clicks.h"
#include "editors/hyper/lane_drawing.h"
#include "forms/item_drawing.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/gdi_types.h"
#include "host/mem/address_space.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/offscreen_buffer.h"
#include "platform/song_pointers.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/slot_pool.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

constexpr int kMiniatureFont = 101;
constexpr int kParameterFont = 100;
// Events this many pixels left of the clip are still visited, because a glyph or number that
// starts there can reach into it.
constexpr int kLeftReach = 30;
// The right limit is the nearer of clip plus this reach and the area's edge, less kColumnReach:
// clip right 500 gives 503 in an area ending at 600, but 396 in one ending at 400.
constexpr int kRightReach = 7;
constexpr int kColumnReach = 4;
constexpr int kSysExIcon = 15;
constexpr int kMetaIcon = 12;
constexpr int kIconPlaneOffset = 132;  // bytes into a tool's icon record: its second plane
constexpr int kFieldWidthDefault = 60;
constexpr int kFieldGap = 26;
constexpr int kLabelCellWidth = 25;
constexpr int kLabelCellHeight = 8;
constexpr int kLabelBaseline = 10;
constexpr int kValuesFrom = 22;
constexpr int kParentFolderLeast = 4;  // parents above this number are named
constexpr int32_t kNoEventPosition = 0xA50000;
// MIDI data bytes end at 127, so 255 can't be mistaken for a value, while 0 is a real one.
constexpr uint8_t kNoValue = 255;

// Bit 15 of a row is its leftmost pixel; the number of rows must agree with the height given in
// SmallNoteGlyph and LargeNoteGlyph.
constexpr uint16_t kSmallNoteRows[3] = {0x7000, 0xF800, 0x7000};
constexpr uint16_t kLargeNoteRows[4] = {0x7800, 0xFC00, 0xFC00, 0x7800};


// A sequence header of the song for a number, else 0.
Ptr32 SongSequence(int32_t n) {
  if (n <= 0) return 0;
  Ptr32 header = GetSeqPtr(n);
  SongPtr song = CurrentSong();
  // The song's null object is a non-zero pointer that stands for no sequence, so it needs its own
  // test beside 0.
  if (!header || !song || header == NullObjectOf(song)) return 0;
  return header;
}

struct ClipLimits {
  int left = 0, right = 0;
};
ClipLimits CurrentClip() { return ClipLimits{Walk().clipLeft, Walk().clipRight}; }

// The number of rows of the folder a window shows.
int32_t GetTrackCountOf(EditorWindowPtr window) {
  const int32_t n = EditorWindowRef(window).Sequence();
  return n >= 0 ? TrackCount(GetSeqPtr(n)) : 0;
}

// Pixel and position sums are made in 64 bits and clamped here, so an extreme value stops at the
// limit of int32_t and doesn't wrap to the other sign.
int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One tool's icon (its 16 x 16 corner) in the text colour.
void DrawToolIcon(int x, int y, int tool) {
  const uint8_t* record = ToolboxIconRecord(tool);
  if (!record) return;
  // A plane row takes four bytes, of which the first two hold the 16 pixels used here: row 3,
  // column 9 is byte 13, mask 0x40.
  const uint8_t* plane = record + kIconPlaneOffset;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (plane[r * 4 + c / 8] & (0x80 >> (c % 8))) FillBox(x + c, y + r, 1, 1);
}

// What one pixel column of events left behind: the last data byte 2 per
// status nibble, and whether SysEx or meta events were met.
struct ColumnState {
  std::array<uint8_t, 16> value;
  bool sysEx = false;
  bool meta = false;
  ColumnState() { value.fill(kNoValue); }
  bool Empty() const {
    return !sysEx && !meta && std::all_of(value.begin(), value.end(), [](uint8_t v) { return v == kNoValue; });
  }
};

// Draws what one pixel column gathered and then resets the state, so the caller can go on with the
// same object for the next column.
void DrawColumn(ColumnState& s, int cx, int y, int h) {
  // Only one of the three gets a bar, the first present in this order. The bar grows from the
  // bottom: value 64 in a height of 40 gives 64 * 40 / 127 = 20 pixels.
  for (int nibble : {0xD, 0xB, 0xA}) {
    if (s.value[nibble] == kNoValue) continue;
    const int bar = s.value[nibble] * h / 127;
    FillBox(cx, y + h - bar, 1, bar);
    break;
  }
  // Pitch bend is shown as its distance from the middle line. With a height of 40, value 127 gives
  // 20 pixels upwards, 0 gives 20 downwards, and 64 gives none.
  if (s.value[0xE] != kNoValue) {
    const int d = s.value[0xE] * h / 127 - h / 2;
    if (d > 0) FillBox(cx, y + h / 2 - d, 1, d);
    else if (d < 0) FillBox(cx, y + h / 2, 1, -d);
  }
  if (s.value[0xC] != kNoValue) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", s.value[0xC]);
    const int tw = TextWidth(text);
    FrameBox(cx + 1, y + 5, tw + 1, Port().lineHeight);
    Port().textMode = kTextModeTransparent;
    DrawTextAt(cx + 1, y + 5, text);
  }
  if (s.sysEx) DrawToolIcon(cx, y + 2, kSysExIcon);
  if (s.meta) DrawToolIcon(cx, y + 2, kMetaIcon);
  s = ColumnState{};
}

// Boxes in the text colour gathered and drawn together (one brush for the
// whole miniature); drawn before anything else is.
class InkBoxes {
 public:
  // A full buffer is drawn before the new box goes in, so there is no limit to how many can be
  // added.
  void Add(int x, int y, int w, int h) {
    if (count_ == kBoxes) Flush();
    boxes_[count_++] = host::RECT{x, y, x + w, y + h};
  }
  // Nothing is drawn on destruction: the user must flush after the last Add, and also before
  // drawing anything that has to lie above the boxes.
  void Flush() {
    if (count_ > 0) FillBoxes(boxes_.data(), count_);
    count_ = 0;
  }

 private:
  static constexpr int kBoxes = 256;
  std::array<host::RECT, kBoxes> boxes_{};
  int count_ = 0;
};

// A note glyph in the text colour, one box per run of set bits (ink only:
// what lies under the clear bits stays).
void DrawGlyph(const NoteGlyph& glyph, int x, int y, InkBoxes& ink) {
  // Each run of set bits becomes one box: a row of 0xD800 (11011) gives two boxes of width 2, at
  // columns 0 and 3.
  for (int r = 0; r < glyph.h; ++r) {
    const uint16_t bits = glyph.rows[r];
    int c = 0;
    while (c < glyph.w) {
      if (!(bits & (0x8000 >> c))) {
        ++c;
        continue;
      }
      const int from = c;
      while (c < glyph.w && (bits & (0x8000 >> c))) ++c;
      ink.Add(x + from, y + r, c - from, 1);
    }
  }
}

void TripleLine(int from, int to, int y) {
  if (to <= from) return;
  for (int i = 0; i < 3; ++i) DrawHLine(from, y + 2 * i, to - from);
}

// Appends as much as fits and always keeps the terminator; a full buffer stays as it is.
void AppendText(char* out, size_t size, const char* text) {
  const size_t used = strnlen(out, size);
  if (used + 1 >= size) return;
  std::snprintf(out + used, size - used, "%s", text);
}

// The 32-byte name with its mark character (a zero mark shows as a blank).
void MarkedName(Ptr32 header, char (&out)[kSeqNameBytes + 1]) {
  char field[kSeqNameBytes];
  SequenceRef(header).CopyNameBytes(field);
  std::memcpy(out, field, kSeqNameBytes);
  // The field needn't hold a zero byte, so the terminator is put behind all its bytes.
  out[kSeqNameBytes] = 0;
  // A zero in the first byte would end the string before the name. With the blank in its place the
  // name is closed again at its own end, at the latest on the last byte of the buffer.
  if (!out[0]) {
    out[0] = ' ';
    out[1 + strnlen(field + 1, kSeqNameBytes - 1)] = 0;
  }
}

int32_t BarOfClock(int32_t clock) {
  SignatureState state;
  GetSignatureState(clock, kSignatureOfRoot, state);
  // Without a valid bar length the division falls back to 3840 ticks, in the clock's unit of 1/256
  // tick.
  const int64_t barLength = state.barLength > 0 ? state.barLength : int64_t{3840} << 8;
  const int64_t bars = (int64_t{clock} - state.startAbsolute) / barLength;
  // The state counts bars from 0 and the text from 1: a clock two full bars after a state whose
  // barIndex is 4 lies in bar 4 + 2 + 1 = 7.
  return Saturated(int64_t{state.barIndex} + bars + 1);
}

// The last event of a list (bounded by its span), 0 for none.
Ptr32 LastEventOf(Ptr32 first) {
  if (!first) return 0;
  const CellSpan span = ListSpan(first);
  Ptr32 last = 0;
  // Events can take more than one cell, so the last one is found by stepping through all of them
  // from the front.
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) last = c;
  return last;
}

}  // namespace

NoteGlyph SmallNoteGlyph() { return NoteGlyph{5, 3, kSmallNoteRows}; }
NoteGlyph LargeNoteGlyph() { return NoteGlyph{6, 4, kLargeNoteRows}; }

std::span<const ParameterBoxRow> ArrangeParameterRows() { return ArrangeBoxRows(); }
ActivationRoutine ArrangeParameterClick() { return &ClickParameterRowField; }
FieldChangeRoutine ArrangeParameterChange() { return &ChangeParameterRowField; }

// DrawLaunchHyper takes its size from the walk, so w and h are set for the call. The inner block
// ends the clip before the walk state is restored, undoing both in the reverse order.
void DrawInPlaceHyperView(int x, int y, int w, int h, Ptr32 launch) {
  WalkContext& walk = Walk();
  if (!walk.drawing || w <= 0 || h <= 0) return;
  const SavedWalkState saved = SaveWalkState();
  {
    SavedWalkClip clip;
    if (ClipRect(x, y, w, h)) {
      walk.w = static_cast<int16_t>(w);
      walk.h = static_cast<int16_t>(h);
      DrawLaunchHyper(launch, x, y);
    }
  }
  RestoreWalkState(saved);
}

// Expects the walk to stand on the whole box and narrows it to the view's area before passing the
// click on. The insets must stay equal to those in DrawLaunchInterior, or clicks would land beside
// what is drawn. The answer is 1 in every case, even when nothing was hit.
int ClickInPlaceHyperView(Ptr32 launch) {
  LaunchRef l = LaunchRef::IfLaunch(launch);
  if (!l) return 1;
  WalkContext& walk = Walk();
  const SavedWalkState saved = SaveWalkState();
  // The area DrawLaunchInterior gives the view.
  walk.x = static_cast<int16_t>(walk.x + 1);
  walk.y = static_cast<int16_t>(walk.y + kBoxNameLine);
  walk.w = static_cast<int16_t>(walk.w - 2);
  walk.h = static_cast<int16_t>(walk.h - 19);
  if (walk.w > 0 && walk.h > 0) HyperClick(l.Sequence(), launch);
  RestoreWalkState(saved);
  return 1;
}

// Draws the events from firstEvent on into an area of the walk's width and height. The shift is
// added to an event's own position to get the position shown on the window's time axis. Notes are
// gathered as ink boxes, controller-like events per pixel column, and both are flushed in turn so
// that later drawing lies on top.
void DrawEventMiniature(int x, int y, Ptr32 firstEvent, int32_t shift, int flags) {
  WalkContext& walk = Walk();
  EditorWindowPtr window = CurrentEditorWindow();
  if (!walk.drawing || !window) return;
  const int w = walk.w, h = walk.h;
  const int savedFont = Port().fontSizeIndex;
  SetFontSize(kMiniatureFont);
  if (x != kMiniatureNoErase && !(flags & kMiniatureKeepArea)) EraseBox(x, y, w, h);
  if (firstEvent && h > 0) {
    const ClipLimits clip = CurrentClip();
    // The limits are turned back into the sequence's own positions, so the loop can compare them
    // with unshifted events: shown position 50000 with a shift of 30000 becomes 20000.
    const int64_t from = int64_t{XToPosition(window, Saturated(int64_t{clip.left} - kLeftReach))} - shift;
    const int64_t right = std::min<int64_t>(int64_t{clip.right} + kRightReach, int64_t{x} + w) - kColumnReach;
    const int64_t to = int64_t{XToPosition(window, Saturated(right))} - shift;
    // In areas at least 19 pixels high the group lines sit lower; the same offset decides between
    // the small and the large note glyph.
    const int v = h < 19 ? 3 : 10;
    PushTextRgb();
    PushBackRgb();
    SetTextColorRgb(kPaletteBlack);
    SetBackColorRgb(kPaletteWhite);
    const CellSpan span = ListSpan(firstEvent);
    ColumnState column;
    int columnX = INT32_MIN;
    bool group = false;
    int groupFirst = 0, groupLast = 0;
    int64_t lastNote = 0;
    InkBoxes ink;
    for (Ptr32 c = SkipContinuations(span, firstEvent); !IsListEnd(span, c); c = NextEvent(span, c)) {
      const uint32_t word = EventCellRef(c).Word();
      const int64_t pos = PositionOfWord(word);
      if (pos < from) continue;
      // The loop can stop here because a list is ordered by position.
      if (pos > to) break;
      const int cx = PositionToX(window, Saturated(std::clamp<int64_t>(pos + shift, 0, kEndOfListPosition)));
      // Events that fall on one pixel share a column; it is drawn only when an event on another
      // pixel follows.
      if (cx != columnX) {
        if (!column.Empty()) {
          ink.Flush();
          DrawColumn(column, columnX, y, h);
        }
        columnX = cx;
      }
      const uint8_t status = StatusOfWord(word);
      const uint16_t data = EventCellRef(c).Data();
      const uint8_t nibble = status >> 4;
      if (nibble == 0x9) {
        const Ptr32 lengthCell = c + kEventCellSize;
        // A note counts only if its second data byte isn't zero (in MIDI a note-on with velocity 0
        // is a note-off) and its length cell lies within the list and isn't marked 0xFE.
        if (Data2OfWord(data) == 0 || !span.Holds(lengthCell) || (EventCellRef(lengthCell).Word() & 0xFF) == 0xFE) continue;
        // Three semitones make one pixel, with high notes at the top: note 60 stands at (84 - 60)
        // / 3 = 8, and note 108 is held at -1. The inner max keeps the upper bound from falling
        // below the lower one in very low areas, as std::clamp requires.
        const int off = std::clamp((84 - Data1OfWord(data)) / 3, -1, std::max(-1, h - 7));
        const NoteGlyph glyph = off > v ? LargeNoteGlyph() : SmallNoteGlyph();
        // A pause longer than kMiniatureGroupGap closes the group; its lines run from 2 pixels
        // left of its first note to 6 right of its last.
        if (group && pos - lastNote > kMiniatureGroupGap) {
          ink.Flush();
          TripleLine(groupFirst - 2, groupLast + 6, y + v);
          group = false;
        }
        if (!group) {
          group = true;
          groupFirst = cx;
        }
        groupLast = cx;
        lastNote = pos;
        DrawGlyph(glyph, cx, y + off, ink);
      } else if (status == 0x20) {
        ink.Flush();
        // A Launch inside a folder becomes a bar 3 pixels high in a row of 4: track 3 starts 8
        // pixels down. In a height of 40 only tracks 1 to 10 find room.
        const BoxExtent bar = DragBoxExtent(c, shift, 0);
        const int64_t track = LaunchRef(c).Track();
        if (track >= 1 && (track - 1) * 4 < h) FillBox(bar.x, y + static_cast<int>(track - 1) * 4, bar.w, 3);
      } else if (status == 0xF0) {
        column.sysEx = true;
      } else if (nibble == 0xF) {
        column.meta = true;
      } else if (nibble >= 0xA) {
        // A later event on the same pixel replaces the value of an earlier one of its kind.
        column.value[nibble] = Data2OfWord(data);
      }
    }
    ink.Flush();
    // No further event triggers the drawing of the last column, so it is drawn here.
    if (!column.Empty()) DrawColumn(column, columnX, y, h);
    PopBackRgb();
    PopTextRgb();
  }
  if (savedFont >= 0) SetFontSize(savedFont);
}

// Builds the text without drawing it. A source number that leads to no sequence gives the orphan
// text alone; otherwise the parent folder goes into the second string or, for one line, onto the
// end of the first.
AliasText AliasTextOf(int32_t source, bool twoLines) {
  AliasText t;
  Ptr32 header = SongSequence(source);
  if (!header) {
    std::snprintf(t.first, sizeof t.first, "*Orphan Alias!");
    return t;
  }
  SequenceRef seq(header);
  char name[kSeqNameBytes + 1];
  MarkedName(header, name);
  std::snprintf(t.first, sizeof t.first, "->%s, Track %d, Bar %d", name, TrackOfWord(seq.TrackNumber()),
                BarOfClock(seq.AbsoluteStart()));
  const int32_t parent = seq.Parent();
  Ptr32 parentHeader = parent > kParentFolderLeast ? SongSequence(parent) : 0;
  if (parentHeader) {
    char parentName[kSeqNameBytes + 1];
    MarkedName(parentHeader, parentName);
    // No space follows "in", because the name begins with its mark character, which is a blank
    // when there is no mark.
    if (twoLines) std::snprintf(t.second, sizeof t.second, "in%s", parentName);
    else {
      AppendText(t.first, sizeof t.first, " in");
      AppendText(t.first, sizeof t.first, parentName);
    }
  }
  return t;
}

void DrawAliasText(int x, int y, int32_t source) {
  const WalkContext& walk = Walk();
  if (!walk.drawing) return;
  const int w = walk.w, h = walk.h;
  EraseBox(x, y, w, h);
  const int line = std::max<int>(Port().lineHeight, 1);
  // The second line is used only if both fit: with a line height of 12 the area must be at least
  // 24 high.
  const AliasText text = AliasTextOf(source, h >= 2 * line);
  Port().textMode = kTextModeTransparent;
  DrawTextAt(x + 2, y, text.first);
  if (text.second[0]) {
    Port().textMode = kTextModeTransparent;
    DrawTextAt(x + 2, y + line, text.second);
  }
}

// Works in two passes: first the labels and separators, only when drawing, then the values as walk
// items, which a hit walk visits too. Answers the x at which the next field would start.
int DrawParameterRow(std::span<const ParameterBoxRow> rows, int x, int y, DataPtr block1, DataPtr block2, int count,
                     ActivationRoutine click, FieldChangeRoutine change) {
  WalkContext& walk = Walk();
  // A count above the number of rows, or a negative one, is brought into range before it is used
  // as an index limit.
  const int n = std::clamp<int>(count, 0, static_cast<int>(rows.size()));
  const int w = walk.w, h = walk.h;
  const int savedFont = Port().fontSizeIndex;
  // A negative width counts characters: -4 with a character width of 6 gives 24 pixels. Both
  // passes use this function, so labels and values stay in step.
  auto widthOf = [](const ParameterBoxRow& row) {
    if (row.width == 0) return kFieldWidthDefault;
    return row.width < 0 ? -row.width * std::max<int>(Port().charWidth, 1) : static_cast<int>(row.width);
  };
  // The pass that only redraws selected boxes leaves the labels as they stand, but the values are
  // still walked.
  const bool drawing = walk.drawing && ArrangeDrawFlags() != kDrawSelectedBoxes;
  if (drawing) {
    DrawHLine(x, y, w);
    SetFontSize(kParameterFont);
    int lx = x + 2;
    for (int i = 0; i < n; ++i) {
      const int fw = widthOf(rows[static_cast<size_t>(i)]);
      EraseBox(lx - 5, y + 1, kLabelCellWidth, kLabelCellHeight);
      // strncpy writes no terminator after three characters; the fourth byte, zeroed here,
      // provides it.
      char label[4] = {};
      if (const char* name = rows[static_cast<size_t>(i)].name.c_str()) std::strncpy(label, name, 3);
      Port().textMode = kTextModeTransparent;
      DrawTextAt(lx, y + kLabelBaseline - Port().ascent, label);
      EraseBox(lx + 20, y + 1, fw, 2);
      lx += fw + kFieldGap;
      DrawVLine(lx - 6, y + 1, 8);
    }
    if (x + w > lx) EraseBox(lx, y + 1, x + w - lx, kLabelCellHeight);
  }
  // The values, field by field, through the walk.
  const SavedWalkState saved = SaveWalkState();
  const int line = std::max<int>(Port().lineHeight, 1);
  // Values start 20 pixels right of their label, and both passes advance by the field width plus
  // kFieldGap; a change to one step needs the same change in the other.
  int fx = x + kValuesFrom;
  const int clipRight = walk.clipRight;
  // Fields beginning at or beyond the clip's right edge are not visited, so the answer can lie
  // before the end of the whole row.
  for (int i = 0; i < n && fx < clipRight; ++i) {
    const ParameterBoxRow& row = rows[static_cast<size_t>(i)];
    const int fw = widthOf(row);
    walk.x = static_cast<int16_t>(fx);
    walk.y = static_cast<int16_t>(y + 1);
    walk.w = static_cast<int16_t>(fw);
    walk.h = static_cast<int16_t>(line + (i > 0 ? 2 : 0));
    // The row's index goes along as the tag, and missing routines are replaced by neutral ones, so
    // that the item never carries those of an earlier item.
    walk.tag = i;
    walk.changeRoutine = change ? change : NoFieldChange;
    walk.activationRoutine = click ? click : NoActivation;
    // The row's flag selects the data block; for a Launch box block 1 is the sequence's parameters
    // and block 2 the Launch's own parameter cell.
    DataPtr data = OffsetData((row.flags & kRowSecondData) ? block2 : block1, row.dataOffset);
    if (row.field) {
      // An installed callback takes the item in place of the drawing; this is how a walk can do
      // something other than draw.
      if (EndItemCallback end = WalkEndItemCallback()) end(row.field, fx, y + 1, data);
      else if (walk.drawing) DrawSpecEnd(row.field, fx, y + 1, data);
    }
    fx += fw + kFieldGap;
  }
  RestoreWalkState(saved);
  if (drawing) {
    // Clears what lies under the values: with y 100, height 40 and line height 10, 27 pixels from
    // 113 on.
    const int below = y + 1 + line + 2;
    if (y + h > below) EraseBox(x, below, w, y + h - below);
  }
  if (savedFont >= 0) SetFontSize(savedFont);
  return fx;
}

// Expects the walk's w and h to be those of the whole box. A cell that is no Launch, or a Launch
// whose sequence doesn't exist, leaves the box untouched.
void DrawLaunchInterior(int x, int y, Ptr32 launch) {
  WalkContext& walk = Walk();
  LaunchRef l = LaunchRef::IfLaunch(launch);
  if (!l) return;
  Ptr32 header = SongSequence(l.Sequence());
  if (!header) return;
  const bool drawing = walk.drawing != 0;
  const int w = walk.w, h = walk.h;
  const bool selected = (l.Flags() & 0x80) != 0;
  // The line under the name is left out for a selected box, and in the pass that redraws only
  // selected boxes.
  if (drawing && ArrangeDrawFlags() != kDrawSelectedBoxes && !selected)
    DrawHLine(x + 1, y + kBoxNameLine - 1, w - 2);
  // The area ends above the box frame's bottom line.
  const int ax = x + 1, ay = y + kBoxNameLine, aw = w - 2, ah = h - 19;
  // A box too small to have an interior ends here, before a clip or buffer with no area is asked
  // for.
  if (aw <= 0 || ah <= 0) return;
  SequenceRef seq(header);
  if (seq.InPlaceHyper() && h >= kContentsFrom) {
    DrawInPlaceHyperView(ax, ay, aw, ah, launch);
    return;
  }
  // Only the parameter row has items a hit walk meets.
  if (!drawing && h >= kContentsFrom) return;
  const SavedWalkState saved = SaveWalkState();
  {
    SavedWalkClip clip;
    if (ClipRect(ax, ay, aw, ah)) {
      // The buffer is begun only when the clip left something to draw, and ended only if it was
      // really begun; without it the drawing goes straight to the window.
      const bool offscreen = drawing && BeginOffscreen();
      walk.x = static_cast<int16_t>(ax);
      walk.y = static_cast<int16_t>(ay);
      walk.w = static_cast<int16_t>(aw);
      walk.h = static_cast<int16_t>(ah);
      if (h < kContentsFrom) {
        if (drawing) EraseBox(ax, ay, aw, ah);
        DrawParameterRow(ArrangeParameterRows(), ax, ay, host::HostPtr(seq.Parameters()),
                         host::HostPtr(l.ParameterCell().Address()), static_cast<int>(ArrangeParameterRows().size()),
                         ArrangeParameterClick(), ArrangeParameterChange());
      } else if (seq.Alias() != 0) {
        DrawAliasText(ax, ay, seq.Alias());
      } else {
        // Moves the sequence's bar one onto the Launch: an event at kBarOnePosition is shown
        // exactly at the Launch's shown position.
        const int32_t shift = LaunchShownPosition(PositionOfWord(l.Cell(0).Word())) - kBarOnePosition;
        DrawEventMiniature(ax, ay, SeqEvents(l.Sequence()), shift, 0);
      }
      if (offscreen) EndOffscreen();
    }
  }
  RestoreWalkState(saved);
}

// Frames each take in the slot pool on its track's row and draws its events inside. It does so
// only in a window that shows the folder being recorded into.
void DrawRecordingTakes() {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !song || EditorWindowRef(window).Sequence() != SongHeaderRef(song).RecordFolder()) return;
  WalkContext& walk = Walk();
  const SavedWalkState saved = SaveWalkState();
  // The miniature draws nothing while this flag is off, and this routine may be called outside a
  // drawing walk.
  walk.drawing = 1;
  const int h = ArrangeRowHeight(window);
  const int32_t shift = -WindowSeqStartOf(window);
  for (int i = 0; i < kPoolEntries && PoolEntry(i) != kPoolEnd; ++i) {
    const int32_t take = PoolEntry(i);
    const int32_t track = PoolTrack(i);
    if (take <= 0 || track < 1 || track > GetTrackCountOf(window)) continue;
    Ptr32 header = SongSequence(take);
    if (!header) continue;
    Ptr32 first = SeqEvents(take);
    const CellSpan span = ListSpan(first);
    Ptr32 c = SkipContinuations(span, first);
    const bool any = !IsListEnd(span, c);
    Ptr32 last = any ? LastEventOf(first) : 0;
    // A take without events gets the same position for both ends, which gives an empty frame 6
    // pixels wide.
    const int32_t firstClock = any ? PositionOfWord(EventCellRef(c).Word()) : kNoEventPosition;
    const int32_t lastClock = last ? PositionOfWord(EventCellRef(last).Word()) : kNoEventPosition;
    const int x1 = ClockToX(window, firstClock), x2 = ClockToX(window, lastClock);
    const int rowY = GetTrackRowTop(window, track);
    FrameBox(x1, rowY + 2, std::max(x2 - x1, 0) + 6, h - 4);
    // The miniature reads its area from the walk, so these sizes repeat those of the frame. The
    // area isn't erased, as that would wipe out the frame just drawn.
    walk.w = static_cast<int16_t>(std::max(x2 - x1, 0) + 6);
    walk.h = static_cast<int16_t>(h - 4);
    if (any) DrawEventMiniature(x1, rowY + 2, c, shift, kMiniatureKeepArea);
  }
  RestoreWalkState(saved);
}

// Adds just the newly recorded events to the row, without redrawing the take. If firstNew is 0,
// lastNew alone is drawn.
void DrawRecordedEvents(Ptr32 firstNew, Ptr32 lastNew) {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !song || !lastNew) return;
  SongHeaderRef header(song);
  if (EditorWindowRef(window).Sequence() != header.RecordFolder()) return;
  const int32_t track = header.RecordTrack();
  if (track < 1 || track > GetTrackCountOf(window)) return;
  Ptr32 first = firstNew ? firstNew : lastNew;
  // Eight pixels on each side leave room for glyphs that reach beyond their event's position.
  const int x1 = ClockToX(window, PositionOfWord(EventCellRef(first).Word())) - 8;
  const int x2 = ClockToX(window, PositionOfWord(EventCellRef(lastNew).Word())) + 8;
  const int h = ArrangeRowHeight(window);
  const int rowY = GetTrackRowTop(window, track);
  WalkContext& walk = Walk();
  const SavedWalkState saved = SaveWalkState();
  walk.drawing = 1;
  // Noted before the erasing, so that the line comes back only if it was there. It is taken away
  // before the events are drawn and shown again once the narrow clip has ended.
  const bool lineShown = EditorWindowRef(window).PositionLineShown();
  EraseSongPositionLine(window);
  {
    SavedWalkClip clip;
    if (ClipRect(x1, rowY, x2 - x1, h)) {
      walk.w = static_cast<int16_t>(x2 - x1);
      walk.h = static_cast<int16_t>(h);
      DrawEventMiniature(x1, rowY, first, -WindowSeqStartOf(window), kMiniatureKeepArea);
    }
  }
  if (lineShown) ShowSongPositionLine(window);
  RestoreWalkState(saved);
}

void DrawRecordedEvents(NoticeRef notice) {
  if (!notice) return;
  DrawRecordedEvents(notice.first(), notice.second());
}

}  // namespace orvandel
