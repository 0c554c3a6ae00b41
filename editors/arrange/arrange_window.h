// The arrange window (type 28745): one folder, its tracks as rows below
// the ruler strip and, on each row, the Launch boxes of the folder that
// play on the track.  Its content procedure forces the window's view
// bytes, keeps the content width cache at the folder's end and draws the
// parts in order: side column, rows, track list, ruler strip, track-list
// corner, scroll bars.  The update pass is arrange_updates.h, the song
// position line's follow editors/common/position_follow.h.
//
// Draw passes are chosen by the draw flags (editors/common/draw_flags.h):
// one word for the frame's parts and the content's boxes, set around a
// redraw and put back to 15109 afterwards.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

struct WindowRecord;

// The state an arrange window keeps beyond its record (per window, in its
// native state): the record instrument's type at the last draw and the
// tick of the last instrument refresh.
struct ArrangeWindowState {
  int16_t recordInstrumentType = -1;
  uint32_t lastRefreshTick = 0;
};
// The window's state; null for a window no record owns.
ArrangeWindowState* ArrangeStateOf(EditorWindowPtr window);

// A new arrange window's record gets the content procedure; a window
// without track list and ruler strip (no layout gave it sizes) gets these,
// and one without a saved second view the second view's defaults.
inline constexpr int16_t kDefaultTrackListWidth = 152;
inline constexpr int16_t kDefaultRulerHeight = 30;
void InstallArrangeWindow(WindowRecord* record);

// The content routine: the update pass in the update walk (256), else the
// window drawn (or walked for hit tests) part by part.
void ArrangeContentProcedure(EditorWindowPtr window, int x, int y, SpecItem* item);
// The content drawer shared with the matrix window, at the content box's
// top left: a folder's rows with their boxes (and below them the empty
// area, a 9999 x 9999 item, on walks that do not draw); any other
// sequence as matrix content.
void DrawArrangeContent(EditorWindowPtr window, int x, int y, SpecItem* item);
// The side column, shared with the matrix window: background, catch
// switch (and link switch or transport display for other windows),
// parameter box, toolbox and the record instrument's box.
void DrawEditorSideColumn(EditorWindowPtr window, int x, int y, SpecItem* item);
// The catch switch: a 21 x 21 item bound to the catch bit.
SpecItem* CatchSwitchItem();
inline constexpr int kCatchSwitchSize = 21;
inline constexpr int kCatchSwitchInset = 4;
// The link switch of the other windows with a time axis, 27 pixels right
// of the catch switch (30 in the matrix window), bound to the two link
// bits: a click steps from no link to the arrange selection, to the
// sequence playing on the window's track, and back to no link.
SpecItem* LinkSwitchItem();
inline constexpr int kLinkSwitchSize = 21;
inline constexpr int kLinkSwitchOffset = 27;
inline constexpr int kMatrixLinkSwitchOffset = 30;
inline constexpr uint8_t kLinkBits = 0x06;
uint8_t NextLinkBits(uint8_t viewByte4);
// What the column's corner shows beside the catch switch: nothing (the
// arrange window, windows without a time axis, the hyper view), the link
// switch (a window whose third view byte has the bit 4 the arrange window
// forces), else the song's transport display.
enum class SideColumnCorner : uint8_t { kCatchOnly, kLinkSwitch, kTransport };
SideColumnCorner SideColumnCornerOf(EditorWindowPtr window);

// The corner handle (7 x 7) at the bottom right of the track list's
// header, 6 pixels in from the corner, and its drag: the outline's offsets
// go to the track-list width and the header height (each at least 8; a
// width of 51 to 57 becomes 50 while the window shows no folder), then
// the window is redrawn and CN_POSITION is posted.
void DrawTrackListCorner(EditorWindowPtr window, int x, int y, SpecItem* item);
int DragTrackListCorner(SpecItem* item, int x, int y, DataPtr data);
struct CornerBox {
  int x = 0, y = 0;
};
inline constexpr int kCornerHandleSize = 7;
inline constexpr int kCornerHandleInset = 6;
// Where the handle stands for a window drawn at x, y (its frame origin).
CornerBox TrackListCornerBox(EditorWindowPtr window, int x, int y);
// The new track-list width and header height after a corner drag by dx, dy.
struct CornerSizes {
  int16_t trackList = 0, header = 0;
};
CornerSizes CornerDragSizes(EditorWindowPtr window, int dx, int dy);

// Redraws of the current window: its whole form with the flags ("a full
// redraw with F"), the content with flags, one track row.  The flags and
// the row go back to their defaults afterwards.
void RedrawArrangeWithFlags(EditorWindowPtr window, uint16_t flags);
void RedrawArrangeView();
void RedrawArrangeContent(uint16_t flags);
void RedrawArrangeTrack(int32_t row);
// The side column's record instrument box drawn again.
void RedrawInstrumentBox();

// The floating-panel placeholder: a panel showing it is closed (deferred)
// when its content drawer is asked for; any other panel's drawer is its
// form.  The placeholder's container draws with no current editor window.
SpecItem* PanelPlaceholderForm();
SpecItem* GetPanelContentDrawer(WindowRecord* panel);
void DrawPanelWithoutWindow();

// The box a Launch of the window's folder is drawn in (window client
// coordinates): x from the Launch's shown position, width its sequence's
// length, its track's row; `visible` false when it lies out of the
// content's view or its track or sequence does not exist.
struct LaunchBoxPlace {
  bool visible = false;
  int x = 0, y = 0, w = 0, h = 0;
};
LaunchBoxPlace LaunchBoxOf(EditorWindowPtr window, Ptr32 launch);

}  // namespace orvandel
