/*
 * Draws an arrange window and answers its clicks with one and the same walk over its parts.
 * InstallArrangeWindow hooks ArrangeContentProcedure into the window; that routine repairs the
 * window's folder and view bytes, then hands the side column, rows, track list, ruler and corner
 * to the frame code in turn. The parts share the global walk context (clip, item size, mode) and
 * the global draw flags and track to draw, so whoever changes the clip or the size for a part puts
 * it back for the next one. Redraw requests go the other way: they set the flags, run the walk
 * through RedrawArrangeWithFlags and reset the flags. LaunchBoxOf works out a box's place from the
 * song data without drawing.
 */
#include "editors/arrange/arrange_window.h"

#include <algorithm>

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_updates.h"
#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/outline_drag.h"
#include "editors/arrange/track_list_drawing.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/catch_switch.h"
#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "editors/common/frames_3d.h"
#include "editors/common/kept_colors.h"
#include "editors/common/parameter_box.h"
#include "editors/common/position_follow.h"
#include "editors/common/position_line.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/ruler_strip.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_link.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "editors/matrix/matrix_notes.h"
#include "engine/windows/instrument_box.h"
#include "engine/windows/transport_strip.h"
#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "forms/color_records.h"
#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/frame_parts.h"
#include "forms/hover_walk.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/user/paint.h"
#include "platform/arrange_window_record.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint8_t kView3Forced = 4;
constexpr uint8_t kView3Grid = 0x80;
constexpr uint8_t kView1NoToolbox = 0x02;
constexpr uint16_t kGridResetMask = 0x0083;
constexpr int kEmptyAreaSize = 9999;
// One more than the 7 pixel handle, so a track list or header dragged to its least size still
// passes the size test in DrawTrackListCorner and the handle can be dragged back.
constexpr int kLeastCornerSize = 8;
constexpr int kSideColumnLeast = 12;
constexpr int kParameterBoxInset = 5;
constexpr int kNoFolderListLeast = 51;
constexpr int kNoFolderListMost = 57;
constexpr int kNoFolderList = 50;
constexpr uint16_t kCornerRedraw = kFullFrameRedraw;
constexpr int kSideColumnTransportLevel = 2;

// ---- items ----

// The catch switch: data is the window's view byte 4; drawn as a button
// face, pressed while the catch bit is set.
int DrawCatchSwitch(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing) return 0;
  // Null data draws the switch as off.
  const bool on = data && (data[0] & kLinkCatch);
  // A pressed face while on.
  DrawButtonFace(x, y, kCatchSwitchSize, kCatchSwitchSize, on ? 4 : 3);
  // The mark: a small arrow-like bar, filled while on.
  if (on) FillBox(x + 6, y + 9, 9, 3);
  else FrameBox(x + 6, y + 9, 9, 3);
  return 0;
}
int ClickCatchSwitch(SpecItem*, int, int, DataPtr) {
  // The item is shared by the windows, so the window clicked is taken from the walk and not from
  // the item.
  EditorWindowPtr window = Walk().currentWindow;
  EditorWindowRef w(window);
  if (!w.IsRecord()) return 0;
  SetCatch(window, !(w.ViewByte(4) & kLinkCatch));
  return 1;
}
// One static item serves every call. Its address also identifies it, which is what OfferItem
// compares when it has no callback to call.
RoutineItem& CatchItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickCatchSwitch, DrawCatchSwitch};
  return item;
}

// The link switch: data is the window's view byte 4; pressed while a link
// bit is set, its mark one bar while the window follows the arrange
// selection, two while it follows the sequence playing on its track.
int DrawLinkSwitch(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing) return 0;
  const uint8_t bits = data ? static_cast<uint8_t>(data[0] & kLinkBits) : 0;
  DrawButtonFace(x, y, kLinkSwitchSize, kLinkSwitchSize, bits ? 4 : 3);
  // The upper bar is framed in each state and filled for the arrange selection; the lower bar
  // appears with the playing bit. With the playing bit alone, the upper bar is hollow and the
  // lower one filled.
  if (bits & kLinkArrangeSelection) FillBox(x + 6, y + 7, 9, 3);
  else FrameBox(x + 6, y + 7, 9, 3);
  if (bits & kLinkPlaying) FillBox(x + 6, y + 12, 9, 3);
  return 0;
}
int ClickLinkSwitch(SpecItem*, int, int, DataPtr) {
  EditorWindowRef w(Walk().currentWindow);
  if (!w.IsRecord()) return 0;
  const uint8_t byte = w.ViewByte(4);
  // Just the two link bits are replaced. The catch bit lives in the same byte and must survive the
  // click.
  w.SetViewByte(4, static_cast<uint8_t>((byte & ~kLinkBits) | NextLinkBits(byte)));
  // The switch is bound to the address of this view byte, so redrawing the fields for that address
  // shows the new state without a redraw of the window.
  RedrawFieldsForData(w.ViewByteField(4), 1);
  return 1;
}
RoutineItem& LinkItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickLinkSwitch, DrawLinkSwitch};
  return item;
}

int DrawCornerHandle(SpecItem*, int x, int y, DataPtr) {
  if (!Walk().drawing) return 0;
  DrawButtonFace(x, y, kCornerHandleSize, kCornerHandleSize, 0);
  return 0;
}
RoutineItem& CornerItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, DragTrackListCorner, DrawCornerHandle};
  return item;
}

// An item handed to the walk's end-item callback in a box of its own.
void OfferItem(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
  // The callback finds the item's size in the walk and not in its arguments, so the size is set
  // for the call and put back after it. Without a callback the three switch items draw themselves,
  // and any other item, such as the empty area, is passed over.
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(item, x, y, data);
  else if (item == CatchItem().spec()) DrawCatchSwitch(item, x, y, data);
  else if (item == CornerItem().spec()) DrawCornerHandle(item, x, y, data);
  else if (item == LinkItem().spec()) DrawLinkSwitch(item, x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}

// A window showing one sequence that is no folder draws it as matrix
// content: the note bars of the pass the draw flags ask for.
void DrawMatrixContent(EditorWindowPtr window, int x, int y) {
  DrawMatrixNotes(window, x, y, EditorWindowRef(window).Sequence(), ArrangeDrawFlags());
}

// The update pass and the mouse hover check share one walk mode. The end-item callback tells them
// apart: with HoverItemCheck installed it is a hover check, otherwise an update.
bool UpdateWalk() { return Walk().mode == WALK_HOVER && WalkEndItemCallback() != HoverItemCheck; }

// The parts right of the side column, in order: the track list's header
// background, the rows, the track list, the ruler strip and the corner.
void DrawArrangeParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines&) {
  EditorFrameRef w(window);
  const uint16_t parts = RedrawParts();
  const int list = std::max<int>(0, w.TrackListWidth()), header = std::max<int>(0, w.HeaderHeight());
  WalkContext& walk = Walk();
  const int32_t left = walk.clipLeft, top = walk.clipTop, right = walk.clipRight, bottom = walk.clipBottom;
  // Each ClipRect below narrows the clip for one part. Without this step between parts, the next
  // part would be cut to the previous part's box.
  auto restore = [&] {
    walk.clipLeft = left, walk.clipTop = top, walk.clipRight = right, walk.clipBottom = bottom;
    ApplyClip();
  };
  // This turns negative when the track list is wider than the clip, hence the clamp to 0 before it
  // becomes the walk's width.
  const int width = right - (x + list);
  if ((parts & kPartHeader) && walk.drawing && (ArrangeDrawFlags() & kDrawBackgrounds) && list > 0) {
    // The header area above the track list, 2 pixels short at the right
    // and the bottom, with its raised bottom edge.
    ClipRect(x, y, list, header);
    if (UseBitmapSkins()) DrawBackgroundTexture(x, y, list - 2, header - 2, 0, 0);
    else EraseBox(x, y, list - 2, header - 2);
    DrawRaisedHorizontal(x, y + header - 2, list);
    restore();
  }
  if (!(parts & kPartNoContent) && ClipRect(x + list, y + header, width, bottom - y - header)) {
    walk.w = static_cast<int16_t>(std::max(0, width));
    walk.h = static_cast<int16_t>(std::max(0, bottom - y - header));
    DrawArrangeContent(window, x + list, y + header, item);
  }
  restore();
  // A hit walk always meets the track list, so its rows take clicks.
  const bool listWalked = (parts & kPartLeftRuler) || !walk.drawing;
  if (listWalked && list > 0 && ClipRect(x, y + header, list, bottom - y - header)) {
    DrawTrackList(window, x, y + header, w.Sequence());
  }
  restore();
  if ((parts & kPartTopRuler) && header > 0 && ClipRect(x + list, y, width, header)) {
    DrawTopRuler(window, x + list, y, item);
  }
  restore();
  if ((parts & kPartHeader) && list > 0 && ClipRect(x, y, list, header)) DrawTrackListCorner(window, x, y, item);
  restore();
}

// The content box's clip (right of the track list, below the ruler) for
// the song position line.
void ClipToContent(EditorWindowPtr window) {
  FrameRect box;
  GetContentRect(window, &box, 0);
  ClipRect(box.x, box.y, box.w, box.h);
}

void ToggleLineInContent(EditorWindowPtr window, bool show) {
  // Puts the walk's clip back when the function returns, so the narrowing to the content box does
  // not reach the parts drawn next.
  const SavedWalkClip saved;
  ClipToContent(window);
  if (show) ShowSongPositionLine(window);
  else EraseSongPositionLine(window);
}

SpecItem* WindowItemOf(EditorWindowPtr window) {
  WindowRecord* record = RecordOfEditorWindow(window);
  return record && record->editorTree ? &record->editorTree->object.item : nullptr;
}

}  // namespace

ArrangeWindowState* ArrangeStateOf(EditorWindowPtr window) {
  WindowNativeState* state = NativeStateOf(window);
  return state ? &state->Part<ArrangeWindowState>() : nullptr;
}

SpecItem* CatchSwitchItem() { return CatchItem().spec(); }
SpecItem* LinkSwitchItem() { return LinkItem().spec(); }

uint8_t NextLinkBits(uint8_t viewByte4) {
  // With both link bits set neither case matches, so the default clears them and the cycle starts
  // again from no link.
  switch (viewByte4 & kLinkBits) {
    case 0: return kLinkArrangeSelection;
    case kLinkArrangeSelection: return kLinkPlaying;
    default: return 0;
  }
}

SideColumnCorner SideColumnCornerOf(EditorWindowPtr window) {
  EditorWindowRef w(window);
  // The arrange window has to be sorted out first: its content procedure sets the forced bit in
  // view byte 3, so the last test would give it a link switch.
  if (!w.IsRecord() || w.Type() == WT_ARRANGE) return SideColumnCorner::kCatchOnly;
  if (!(w.Type() & kWindowTypeTimeAxis) || w.Type() == WT_HYPER || w.ViewWord() == WT_HYPER)
    return SideColumnCorner::kCatchOnly;
  return (w.ViewByte(3) & kView3Forced) ? SideColumnCorner::kLinkSwitch : SideColumnCorner::kTransport;
}

void InstallArrangeWindow(WindowRecord* record) {
  EditorWindowPtr window = FindEditorWindow(record);
  if (!window) return;
  // A window no stored layout gave a track list or a ruler strip gets
  // the second view's track-list width and a ruler of the standard height.
  EditorFrameRef w(window);
  // Both sizes must be missing. A layout that stored a track list of width 0 with a ruler of
  // height 30 keeps both values as they are.
  if (w.TrackListWidth() <= 0 && w.HeaderHeight() <= 0) {
    w.SetTrackListWidth(kDefaultTrackListWidth);
    w.SetHeaderHeight(kDefaultRulerHeight);
  }
  // A window no layout gave a saved second view gets its defaults.
  ArrangeWindowRef second(window);
  if (second.SecondZoomV() == 0 && second.SecondSideColumn() == 0 && second.SecondTrackList() == 0)
    SetSecondViewDefaults(window);
  // The current forms are read and written back with one member changed, so the window's other
  // form routines stay in place.
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = ArrangeContentProcedure;
  SetWindowFrameForms(window, forms);
  ArrangeStateOf(window);
}

void ArrangeContentProcedure(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  // Hover walks end here. The steps below change the window's record and its caches, and are left
  // to the drawing walks and the other walks.
  if (walk.mode == WALK_HOVER) {
    if (UpdateWalk()) ArrangeUpdatePass(window);
    return;
  }
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The parts set colours of their own (the ruler the song state's, the
  // toolbox its own): the walk's colours come back afterwards.
  const KeptColors colors;
  // 1. A window that lost its folder shows the root folder.
  const int32_t root = SongHeaderRef(song).RootFolder();
  // The root is compared separately, so a window already on it is not switched and invalidated
  // again by each walk.
  if (!IsFolder(w.Sequence()) && w.Sequence() != root) {
    // From a plain sequence the link's way back: the folder's vertical
    // view comes back with the folder.
    if (!LinkWindowToSeq(window, root, false)) w.SetSequence(static_cast<int16_t>(root));
    UpdateWindowTitle(window);
    // This pass may be clipped to a small area, while the switch of folder changes the whole
    // window, so the whole window is queued for another paint.
    if (WindowRecord* record = RecordOfEditorWindow(window); record && record->window)
      host::InvalidateRect(record->window, nullptr, host::FALSE);
  }
  // 2. Parameter box values on the first draw, and the line out of the way.
  const uint16_t flags = ArrangeDrawFlags();
  // A cached width of 0 marks a window not drawn yet. The test must stay ahead of
  // SetCachedWidthToSeqEnd in step 4, which fills that cache.
  if (walk.drawing && (flags & kDrawReloadParameterBox) && w.CachedWidth() == 0)
    LoadSequenceParameterBox(w.Sequence(), 0);
  // Decided once and kept, so the line is shown again at the end exactly when it was erased here.
  // Testing PositionLineShown again after the erase could give another answer.
  const bool moveLine =
      walk.drawing && w.PositionLineShown() && !(flags & kDrawKeepPositionLine) && walk.mode != WALK_DATA;
  if (moveLine) ToggleLineInContent(window, false);
  // 3. The view bytes of this window type.
  w.SetViewByte(4, static_cast<uint8_t>(w.ViewByte(4) & kLinkCatch));
  // A plain assignment, so the grid bit is cleared too. Content drawn through this procedure
  // therefore never takes the grid branch of DrawArrangeContent; that branch is for other callers.
  w.SetViewByte(3, kView3Forced);
  w.SetViewByte(1, 0);
  w.SetViewByte(2, 0);
  // 4. The width cache, then the parts.
  const int32_t sequence = w.Sequence();
  if (Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0) SetCachedWidthToSeqEnd(window, header);
  // The title and menu bar answers the y below itself, where the parts start. The scroll bars are
  // given the window's own y instead.
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  DrawWindowParts(window, x, top, item, DrawArrangeParts, DrawEditorSideColumn, FrameRoutines{});
  DrawScrollBars(window, x, y);
  if (moveLine) ToggleLineInContent(window, true);
}

void DrawArrangeContent(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorWindowRef w(window);
  WalkContext& walk = Walk();
  const int32_t sequence = w.Sequence();
  if (!IsFolder(sequence)) {
    DrawMatrixContent(window, x, y);
    return;
  }
  // A reference on purpose: the reset in the grid branch must reach the row drawing, which works
  // from the same global word.
  uint16_t& flags = ArrangeDrawFlags();
  // Grid content cannot be limited to one row, so the track limit is lifted, and a pass with one
  // of the masked flags becomes a default pass.
  if (w.ViewByte(3) & kView3Grid) {
    TrackToDraw() = -1;
    if (flags & kGridResetMask) flags = kDrawFlagsDefault;
  }
  const int width = walk.w, height = walk.h;
  const int rowHeight = ArrangeRowHeight(window);
  // The lowest bit of the scroll offset keeps a two-pixel pattern in step with the rows: scrolled
  // by 37 the parity is 1, by 38 it is 0.
  RowPatternParity() = static_cast<uint8_t>(w.ScrollY() & 1);
  // The background is painted in one piece only when the pass covers all rows with both
  // backgrounds and boxes. A pass for one row or for some boxes must leave the rest of the area
  // alone. RowBackgroundPainted carries the decision to the row drawing and is cleared after the
  // loop so later passes do not inherit it.
  const bool once = walk.drawing && (UseBitmapSkins() || (w.ViewByte(3) & kView3Grid)) &&
                    (flags & (kDrawBackgrounds | kDrawEveryBox)) == (kDrawBackgrounds | kDrawEveryBox) &&
                    TrackToDraw() < 0;
  if (once) DrawRowBackground(x, y, width, height);
  RowBackgroundPainted() = once;
  // The first row starts above the box by the scroll offset: with y at 100 and a scroll of 40 it
  // starts at 60, and the clip cuts off what lies above.
  const int start = y - w.ScrollY();
  walk.x = static_cast<int16_t>(x);
  walk.w = static_cast<int16_t>(width);
  walk.h = static_cast<int16_t>(rowHeight);
  const int end = ForEachTrackRow(start, sequence, DrawTrackRow, TrackToDraw());
  RowBackgroundPainted() = false;
  walk.w = static_cast<int16_t>(width);
  walk.h = static_cast<int16_t>(height);
  // Taking the difference of end and start removes the scroll offset. Rows 200 pixels high in all,
  // with a row height of 20, give 224: one spare row and 4 pixels.
  w.SetCachedHeight(static_cast<uint32_t>(std::max(0, rowHeight + end - start + 4)));
  if (walk.drawing) {
    // Clears the space below the last row, unless the single background above has already covered
    // it.
    if ((flags & (kDrawBackgrounds | kDrawRowBackground)) && !once && end < y + height)
      EraseBox(x, end, width, y + height - end);
    SongPtr song = CurrentSong();
    if (IsSong(song) && SongHeaderRef(song).Recording()) DrawRecordingTakes();
    return;
  }
  // Offered after the rows. When the rows are scrolled so far that they end above the box, the
  // area starts at the box's top instead, so it does not reach up into the ruler.
  OfferItem(EmptyAreaItem(), x, std::max(end, y), kEmptyAreaSize, kEmptyAreaSize, nullptr);
}

void DrawEditorSideColumn(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  const int width = std::max<int>(0, w.LeftHeaderWidth());
  const int header = std::max<int>(0, w.HeaderHeight());
  const int bottom = walk.clipBottom;
  if (walk.drawing && (ArrangeDrawFlags() & kDrawBackgrounds)) {
    // The header area (2 pixels short at the right and the bottom) and the
    // column below it (one pixel narrower).
    if (UseBitmapSkins()) {
      DrawBackgroundTexture(x, y, width - 2, header - 2, 0, 0);
      DrawBackgroundTexture(x, y + header, width - 1, bottom - y - header, 0, 0);
    } else {
      EraseBox(x, y, width - 2, header - 2);
      EraseBox(x, y + header, width - 1, bottom - y - header);
    }
    DrawRaisedHorizontal(x, y + header - 2, width);
    if (RedrawParts() & kPartTopRuler) DrawRaisedVertical(x + width - 2, y, header);
  }
  // Holds the clip until the function returns, by the early return further down as well.
  const SavedWalkClip saved;
  ClipRect(x, y, width, bottom - y);
  OfferItem(CatchSwitchItem(), x + kCatchSwitchInset, y + kCatchSwitchInset, kCatchSwitchSize, kCatchSwitchSize,
            w.ViewByteField(4));
  // Beside it, in the other windows with a time axis, the link switch or
  // (a window whose third view byte lacks the bit the arrange forces) the
  // song's transport display.
  const int beside = x + kCatchSwitchInset + (w.Type() == WT_MATRIX ? kMatrixLinkSwitchOffset : kLinkSwitchOffset);
  switch (SideColumnCornerOf(window)) {
    case SideColumnCorner::kCatchOnly: break;
    case SideColumnCorner::kLinkSwitch:
      OfferItem(LinkSwitchItem(), beside, y + kCatchSwitchInset, kLinkSwitchSize, kLinkSwitchSize, w.ViewByteField(4));
      break;
    case SideColumnCorner::kTransport:
      // The display takes what is left of the column. In a matrix window with a column 120 wide
      // and a header 30 high it gets 120 - 34 - 2 = 84 by 30 - 8 = 22 pixels. The display is drawn
      // only and takes no clicks here.
      if (SongPtr song = CurrentSong(); walk.drawing && IsSong(song) && width > beside - x && header > 0) {
        const TransportStripArea area{beside, y + kCatchSwitchInset, x + width - beside - 2,
                                      header - 2 * kCatchSwitchInset, kSideColumnTransportLevel};
        if (area.w > 0 && area.h > 0) DrawTransportStrip(area, song);
      }
      break;
  }
  const int32_t sequence = w.Sequence();
  // The boxes below need a folder and at least 12 pixels of width. The walk's size is not changed
  // until after this return, so nothing has to be put back.
  if (width < kSideColumnLeast || !IsFolder(sequence) || w.ViewWord() == WT_HYPER) return;
  const int16_t savedW = walk.w, savedH = walk.h;
  // The running y of the column: each box answers where it ended and the next one starts there, so
  // leaving out the toolbox moves the instrument box up.
  int cy = y + header;
  walk.w = static_cast<int16_t>(width - kParameterBoxInset);
  cy = DrawArrangeParameterBox(window, x, cy);
  if (!(w.ViewByte(1) & kView1NoToolbox)) {
    walk.w = static_cast<int16_t>(width - kParameterBoxInset);
    // The left and right buttons have a tool each, in two neighbouring bytes. While the right
    // button is held, the toolbox is bound to the second byte, so the click sets that button's
    // tool.
    const bool right = (Input().buttons & kButtonRight) != 0;
    DataPtr toolByte = w.ButtonToolsField() + (right ? 1 : 0);
    cy = DrawIconGridField(ArrangeToolbox(), x + 2, cy, toolByte);
  }
  // The record instrument's box, its type kept for the refresh.
  SongPtr song = CurrentSong();
  // The type is -1 without a record object. The range check comes before the object is read,
  // because its type field must lie inside the address space.
  if (ArrangeWindowState* state = ArrangeStateOf(window); state && IsSong(song)) {
    const host::Addr32 object = SongHeaderRef(song).RecordInputObject();
    state->recordInstrumentType =
        object && host::InSpace(object, kObjectTypePart) ? static_cast<int16_t>(EnvObjectRef(object).Type()) : -1;
  }
  walk.w = static_cast<int16_t>(width - kParameterBoxInset);
  if (walk.drawing) DrawInstrumentBox(x + 2, cy);
  walk.w = savedW;
  walk.h = savedH;
}

// For a window at 0, 0 with a track list 152 wide and a header 30 high, the handle stands at 139,
// 17: each size less the inset of 6 and the handle's 7.
CornerBox TrackListCornerBox(EditorWindowPtr window, int x, int y) {
  EditorFrameRef w(window);
  return CornerBox{x + w.TrackListWidth() - kCornerHandleInset - kCornerHandleSize,
                   y + w.HeaderHeight() - kCornerHandleInset - kCornerHandleSize};
}

void DrawTrackListCorner(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || w.TrackListWidth() < kCornerHandleSize || w.HeaderHeight() < kCornerHandleSize) return;
  const CornerBox box = TrackListCornerBox(window, x, y);
  OfferItem(CornerItem().spec(), box.x, box.y, kCornerHandleSize, kCornerHandleSize, nullptr);
}

// Works out the sizes without storing them. From a width of 152, a dx of -200 gives 8. From 60
// with a dx of -5 the result is 55, which becomes 50 if the window shows no folder.
CornerSizes CornerDragSizes(EditorWindowPtr window, int dx, int dy) {
  EditorFrameRef w(window);
  CornerSizes s;
  int list = std::max(kLeastCornerSize, w.TrackListWidth() + dx);
  const int header = std::max(kLeastCornerSize, w.HeaderHeight() + dy);
  if (!IsFolder(w.Sequence()) && list >= kNoFolderListLeast && list <= kNoFolderListMost) list = kNoFolderList;
  // The record holds 16-bit sizes, so larger values are capped before the cast could wrap them to
  // negative ones.
  s.trackList = static_cast<int16_t>(std::min(list, 0x7FFF));
  s.header = static_cast<int16_t>(std::min(header, 0x7FFF));
  return s;
}

int DragTrackListCorner(SpecItem*, int x, int y, DataPtr) {
  EditorWindowPtr window = Walk().currentWindow;
  EditorFrameRef w(window);
  if (!w.IsRecord()) return 0;
  // The drag starts from the handle's centre, 3 pixels in from its corner. Only the offsets are
  // used, so the result does not depend on where in the handle the press fell.
  const OutlineOffset moved = DragOutlineOffset(x + kCornerHandleSize / 2, y + kCornerHandleSize / 2);
  const CornerSizes sizes = CornerDragSizes(window, moved.dx, moved.dy);
  // Both sizes must be stored before the redraw, which reads them from the record to lay out the
  // parts.
  w.SetTrackListWidth(sizes.trackList);
  w.SetHeaderHeight(sizes.header);
  RedrawArrangeWithFlags(window, kCornerRedraw);
  PostNoticeToWindow(CN_POSITION, window, 0);
  return 1;
}

void RedrawArrangeWithFlags(EditorWindowPtr window, uint16_t flags) {
  SpecItem* item = WindowItemOf(window);
  if (!item) return;
  // A redraw can be asked for in the middle of another walk, such as the click walk of the corner
  // drag, so that walk's context is saved and brought back. The draw flags are global and are
  // reset first, or the next ordinary paint would draw just the parts chosen here.
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  ArrangeDrawFlags() = flags;
  RedrawItemWithFlags(flags, item);
  ResetDrawFlags();
  RestoreWalkContext(saved);
}

void RedrawArrangeView() { RedrawArrangeWithFlags(CurrentEditorWindow(), kDrawFlagsDefault); }

void RedrawArrangeContent(uint16_t flags) {
  // Only the content: the frame's part bits are left out of the pass.
  RedrawArrangeWithFlags(CurrentEditorWindow(), static_cast<uint16_t>(flags & ~kFramePartBits));
}

void RedrawArrangeTrack(int32_t row) {
  // A negative row becomes -1, which stands for all rows. Rows above 32767 are capped so the cast
  // cannot turn them negative and redraw everything. The row must be set before the content pass
  // that reads it.
  TrackToDraw() = static_cast<int16_t>(std::clamp<int32_t>(row, -1, 0x7FFF));
  RedrawArrangeContent(kDrawBackgrounds | kDrawRowBackground | kDrawEveryBox);
}

void RedrawInstrumentBox() {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorFrameRef w(window);
  // Other window types share the side column but are passed over here.
  if (!w.IsRecord() || w.Type() != WT_ARRANGE) return;
  // The side column alone.
  RedrawArrangeWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
}

SpecItem* PanelPlaceholderForm() {
  // The form is recognised by its address: GetPanelContentDrawer compares a panel's form with this
  // one static object, so it must not be copied or built per panel.
  static ListItem placeholder{ContainerHead{SpecItem{kKindList}}};
  return placeholder.spec();
}

SpecItem* GetPanelContentDrawer(WindowRecord* panel) {
  if (!panel) return nullptr;
  if (panel->form == PanelPlaceholderForm()) {
    // The close is posted and not done at once, so the panel's record stays in place for the
    // caller. The null answer gives the caller nothing to draw meanwhile.
    PostCloseOfWindow(panel);
    return nullptr;
  }
  return panel->form;
}

void DrawPanelWithoutWindow() {
  const EditorWindowPtr saved = CurrentEditorWindow();
  SetCurrentEditorWindow(0);
  Walk().currentWindow = 0;
  RedrawItemNow(PanelPlaceholderForm());
  SetCurrentEditorWindow(saved);
}

LaunchBoxPlace LaunchBoxOf(EditorWindowPtr window, Ptr32 event) {
  // Each early return below answers this default place, with visible false and a size of 0.
  LaunchBoxPlace place;
  EditorFrameRef w(window);
  SongPtr song = CurrentSong();
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!w.IsRecord() || !IsSong(song) || !launch) return place;
  const int32_t folder = w.Sequence();
  Ptr32 header = IsFolder(folder) ? GetSeqPtr(folder) : 0;
  if (!header) return place;
  // The table's length is in bytes, so dividing by the entry size gives the number of rows. Tracks
  // count from 1, which makes the row count itself a valid track.
  const int32_t rows = SequenceRef(header).TrackTableLength() / static_cast<int32_t>(kTrackEntrySize);
  const int32_t track = launch.Track();
  const int32_t sequence = launch.Sequence();
  if (track < 1 || track > rows || sequence <= 0 || !GetSeqPtr(sequence)) return place;
  // Computed in 64 bits because the position, the offset and the length together could exceed 32.
  // Both ends are clamped to the range from 0 to the end-of-list position before they are cast
  // back.
  const int64_t shown = int64_t{PositionOfWord(CellWord(event))} - SongHeaderRef(song).StartOffset() + kBarOnePosition;
  const int64_t length = std::max<int32_t>(0, SequenceRef(GetSeqPtr(sequence)).Length());
  const int32_t x0 = PositionToX(window, static_cast<int32_t>(std::clamp<int64_t>(shown, 0, kEndOfListPosition)));
  const int32_t x1 =
      PositionToX(window, static_cast<int32_t>(std::clamp<int64_t>(shown + length, 0, kEndOfListPosition)));
  place.x = x0;
  // The width is the difference of two converted ends, so a box ends on the pixel where one
  // starting at that position begins. An empty sequence still gets 1 pixel.
  place.w = std::max(1, x1 - x0);
  place.h = ArrangeRowHeight(window);
  place.y = GetTrackRowTop(window, track);
  FrameRect content;
  GetContentRect(window, &content, 0);
  // The tests are strict: a box that ends exactly at the content's left edge, or starts exactly at
  // its right edge, is not visible. One pixel of overlap is enough.
  place.visible = place.x < content.x + content.w && place.x + place.w > content.x && place.y < content.y + content.h &&
                  place.y + place.h > content.y;
  return place;
}

}  // namespace orvandel
