// The editor window frame: the window object (kind 0x84) of a form draws
// the frame around its window's content - title bar, local menu bar,
// header strip, rulers, scroll bars with zoom and hand-scroll buttons, size
// box and an optional split into two panes - and computes the content
// rectangle from the frame flags.  Also the small grid layout that places a
// window's fields in lines and columns.
//
// The frame fields this file reads beyond `EditorWindowRef` are read through
// `EditorFrameRef` (below).  A window's forms and routines (its inner form,
// rulers, menu bar and content routine) are native objects that the record
// cannot hold; they are registered per window with `SetWindowFrameForms`
// and kept in the window's native state (platform/window_native_state.h).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

// ---- frame flags ----------------------------------------------------------------
inline constexpr uint32_t kFrameTitleBar = 0x1;
inline constexpr uint32_t kFrameSizeBox = 0x2;
inline constexpr uint32_t kFrameHScrollBar = 0x4;
inline constexpr uint32_t kFrameVScrollBar = 0x8;
inline constexpr uint32_t kFrameMenuBar = 0x10;
inline constexpr uint32_t kFrameRightButton = 0x20;
inline constexpr uint32_t kFrameFolder = 0x40;
inline constexpr uint32_t kFrameHandScroll = 0x400;
inline constexpr uint32_t kFrameRulers = 0x800;
inline constexpr uint32_t kFrameCachedExtent = 0x1000;
inline constexpr uint32_t kFrameOwnContent = 0x2000;
inline constexpr uint32_t kFrameSelfRedraw = 0x10000;
inline constexpr uint32_t kFrameHZoom = 0x20000;
inline constexpr uint32_t kFrameVZoom = 0x40000;

inline constexpr int kTitleBarHeight = 17;
inline constexpr int kZoomButtonsLength = 40;
inline constexpr char kNoNameTitle[] = "No Name";

// ---- RedrawParts bits of the frame ----------------------------------------------
inline constexpr uint16_t kPartLeftRuler = 0x100;
inline constexpr uint16_t kPartTopRuler = 0x200;
inline constexpr uint16_t kPartNoContent = 0x400;
inline constexpr uint16_t kPartHeader = 0x800;
inline constexpr uint16_t kPartTitleAndMenu = 0x1000;
inline constexpr uint16_t kPartScrollBars = 0x2000;

// ---- GetContentRect mode bits ---------------------------------------------------
inline constexpr int kContentClip = 0x1;
inline constexpr int kContentSetItemSize = 0x2;
inline constexpr int kContentKeepLeftRuler = 0x4;
inline constexpr int kContentKeepTopRuler = 0x8;
inline constexpr int kContentWholePort = 0x10;
inline constexpr int kContentPane = 0x20;

// The system metrics the frame reads once at start.
struct FrameMetrics {
  int vBarWidth = 16;
  int hBarHeight = 16;
  int vArrowHeight = 16;
  int hArrowWidth = 16;
  int menuLineHeight = 15;
};
FrameMetrics& Metrics();
// Reads the scroll bar metrics from the system (the menu line height is
// the font table's; it is kept).  Metrics() reads them at its first use.
void ReadFrameMetrics();

// The frame fields of an `EditorWindow` beyond those of EditorWindowRef:
// background pattern word, the scroll totals and thumbs (the scroll bar
// item's data is the position; the total lies 6 and the thumb 2 bytes
// before it), the ruler sizes (the two sizes at 76 and 78 that layouts
// keep), and the second pane height (after the split word and the first
// pane).
class EditorFrameRef : public EditorWindowRef {
 public:
  explicit EditorFrameRef(EditorWindowPtr window) : EditorWindowRef(window) {}
  uint16_t BackgroundPattern() const { return host::Load16(Address(), kBackgroundPatternAt); }
  void SetBackgroundPattern(uint16_t v) const { host::Store16(Address(), kBackgroundPatternAt, v); }
  int32_t HTotal() const { return host::LoadS32(Address(), kHTotalAt); }
  void SetHTotal(int32_t v) const { host::Store32(Address(), kHTotalAt, static_cast<uint32_t>(v)); }
  int16_t HThumb() const { return host::LoadS16(Address(), kHThumbAt); }
  void SetHThumb(int16_t v) const { host::Store16(Address(), kHThumbAt, static_cast<uint32_t>(v)); }
  int32_t VTotal() const { return host::LoadS32(Address(), kVTotalAt); }
  void SetVTotal(int32_t v) const { host::Store32(Address(), kVTotalAt, static_cast<uint32_t>(v)); }
  int16_t VThumb() const { return host::LoadS16(Address(), kVThumbAt); }
  void SetVThumb(int16_t v) const { host::Store16(Address(), kVThumbAt, static_cast<uint32_t>(v)); }
  // The left ruler: the first of the two pane sizes.
  int16_t TrackListWidth() const { return PaneSize76(); }
  void SetTrackListWidth(int16_t v) const { SetPaneSize76(v); }
  // The frame's header height: the top ruler's, the second pane size.
  int16_t HeaderHeight() const { return PaneSize78(); }
  void SetHeaderHeight(int16_t v) const { SetPaneSize78(v); }
  int16_t PaneHeight(int n) const { return n == 0 ? FirstPaneSize() : host::LoadS16(Address(), kSecondPaneSizeAt); }
  void SetPaneHeight(int n, int16_t v) const {
    if (n == 0) SetFirstPaneSize(v);
    else host::Store16(Address(), kSecondPaneSizeAt, static_cast<uint32_t>(v));
  }
  bool Split() const { return Panes() != 0; }

 private:
  static constexpr uint32_t kBackgroundPatternAt = 18;  // u16
  static constexpr uint32_t kHTotalAt = 20;             // i32
  static constexpr uint32_t kHThumbAt = 24;             // i16, 0: not yet computed
  static constexpr uint32_t kVTotalAt = 30;             // i32
  static constexpr uint32_t kVThumbAt = 34;             // i16
  static constexpr uint32_t kSecondPaneSizeAt = 166;    // i16, after the first pane's
};

// A window's forms and routines.  The content routine is called with
// (window, x, y, item) for windows with flag 0x2000, the redraw routine
// with 5 for windows with flag 0x10000.
using FrameContentRoutine = void (*)(EditorWindowPtr window, int x, int y, SpecItem* item);
using FrameRedrawRoutine = void (*)(EditorWindowPtr window, int code);
struct WindowFrameForms {
  SpecItem* inner = nullptr;      // the window's inner form
  SpecItem* topRuler = nullptr;
  SpecItem* leftRuler = nullptr;
  SpecItem* menuBar = nullptr;    // the local menu bar item
  FrameContentRoutine content = nullptr;
  FrameRedrawRoutine redraw = nullptr;
};
// Registers the window's forms with the window's record; nothing for a
// window no record owns.  They go with the record.
void SetWindowFrameForms(EditorWindowPtr window, const WindowFrameForms& forms);
// The registered forms (all null for a window without).
WindowFrameForms WindowFrameFormsOf(EditorWindowPtr window);

// ---- the content rectangle ------------------------------------------------------

int ContentLeft(EditorWindowPtr window);
int ContentTop(EditorWindowPtr window);
int NonContentHeight(EditorWindowPtr window);
int NonContentWidth(EditorWindowPtr window);

struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// The content box by the mode bits (kContent*).  Bit 0x1 clips to it (and
// answers whether anything is visible); the answer is true otherwise.
bool GetContentRect(EditorWindowPtr window, FrameRect* box, int mode);
// The horizontal document extent; the vertical one is kept in
// VerticalContentExtent.
int ContentExtent(EditorWindowPtr window);
int VerticalContentExtent();

// The pane being drawn or measured (height 0: the window is not split).
struct PaneState {
  int top = 0;
  int height = 0;
};
PaneState& CurrentPane();
// The top of pane n of a split window (and the pane globals set); 0 and a
// pane height of 0 without a split.
int PaneTop(EditorWindowPtr window, int n);
// The heights of the panes of a window whose panes share `total` pixels:
// one pane without a split (the whole height), else pane 0 keeps its
// stored height unless the second's is set (then pane 0 is the rest minus
// it); a first pane that would leave less than 20 pixels is cut to leave 20,
// no pane is lower than 15, and the last pane takes the rest.
struct PaneHeights {
  int count = 1;
  int height[2] = {0, 0};
};
PaneHeights SplitPaneHeights(int total, bool split, int stored0, int stored1);
inline constexpr int kLeastPaneHeight = 15;
inline constexpr int kLeastPaneRest = 20;
// Drags the divider below pane `pane`: adds the vertical movement
// (DragOutlineOffset) to that pane's height, sets the second height to 0
// and redraws the window with mask 0x3105.
void DragPaneDivider(EditorWindowPtr window, int y, int pane);

// ---- drawing --------------------------------------------------------------------

// The title the bar shows: the window's text, or "No Name".  A TextID
// title is resolved in place: the field then holds the address of the
// text (kept in the 32-bit space), and later calls read that.
const char* WindowTitleText(EditorWindowPtr window);
// A raised frame in the panel colours covered with the bar texture.
void DrawPanel(int x, int y, int w, int h);
// The title bar: the panel at (x + 1, y + 1, w - 2, h - 1) with the title
// centred.
void DrawTitleBar(EditorWindowPtr window, int x, int y, int w, int h);

int DrawTitleAndMenuBar(EditorWindowPtr window, int x, int y, SpecItem* item);
void DrawDefaultContent(EditorWindowPtr window, int x, int y, SpecItem* item);
// The scroll bar items, zoom buttons, hand-scroll button and size box of a
// window at x, y (its frame origin) while the mask has 0x2000 and the walk
// draws (not the hover walk).  For a split window the horizontal bar, its
// buttons and the size box below the panes, and one pane's vertical bar
// beside the pane at top, its thumb placed by that pane's own position and
// range (forms/pane_scroll.h).
void DrawScrollBars(EditorWindowPtr window, int x, int y);
void DrawSplitScrollBars(EditorWindowPtr window, int x, int y);
void DrawPaneScrollBar(EditorWindowPtr window, int x, int top, int height, int pane);
// The thumb of a vertical bar `length` pixels long: its place from the
// top of the track between the arrows and its length.
struct ThumbPlace {
  int offset = 0;
  int length = 0;
};
ThumbPlace VerticalThumbPlace(int length, int32_t position, int32_t total, int thumb);
// The drawer of the window object in every form walk: draws the frame and
// content of the window at x, y while drawing; in the other walks the
// window's forms and the frame's scroll bar items are walked with the
// walk's callbacks, and a press of a click walk on a frame button runs its
// click.  The parts word (RedrawParts) chooses what a drawing walk paints;
// a walk that does not draw, other than the update walk, meets every part
// of the frame (side column and rulers included) and gets the word back
// as it was.  Answers the walk's answer (non-zero ends it).
int DrawWindowObject(EditorWindowPtr window, int x, int y, SpecItem* item);

// The frame objects, and the one under a point of a window at x, y.
enum class FrameObject {
  kNone,
  kBody,
  kTitleBar,
  kRightButton,
  kFolderButton,
  kSizeBox,
  kHandButton,
  kHZoom,
  kVZoom,
  kHScrollBar,
  kVScrollBar,
};
FrameObject FrameObjectAt(EditorWindowPtr window, int x, int y, int mouseX, int mouseY);
// The click of a frame button: the parent-folder button shows the parent
// folder, the title bar's right button redraws the window object with
// 0x3B05, the hand-scroll button hand-scrolls.  False for the other objects
// (the bars are value items the click walk finds).
inline constexpr uint16_t kRightButtonRedraw = 0x3B05;
// A press on the window body runs the body's click and answers false, so
// that the walk still finds the content's fields under the mouse; a press
// on a zoom button zooms (ClickZoomButtons).
bool ClickFrameObject(EditorWindowPtr window, int x, int y, int mouseX, int mouseY);

// The window body: a colour box (kind 8, style 0: it paints nothing) over
// the whole window whose click routine remembers the window's field.  A
// drawing walk meets it first, before the frame and the content, with the
// window's box as its size and the window as its data; the walks that look
// for fields pass over it (the frame's click routing runs its click), so a
// press on empty content finds no field.
SpecItem* FrameBodyItem();
// The field a body click remembered: the window, its box and the mouse.
struct WindowBodyClick {
  EditorWindowPtr window = 0;
  FrameRect box;
  int mouseX = 0, mouseY = 0;
};
const WindowBodyClick& LastWindowBodyClick();
// The body's click routine: data is the window's record.  Makes the window
// the walk's current window and remembers it with its box.
int ClickWindowBody(SpecItem* item, int x, int y, DataPtr data);

// The zoom buttons: each pair split in halves, the left or upper half
// zooms out (-1), the right or lower one in (+1): beyond half the width
// (height) + 1 is the inner half.  The horizontal pair zooms the
// horizontal axis (bit 0), the vertical pair the vertical one (bit 1), the
// right mouse button both.
struct ZoomDirection {
  int step = 0;
  int axes = 0;
};
ZoomDirection ZoomButtonsDirection(const FrameRect& box, bool horizontal, int mouseX, int mouseY, bool rightButton);
// The click of a zoom pair at box: the pressed half is shown as a box of
// style 4100 inset by 3 pixels, the mouse is captured and the window zooms
// once, then again on every pass while the click is held (more than 250
// ms); afterwards the pair is drawn again.
inline constexpr uint16_t kZoomPressedStyle = 4100;
void ClickZoomButtons(EditorWindowPtr window, const FrameRect& box, bool horizontal);
// Flag 0x10000: the window's redraw routine with 5; else the window object
// in the standard colours.
void RedrawWindowFrame(EditorWindowPtr window);
// The redraw mask of a whole frame: backgrounds, every box, both rulers,
// the header corner and strip, title and menu bar, scroll bars and pane
// dividers (content included).
inline constexpr uint16_t kFullFrameRedraw = 0x3B05;

// The place of the scroll bars and frame buttons of a window at x, y (its
// frame origin), for drawing and for hit tests.
struct FrameLayout {
  FrameRect hBar, vBar, sizeBox, handButton, hZoom, vZoom, title;
  bool hasHBar = false, hasVBar = false, hasSizeBox = false, hasHand = false, hasHZoom = false, hasVZoom = false,
       hasTitle = false;
};
FrameLayout LayOutFrame(EditorWindowPtr window, int x, int y);

// The walker's handing over of a window object: makes it the current
// window, draws it while drawing.
int WindowObjectRecursion(SpecItem* item, int x, int y, DataPtr data);
// The frame's shared scroll bar items (always redrawn): the vertical and
// horizontal one.
SpecItem* FrameVScrollBarItem();
SpecItem* FrameHScrollBarItem();
// True for either shared scroll bar item.
bool IsFrameScrollBarItem(const SpecItem* item);
const SpecItem* EditorFrameScrollBarItem();

// A frame with a local menu bar (flag 0x10) hands the bar to the window's
// record, where the frame's menu bar shows it, and loses the flag.
void TakeHeaderObject(WindowRecord* record, EditorWindowPtr window);

// ---- the grid layout ------------------------------------------------------------

// One object of a grid: what LayoutObjectGrid reads (new-line flag, width
// as characters and extra pixels, height as font size and extra pixels,
// gap, absolute-position marker, column reference) and writes (line and
// column numbers, x, y, w, h).
struct GridObject {
  bool newLine = false;
  int16_t chars = 0, extraWidth = 0;
  int16_t fontSize = 2, extraHeight = 0;
  int16_t gap = 0;
  bool absolute = false;
  int16_t column = 0;  // the column whose running x this object follows
  int16_t offset = 0;  // x offset of a line's first object
  // Written:
  int16_t line = 0, columnNumber = 0;
  int16_t x = 0, y = 0, w = 0, h = 0;
};
inline constexpr int kGridLimit = 100;
inline constexpr char kIllegalLineAlert[] = "[1][Illegal line structure][CANCEL]";
inline constexpr char kIllegalColumnAlert[] = "[1][Illegal column structure][CANCEL]";
// Answers the highest line number, or -1 after an alert (nothing placed for
// a bad line structure; placing stops at a bad column reference).
int LayoutObjectGrid(int count, GridObject* objects, int startY, int parameter);

// Tests: the metrics, the pane globals, the registered forms back to the
// start.
void ResetEditorFrameForTesting();

}  // namespace orvandel
