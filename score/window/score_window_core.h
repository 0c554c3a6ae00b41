// The score window between change notices and pixels: its content routine
// reads the dispatched notices in the update pass and turns them into
// refresh requests (the window's refresh flags), and `RefreshScoreWindow`
// serves them: the staff list is rebuilt, the layout redone and the window
// redrawn as far as asked.  The window's native state (what is not kept in
// its record) lives in the window's record.  User-interface thread only;
// while a score is printed the content routine returns at once.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "score/draw/selection_feedback.h"
#include "score/partbox/score_param_state.h"
#include "song/change_notices.h"
#include "song/event_cells.h"

namespace orvandel {

// ---- refresh flags (ScoreWindowRef::RefreshFlags) ----
inline constexpr uint32_t kRefreshStaves = 0x0001;        // redraw the staves only (pass 7)
inline constexpr uint32_t kRefreshContent = 0x0002;       // redraw the content
inline constexpr uint32_t kRefreshWindow = 0x0004;        // redraw the whole window
inline constexpr uint32_t kRefreshExtent = 0x0008;        // the document extent changed
inline constexpr uint32_t kRefreshRelayoutPending = 0x0010;
inline constexpr uint32_t kRefreshFailed = 0x0020;        // the window closes at the next refresh
inline constexpr uint32_t kRefreshStaffList = 0x0040;     // rebuild the staff list
inline constexpr uint32_t kRefreshLayoutStale = 0x0080;
inline constexpr uint32_t kRefreshLayout = 0x0100;        // rebuild the column or page layout
inline constexpr uint32_t kRefreshShowEvent = 0x0200;     // show a remembered event
inline constexpr uint32_t kRefreshParameterBox = 0x0400;
inline constexpr uint32_t kRefreshExtras = 0x1000;
inline constexpr uint32_t kRefreshFreeLists = 0x2000;     // free the lists no window shows
inline constexpr uint32_t kRefreshAllOnContent = 0x4000;  // redraw everything when 0x0002 is served
// Usual combinations.
inline constexpr uint32_t kRefreshFullRebuild = 0x1C4;
inline constexpr uint32_t kRefreshFullRebuildBox = 0x5C4;
inline constexpr uint32_t kRefreshRelayout = 0x184;
inline constexpr uint32_t kRefreshNewLayout = 0x104;
inline constexpr uint32_t kRefreshBoxAndStaves = 0x401;
inline constexpr uint32_t kRefreshEventEdit = 0x584;

// View flags of a score window (EditorWindowRef::ViewFlags).
inline constexpr uint16_t kScoreViewDiatonicInsert = 0x0100;
inline constexpr uint16_t kScoreViewAllStaffLines = 0x0400;
inline constexpr uint16_t kScoreViewPageView = 0x0800;
// View byte 1 bits.
inline constexpr uint8_t kScoreViewByteToolboxHidden = 0x02;
inline constexpr uint8_t kScoreViewByteWhiteBackground = 0x10;

// What a score window keeps beside its record.
struct ScoreWindowState {
  int32_t positionToShow = 0;   // 0 none
  Ptr32 rememberedEvent = 0;    // drawn framed by pass 9
  int32_t rememberedSequence = 0;
  int hoverObject = 0;          // above 0: an object to frame; pass 9 turns it negative when found
  int frameCounter = 0;         // 0: the window frame is drawn with the next redraw
  int16_t savedHeaderHeight = 0;
  SelectionFeedbackState feedback;
  int blinkRestartTicks = 0;    // the blink restarted with this many ticks (tests)
  ScoreParamState params;       // what the parameter boxes show
  int paletteOffset = -1;       // the palette's y below the left panel's top, as drawn last
};
// The state of a live score window (null for other windows).
ScoreWindowState* ScoreWindowStateOf(EditorWindowPtr window);

// The refresh request one notice makes of a window, without acting: the
// flags it adds and what else it asks for.
struct ScoreNoticeReaction {
  uint32_t flags = 0;
  bool sequenceCheck = false;     // ran the sequence check
  bool rememberEvent = false;     // the notice's first event is to be shown
  bool freeLists = false;         // free the lists no window shows at once
  bool closeWindow = false;       // failed: the shown sequence is gone
  bool redrawRuler = false;
  bool redrawLocators = false;
  bool blink = false;             // hover frame hidden, feedback mode 4, position line moved
  bool followPosition = false;
  bool retitle = false;
  int32_t showSequence = -1;      // >= 0: the window is to show this sequence
};
ScoreNoticeReaction ScoreNoticeReactionFor(EditorWindowPtr window, NoticeRef notice);
// The sequence check for a value: the flags it asks for.
uint32_t ScoreSequenceCheck(EditorWindowPtr window, int32_t value, NoticeRef notice, bool* remember);

// The update pass of a window: every dispatched notice of the current song
// from `buffer`, then the end of the batch (a relayout request or the
// refresh at once).
void ScoreWindowNotices(EditorWindowPtr window, uint8_t* buffer);
// The window's content routine (the update pass in walk mode 256,
// otherwise its drawing).
void ScoreWindowUpdate(EditorWindowPtr window, int x, int y, SpecItem* item);

// Serves the refresh flags.  What it drew is noted for tests.
void RefreshScoreWindow(EditorWindowPtr window);
struct ScoreRefreshRecord {
  uint32_t redrawMask = 0;  // the mask the window item was redrawn with (0 none)
  bool stavesDrawn = false;
  bool staffListBuilt = false;
  bool laidOut = false;
  bool parameterBox = false;
  bool closed = false;
  bool scrolledToShow = false;
  bool hoverShown = false;
};
const ScoreRefreshRecord& LastScoreRefresh();

// Remembers an event to show (drawing pass 9 frames it); 1 when remembered.
int RememberEventToShow(EditorWindowPtr window, Ptr32 event, int32_t sequence, uint32_t sourceWindow);

// How a window closes (the window layer's close by default; tests record).
using ScoreWindowCloser = void (*)(EditorWindowPtr window);
void SetScoreWindowCloserForTesting(ScoreWindowCloser closer);
// How a window item is redrawn with a mask (the frame's redraw by default).
using ScoreWindowRedrawer = void (*)(EditorWindowPtr window, uint32_t mask);
void SetScoreWindowRedrawerForTesting(ScoreWindowRedrawer redrawer);
// The window redrawn with a mask of frame parts, through the redrawer.
void RedrawScoreWindowParts(EditorWindowPtr window, uint32_t mask);

// The hover frame shown or hidden (by inversion), and the window scrolled
// so that a position shows on the staff of a sequence (the first staff
// when the window shows none of it).
void ShowScoreHoverFrame(EditorWindowPtr window, bool show);
void ScrollScoreToShowPosition(EditorWindowPtr window, int32_t position, int32_t sequence);
// The parameter boxes' state gathered again and the boxes redrawn.
void RefreshScoreParameterBox(EditorWindowPtr window);
// The linear view's ruler strip redrawn inside the range a locator change
// touches (`CN_LOCATORS`, `CN_CYCLE`, `CN_PUNCH` with the notice's old
// start and end), or the whole strip for code 0.  Nothing in page view.
void RedrawScoreRuler(EditorWindowPtr window, int code, int32_t oldStart, int32_t oldEnd);
// The song position line moved to the song position: in the linear view
// through the editors' shared line, scrolling with the catch when `follow`
// (the line near the right edge or left of the content); in page view the
// page's own line.
void MoveScorePositionLine(EditorWindowPtr window, bool follow);

}  // namespace orvandel
