/*
 * Walks one track row of the arrange window, either drawing its Launches as boxes or offering them
 * to a walk that does not draw. DrawTrackRow goes along the row's event list, picks Launches by
 * the pass flags and gets each one's place from LaunchBoxExtent. It then hands them to WalkLaunch,
 * which runs the walk's end-item callback or DrawLaunchBox and then the interior. The walk's item
 * box is the shared state: it enters as the row's box, is overwritten for each Launch and must be
 * put back at the end. Drag and background helpers use the same position-to-pixel rules.
 */
#include "editors/arrange/launch_boxes.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_clicks.h"
#include "editors/arrange/track_list_drawing.h"
#include "editors/common/bar_ruler.h"
#include "editors/common/draw_flags.h"
#include "editors/common/time_axis.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/kernel/arith.h"
#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/offscreen_buffer.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint8_t kLaunchStatus = 0x20;
constexpr uint8_t kLaunchSelected = 0x80;  // the flag byte's selected bit
constexpr uint8_t kLaunchLooped = 0x02;
constexpr uint8_t kLaunchMuted = 0x01;
constexpr uint8_t kCondensedViewBit = 0x04;  // first view byte
constexpr uint8_t kGridViewBit = 0x80;       // third view byte
// Rows up to this height may take the condensed look; a higher row shows the ordinary box even
// with '@' or the view bit set.
constexpr int kTallestCondensedRow = 25;
// Compared with the row height less 2, so rows up to 13 pixels get the small look and 14 is the
// first normal one.
constexpr int kSmallBoxInner = 12;
constexpr int kContentsNameHeight = 13;
constexpr host::COLORREF kLightGrey = 0x02D8D8D8u;
constexpr host::COLORREF kGridLineColour = 0x02C0C0C0u;
constexpr uint16_t kShadowRowBank2 = 0x0B + 22;  // text colour index 0x0B00 of the second bank

RoutineItem& LaunchRoutineItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickLaunch, DrawLaunchBox};
  return item;
}
// Has no draw routine because DrawTrackRow paints the empty part of a row itself; the item is met
// in walks that do not draw.
RoutineItem& EmptyAreaRoutineItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickEmptyArea, nullptr};
  return item;
}

// The header of the sequence a Launch plays when it is a sequence of the
// song (the lookup is bounded by the song's slots), else 0.
Ptr32 PlayedHeader(LaunchRef launch) {
  const int32_t n = launch.Sequence();
  if (n <= 0) return 0;
  Ptr32 header = GetSeqPtr(n);
  SongPtr song = CurrentSong();
  // A header equal to the song's null object counts as no sequence, so callers need just the one
  // test against 0.
  if (!header || !song || header == NullObjectOf(song)) return 0;
  return header;
}

// The folder the current window shows, or 0.
Ptr32 WindowFolderHeader(EditorWindowPtr window) {
  if (!window) return 0;
  const int32_t n = EditorWindowRef(window).Sequence();
  // Number 0 is looked up here, while PlayedHeader refuses it.
  return n >= 0 ? GetSeqPtr(n) : 0;
}

int32_t OriginOfSong() {
  SongPtr song = CurrentSong();
  return song ? SongHeaderRef(song).StartOffset() : 0x870000;
}

bool IsSelected(LaunchRef l) { return (l.Flags() & kLaunchSelected) != 0; }
bool IsLooped(LaunchRef l) { return (l.Flags() & kLaunchLooped) != 0; }

// The name shown in a box: the mark ('*' muted, ' ' otherwise) and the
// sequence's name after its mark slot, terminated.
void ShownName(LaunchRef l, Ptr32 header, char (&out)[kSeqNameBytes + 1]) {
  char field[kSeqNameBytes];
  SequenceRef(header).CopyNameBytes(field);
  out[0] = (l.Mute() & kLaunchMuted) ? '*' : ' ';
  size_t n = 1;
  // Starts at 1 because byte 0 is the mark's slot. The stored name may fill its field without a
  // terminator; `out` is one byte longer so that the zero still fits.
  while (n < kSeqNameBytes && field[n]) {
    out[n] = field[n];
    ++n;
  }
  out[n] = 0;
}

void FillInColour(int x, int y, int w, int h, host::COLORREF colour) {
  if (w <= 0 || h <= 0) return;
  PushTextRgb();
  SetTextColorRgb(colour);
  FillBox(x, y, w, h);
  PopTextRgb();
}

// Fills the part of a box left of the folder's end with `fill` (or leaves
// it when `fill` is 0) and hatches the part right of it.
void FillBoxPart(int x, int y, int w, int h, int32_t folderEnd, host::COLORREF fill) {
  if (w <= 0 || h <= 0) return;
  // The split is held inside the box, so a folder end left of it hatches the whole box and one
  // right of it hatches nothing. With x 100, w 50 and the end at 120, 20 pixels are filled and the
  // 30 from 120 on are hatched.
  const int64_t split = std::clamp<int64_t>(folderEnd, x, int64_t{x} + w);
  const int left = static_cast<int>(split - x);
  if (fill && left > 0) FillInColour(x, y, left, h, fill);
  if (left < w) DrawBox(static_cast<int>(split), y, w - left, h, kPastFolderEndStyle);
}

// The name in the box's font, in transparent mode, clipped to the box.
void DrawBoxName(int x, int y, int w, int h, const char* name, bool italic, host::COLORREF colour) {
  if (w <= 2 || h <= 0) return;
  SavedWalkClip saved;
  // Leaves before the font style or colour is touched, so nothing has to be put back.
  if (!ClipRect(x, y, w, h)) return;
  DrawingPort& port = Port();
  const uint16_t style = port.fontStyle;
  if (italic) {
    port.fontStyle = static_cast<uint16_t>(style | kStyleItalic);
    SelectFontForSize();
  }
  PushTextRgb();
  SetTextColorRgb(colour);
  port.textMode = kTextModeTransparent;
  DrawTextAt(x, y, name);
  PopTextRgb();
  if (italic) {
    // The style alone does not change the chosen font; it must be selected again or later text
    // would stay italic.
    port.fontStyle = style;
    SelectFontForSize();
  }
}

struct BoxLook {
  host::COLORREF fill = 0;       // 0: none
  host::COLORREF nameColour = kPaletteBlack;
  host::COLORREF nameBack = 0;   // coloured names: the band behind the name
};

// Chooses fill and name colour from the sequence's colour, the coloured names preference and the
// selection. A colour of 0 or less means none.
BoxLook LookOf(int colour, bool selected) {
  BoxLook look;
  if (colour > 0 && Preferences().ColoredNames()) {
    look.nameColour = ColourOfEntry(colour);
    // With coloured names a selected box gets fill 0, which makes FillBoxPart leave the area as it
    // is apart from the hatching.
    look.fill = selected ? 0 : kLightGrey;
    return look;
  }
  if (colour > 0) {
    look.fill = ColourOfEntry(colour);
    // The name turns white on a dark fill so that it stays readable. Selection does not matter
    // here; DrawLaunchBox shows it by edges or inversion.
    look.nameColour = IsDarkColorIndex(colour) ? kPaletteWhite : kPaletteBlack;
    return look;
  }
  // No colour: light grey unless selected; a selected box is dark with a
  // white name.
  look.fill = selected ? kPaletteBlack : kLightGrey;
  look.nameColour = selected ? kPaletteWhite : kPaletteBlack;
  return look;
}

// Draws the repetitions of a looped Launch, from just right of its box to the loop's end or the
// folder's end, whichever comes first.
void DrawLoopBand(LaunchRef l, int x, int y, int w, int h, int32_t folderEnd, int colour, bool selected) {
  const int64_t boxEnd = int64_t{x} + w;
  if (boxEnd >= folderEnd) return;
  int64_t bandEnd = folderEnd;
  const int32_t distance = static_cast<int32_t>(l.Cell(1).Word());
  if (distance > kLoopToFolderEnd) {
    EditorWindowPtr window = CurrentEditorWindow();
    // The word is subtracted from the start, so -0x1000 puts the loop's end 0x1000 after it. The
    // sum is done in 64 bits and clamped before the conversion to x.
    const int64_t loopEnd = int64_t{LaunchShownPosition(PositionOfWord(l.Cell(0).Word()))} - int64_t{distance};
    // The 2 added here cancels the 2 taken off for bandRight, so the band stops exactly at the
    // loop end's x; at the folder's end it stops 2 pixels short.
    const int64_t endX =
        int64_t{PositionToX(window, static_cast<int32_t>(std::clamp<int64_t>(loopEnd, 0, kEndOfListPosition)))} + 2;
    if (endX <= boxEnd) return;  // the loop ends inside the box
    bandEnd = std::min(bandEnd, endX);
  }
  const WalkContext& walk = Walk();
  // While drawing goes to an offscreen buffer the row's buffer bounds apply in place of the walk's
  // clip.
  const int clipRight = OffscreenNesting() > 0 ? kRowOffscreenRight : walk.clipRight;
  const int clipLeft = OffscreenNesting() > 0 ? kRowOffscreenLeft : walk.clipLeft;
  const int64_t bandRight = std::min<int64_t>(bandEnd - 2, clipRight);
  const int64_t bandLeft = boxEnd + 1;
  const int innerY = y + 3, innerH = h - 5;
  if (bandRight > bandLeft && innerH > 0)
    DrawBox(static_cast<int>(bandLeft), innerY, static_cast<int>(bandRight - bandLeft), innerH,
            selected ? kLoopBandSelectedStyle : kLoopBandStyle);
  // The width is the divisor and the step below: 0 would divide by zero, and 1 would put a line on
  // each pixel.
  if (w <= 1 || innerH <= 0) return;
  // Each repetition's start: a line in the colour and an inverted one next
  // to it, from the first one right of the clip's left edge.
  int64_t k = 1;
  // Skips repetitions far left of the clip, which matters for short loops scrolled a long way. The
  // division rounds down, so the first line may lie just outside: x 10, w 40 and clip left 200
  // give k = 4 and a line at 170, then 210.
  if (clipLeft > x) k = std::max<int64_t>(1, (int64_t{clipLeft} - x) / w);
  PushTextRgb();
  if (colour > 0 && !selected) SetTextColorRgb(ColourOfEntry(colour));
  else SetTextColorRow(selected ? 0x0B : 0x08);
  for (int64_t rx = x + k * w; rx < bandRight; rx += w) {
    DrawVLine(static_cast<int>(rx), innerY, innerH);
    InvertBox(static_cast<int>(rx) + 1, innerY, 1, innerH);
  }
  PopTextRgb();
}

// Walks one Launch as the Launch item at x with the box's size, then its
// interior in a tall row.
void WalkLaunch(Ptr32 e, int x, int y, int w, int h, bool interiorOnly) {
  WalkContext& walk = Walk();
  walk.x = static_cast<int16_t>(x);
  walk.y = static_cast<int16_t>(y);
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  DataPtr data = host::HostPtr(e);
  // An interior-only pass leaves the box and its name untouched and goes straight to the contents.
  if (!interiorOnly) {
    if (EndItemCallback end = WalkEndItemCallback()) end(LaunchItem(), x, y, data);
    else DrawLaunchBox(LaunchItem(), x, y, data);
    // Set again because the callback or draw routine may have changed the item box, and
    // DrawLaunchInterior takes its size from there.
    walk.w = static_cast<int16_t>(w);
    walk.h = static_cast<int16_t>(h);
  }
  if (ShowsParameterRow(e, h)) DrawLaunchInterior(x, y, e);
}

struct RowBox {
  int x = 0, w = 0;
};

void DrawRowBackgroundSpan(int from, int to, int y, int h) {
  if (to > from) DrawRowBackground(from, y, to - from, h);
}

bool NamedByNotice(Ptr32 e) {
  const NamedLaunches& named = DrawnLaunches();
  // The test of `e` keeps a 0 in the named pair from matching.
  return e && (e == named.first || e == named.second);
}

// Turns the bar ruler's marks into vertical grid lines over the row's height; marks other than bar
// lines are dropped.
class GridSink final : public RulerSink {
 public:
  GridSink(int y, int h) : y_(y), h_(h) {}
  void Mark(const RulerMark& m) override {
    if (m.kind == RulerMarkKind::BarLine) DrawVLine(m.x, y_, h_);
  }

 private:
  int y_, h_;
};

}  // namespace

SpecItem* LaunchItem() { return LaunchRoutineItem().spec(); }
SpecItem* EmptyAreaItem() { return EmptyAreaRoutineItem().spec(); }

// Maps a stored song position to the one shown: the song's start offset lands on bar one, so a
// Launch 0x1000 after it appears 0x1000 after bar one. Results outside the list's range are
// clamped.
int32_t LaunchShownPosition(int32_t stored) {
  const int64_t p = int64_t{stored} - OriginOfSong() + kBarOnePosition;
  return static_cast<int32_t>(std::clamp<int64_t>(p, 0, kEndOfListPosition));
}

BoxExtent LaunchBoxExtent(Ptr32 launch, int32_t shift) {
  BoxExtent e;
  if (!launch) return e;
  const int64_t at = int64_t{LaunchShownPosition(PositionOfWord(EventCellRef(launch).Word()))} + shift;
  // PositionSpanToX answers x and leaves the width in the walk's item box, so the width must be
  // read right after it. The call therefore overwrites walk.w, and callers that need the old value
  // must save it.
  e.x = PositionSpanToX(static_cast<int32_t>(std::clamp<int64_t>(at, 0, kEndOfListPosition)), GetEventLength(launch));
  e.w = Walk().w;
  return e;
}

// Like LaunchBoxExtent but for events of other kinds too: just a Launch has its position moved by
// the song's origin, the rest are taken as stored. `extra` lengthens or shortens the event.
BoxExtent DragBoxExtent(Ptr32 event, int32_t shift, int32_t extra) {
  BoxExtent e;
  if (!event) return e;
  const uint32_t word = EventCellRef(event).Word();
  int64_t at = PositionOfWord(word);
  if ((StatusOfWord(word) & 0xF0) == kLaunchStatus) at = LaunchShownPosition(static_cast<int32_t>(at));
  at += shift;
  int64_t length = int64_t{GetEventLength(event)} + extra;
  if (length < kLeastDragLength) {
    // Widens to the left. If the least length were 100, an event at 1000 of length 40 would become
    // one at 940 of length 100, still ending at 1040.
    at -= kLeastDragLength - length;  // keep the right end
    length = kLeastDragLength;
  }
  e.x = PositionSpanToX(static_cast<int32_t>(std::clamp<int64_t>(at, 0, kEndOfListPosition)),
                        static_cast<int32_t>(std::min<int64_t>(length, kEndOfListPosition)));
  e.w = Walk().w;
  return e;
}

int32_t FolderEndX(Ptr32 folderHeader) {
  EditorWindowPtr window = CurrentEditorWindow();
  // Without a window or folder the end lies at the far right of the time axis, so boxes are not
  // hatched.
  if (!window || !folderHeader) return kTimeAxisMostX;
  // The folder's contents begin at bar one; a negative length counts as 0.
  const int64_t end = int64_t{kBarOnePosition} + std::max<int32_t>(0, SequenceRef(folderHeader).Length());
  return PositionToX(window, static_cast<int32_t>(std::min<int64_t>(end, kEndOfListPosition)));
}

void DrawRowBackground(int x, int y, int w, int h) {
  if (!Walk().drawing || w <= 0 || h <= 0) return;
  EditorWindowPtr window = CurrentEditorWindow();
  // Erasing comes first, since the grid lines are drawn over the cleared area.
  EraseBox(x, y, w, h);
  if (!window || !(EditorWindowRef(window).ViewByte(3) & kGridViewBit)) return;
  PushTextRgb();
  SetTextColorRgb(kGridLineColour);
  GridSink sink(y, h);
  WalkBarRuler(window, RulerBox{x, y, w, h, x, x + w}, nullptr, sink);
  PopTextRgb();
}

// Decides whether WalkLaunch goes on to the interior at all, not just to the parameter row. A cell
// that IfLaunch refuses has none.
bool ShowsParameterRow(Ptr32 launch, int rowHeight) {
  LaunchRef l = LaunchRef::IfLaunch(launch);
  if (!l) return false;
  return ShowsContents(l.Sequence(), rowHeight);
}

bool ShowsContents(int32_t sequence, int rowHeight) {
  EditorWindowPtr window = CurrentEditorWindow();
  // With this view bit set just sequences asking for the in-place hyper view have an interior,
  // from its own least height. Otherwise the row height alone decides and the sequence is not
  // looked at.
  if (window && (EditorWindowRef(window).ViewByte(1) & 0x10)) {
    Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
    return header && SequenceRef(header).InPlaceHyper() != 0 && rowHeight >= kContentsFrom;
  }
  return rowHeight >= kParameterRowFrom;
}

// The draw routine of the Launch item, also called directly by WalkLaunch. It reads its size from
// the walk's item box, draws one of three looks by row height and view, and then the loop band. It
// does nothing in a walk that does not draw, or when no sequence is found.
int DrawLaunchBox(SpecItem*, int x, int y, DataPtr data) {
  WalkContext& walk = Walk();
  if (!walk.drawing || !data) return 0;
  LaunchRef l = LaunchRef::IfLaunch(host::ToAddr32(data));
  if (!l) return 0;
  Ptr32 header = PlayedHeader(l);
  if (!header) return 0;
  EditorWindowPtr window = CurrentEditorWindow();
  const int w = walk.w, h = walk.h;
  const int32_t folderEnd = FolderEndX(WindowFolderHeader(window));
  const bool selected = IsSelected(l);
  SequenceRef seq(header);
  const int colour = seq.ChannelByte();
  const bool alias = seq.Alias() != 0;
  char name[kSeqNameBytes + 1];
  ShownName(l, header, name);
  const bool condensedView = window && (EditorWindowRef(window).ViewByte(1) & kCondensedViewBit);
  // Leaves room between neighbouring boxes and rows: an item 50 by 20 gives a box 49 by 17,
  // starting 1 pixel right and 2 down.
  const int bx = x + 1, by = y + 2, bw = w - 1, bh = h - 3;
  if (bw <= 0 || bh <= 0) return 0;
  const bool contents = ShowsContents(l.Sequence(), h);
  // Must come before the names, as DrawBoxName uses the font size chosen here. A box with contents
  // keeps a fixed name height; otherwise it follows the row, 15 for a row of 20.
  SetFontForCell(contents ? kContentsNameHeight : h - 5, 0);
  const BoxLook look = LookOf(colour, selected);

  // The '@' is looked for at index 1 because index 0 holds the mute mark.
  if ((name[1] == '@' || condensedView) && h <= kTallestCondensedRow) {
    // Condensed: the events in miniature on the colour.
    FrameBox(bx + 1, by + 1, bw - 2, bh - 2);
    FillBoxPart(bx + 1, by + 1, bw - 2, bh - 2, folderEnd, colour > 0 ? ColourOfEntry(colour) : kLightGrey);
    {
      SavedWalkClip saved;
      if (ClipRect(bx + 1, by + 1, bw - 2, bh - 2)) {
        const int16_t sw = walk.w, sh = walk.h;
        // DrawEventMiniature takes its area from the item box, so the inner size stands in there
        // for the call and the old one is put back.
        walk.w = static_cast<int16_t>(bw - 2);
        walk.h = static_cast<int16_t>(bh - 2);
        // Moves the sequence's events from bar one to the Launch: one shown 0x1000 after bar one
        // shifts them by 0x1000.
        const int32_t shift = LaunchShownPosition(PositionOfWord(l.Cell(0).Word())) - kBarOnePosition;
        // Flag 1 keeps the area from being erased, which would wipe the colour fill drawn just
        // before.
        DrawEventMiniature(bx + 1, by + 1, SeqEvents(l.Sequence()), shift, 1);
        walk.w = sw;
        walk.h = sh;
      }
    }
    if (l.Mute() & kLaunchMuted) {
      OrPatternBox(bx + 1, by + 1, bw - 2, bh - 2);
      // This look shows no name, so the mute mark is drawn by itself.
      DrawBoxName(bx + 2, by + 1, bw - 3, bh - 2, "*", false, kPaletteBlack);
    }
    // Comes last so that fill, events and mute pattern are all inverted together.
    if (selected) InvertBox(bx, by, bw, bh);
  } else if (h - 2 < kSmallBoxInner) {
    // Small: a framed fill, the name when there is room for it.
    FrameBox(bx + 1, by + 1, bw - 2, bh - 2);
    FillBoxPart(bx + 1, by + 1, bw - 2, bh - 2, folderEnd, look.fill);
    // Works out to rows of 11 pixels and more; lower ones show the fill alone.
    if (bh - 2 >= 6) DrawBoxName(bx + 2, by + 1, bw - 3, bh - 2, name, alias, look.nameColour);
    if (selected) InvertBox(bx + 1, by + 1, bw - 2, bh - 2);
  } else {
    // Normal: the frame (one pixel smaller when not selected, leaving the
    // shadow's room), the fill, the name and the edges.
    const int fw = selected ? bw : bw - 1, fh = selected ? bh : bh - 1;
    FrameBox(bx + 1, by + 1, fw - 2, fh - 2);
    FillBoxPart(bx + 1, by + 1, fw - 2, fh - 2, folderEnd, look.fill);
    DrawHLineWindowPen(bx + 1, by + 1, fw - 2);
    DrawVLineWindowPen(bx + 1, by + 1, fh - 2);
    const int nameH = contents ? kContentsNameHeight + 1 : fh - 3;
    DrawBoxName(bx + 2, by + 2, fw - 4, nameH, name, alias, look.nameColour);
    if (selected) {
      PushTextRgb();
      SetTextColorRgb(kPaletteWhite);
      DrawHLine(bx + 1, by + fh - 2, fw - 2);
      DrawVLine(bx + 1, by + 2, fh - 3);
      DrawVLine(bx + fw - 2, by + 2, fh - 3);
      PopTextRgb();
    } else {
      PushTextRgb();
      // The shadow takes the right column and bottom line that the smaller unselected frame left
      // free.
      SetTextColorRow(kShadowRowBank2);
      DrawHLine(bx + 2, by + bh - 1, bw - 2);
      DrawVLine(bx + bw - 1, by + 2, bh - 2);
      PopTextRgb();
    }
  }
  if (IsLooped(l)) DrawLoopBand(l, x, y, w, h, folderEnd, colour, selected);
  return 0;
}

// Expects the walk's item box to hold the row's x, width and height on entry, and restores it on
// return. `entry` may be 0, which walks no Launches but still handles the background.
void DrawTrackRow(int32_t row, int y, Ptr32 entry, Ptr32 firstEvent) {
  WalkContext& walk = Walk();
  const int16_t savedX = walk.x, savedY = walk.y, savedW = walk.w, savedH = walk.h;
  const int h = walk.h;
  const int rowX = walk.x, rowEnd = walk.x + walk.w;
  const bool offscreen = OffscreenNesting() > 0;
  const int clipLeft = offscreen ? kRowOffscreenLeft : walk.clipLeft;
  const int clipRight = offscreen ? kRowOffscreenRight : walk.clipRight;
  const uint16_t flags = ArrangeDrawFlags();
  const bool drawing = walk.drawing != 0;
  // Hover walks do not meet the empty area, though they still go through the Launches.
  const bool hitWalk = !drawing && walk.mode != WALK_HOVER;
  EditorWindowPtr window = CurrentEditorWindow();
  const bool grid = window && (EditorWindowRef(window).ViewByte(3) & kGridViewBit);

  if (drawing) {
    if (RowBackgroundPainted()) {
      if (grid) {
        PushTextRgb();
        SetTextColorRgb(kGridLineColour);
        DrawHLine(rowX, y + h - 1, rowEnd - rowX);
        PopTextRgb();
      }
    } else if ((flags & kDrawBackgrounds) && !(flags & kDrawRowBackground)) {
      DrawRowBackground(rowX, y, rowEnd - rowX, h);
    } else if ((flags & kDrawRowBackground) && (flags & kDrawEveryBox)) {
      // Paints just the top line of the row, which lies above the boxes since they start 2 pixels
      // down. The gaps between boxes are filled during the walk below.
      DrawRowBackground(rowX, y, rowEnd - rowX, 1);
    }
  } else if (hitWalk) {
    walk.w = kEmptyAreaWidth;
    walk.h = static_cast<int16_t>(h);
    DataPtr data = entry ? host::HostPtr(entry) : nullptr;
    if (EndItemCallback end = WalkEndItemCallback()) end(EmptyAreaItem(), rowX, y, data);
  }

  const bool fill = drawing && (flags & kDrawRowBackground) && !RowBackgroundPainted();
  // The x up to which the row is accounted for by boxes or background; it never moves left.
  int64_t covered = rowX;
  Ptr32 held = 0;
  RowBox heldBox;
  // A count of 0 is relied on only when no compile is due; otherwise the list is searched anyway.
  const bool walkLaunches = entry && (TrackEntryRef(entry).LaunchCount() != 0 || CompileNeeded() != 0);
  if (walkLaunches && firstEvent) {
    const int16_t word = TrackWord(row);
    // One span for the row's walk (FindLaunchOnTrack's test, without
    // measuring the list again at every Launch).
    const CellSpan span = ListSpan(firstEvent);
    for (Ptr32 e = SkipContinuations(span, firstEvent); !IsListEnd(span, e); e = NextEvent(span, e)) {
      if ((EventCellRef(e).Status() & 0xF0) != kLaunchStatus) continue;
      // The cell count is tested before the track word is read, so a shorter event is never read
      // as a Launch.
      if (CountEventCellsIn(span, e) < 3 || LaunchRef(e).TrackWord() != word) continue;
      LaunchRef l = LaunchRef::IfLaunch(e);
      if (!l) continue;  // placeholders and other Launch kinds are not drawn
      Ptr32 header = PlayedHeader(l);
      if (!header || SequenceRef(header).IsFolder()) continue;
      const BoxExtent box = LaunchBoxExtent(e, 0);
      // Stopping here relies on the list being in position order: later Launches start no further
      // left.
      if (box.x > clipRight) break;
      // A looped Launch whose box lies left of the clip is kept, because its band may reach into
      // view.
      if (int64_t{box.x} + box.w < clipLeft && !IsLooped(l)) continue;
      const bool selected = IsSelected(l);
      bool interiorOnly = false;
      // The first matching flag in this chain decides, so kDrawEveryBox outranks the rest.
      if (flags & kDrawEveryBox) {
      } else if (flags & kDrawSelectedBoxes) {
        if (!selected) continue;
        // With no other flag set, the pass redraws the interiors of selected boxes and leaves the
        // boxes alone.
        interiorOnly = flags == kDrawSelectedBoxes;
      } else if (flags & kDrawUnselectedBoxes) {
        if (selected) continue;
      } else if (flags & kDrawRowsWithSelection) {
        if (!selected) continue;
        // A selected box turns the row into a whole-row pass.
        walk.x = savedX;
        walk.y = savedY;
        walk.w = savedW;
        walk.h = savedH;
        // The nested call sees kDrawEveryBox first and so cannot get back to this branch. The item
        // box had to be reset above because measuring the Launch changed its width, and the flags
        // are put back for the rows that follow.
        ArrangeDrawFlags() = kDrawRowBackground | kDrawEveryBox;
        DrawTrackRow(row, y, entry, firstEvent);
        ArrangeDrawFlags() = flags;
        return;
      } else if (flags & kDrawNamedLaunches) {
        if (!NamedByNotice(e)) continue;
      } else {
        continue;
      }
      // The first selected box waits until the end so that it lies over its neighbours; further
      // selected ones are drawn in list order.
      if ((flags & kDrawEveryBox) && selected && !held) {
        held = e;
        heldBox = RowBox{box.x, box.w};
      } else {
        WalkLaunch(e, box.x, y, box.w, h, interiorOnly);
        // Marks where an earlier box ends beneath this one. A box at 100 of width 50 makes
        // `covered` 151; a next box at 130 of width 60 then gets a patterned line at 150.
        if (drawing && covered > box.x + 1 && covered < int64_t{box.x} + box.w) {
          DrawVLinePattern(static_cast<int>(covered) - 1, y + 2, h - 4);
        }
      }
      // Paints just the gap before this box, so boxes already drawn are not erased: with `covered`
      // 151 and a box at 200, columns 151 to 199.
      if (fill && covered < box.x) DrawRowBackgroundSpan(static_cast<int>(covered), box.x, y, h);
      // The maximum matters when a short box lies within a longer earlier one, whose end still
      // counts.
      covered = std::max<int64_t>(covered, int64_t{box.x} + box.w + 1);
    }
  }
  if (fill && covered < rowEnd) DrawRowBackgroundSpan(static_cast<int>(covered), rowEnd, y, h);
  // Drawn after the last background fill, in full, with its own interior.
  if (held) WalkLaunch(held, heldBox.x, y, heldBox.w, h, false);
  walk.x = savedX;
  walk.y = savedY;
  walk.w = savedW;
  walk.h = savedH;
}

}  // namespace orvandel
