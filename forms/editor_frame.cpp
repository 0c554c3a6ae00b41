/*
 * Lays out, draws and hit-tests the frame of an editor window: title, menu line, scroll bars,
 * buttons, and the rulers and forms inside. LayOutFrame computes the rectangles that drawing,
 * clicks and hit walks share, so these agree. DrawWindowObject is the centre: RedrawWindowFrame
 * reaches it with a drawing walk of its own, WindowObjectRecursion from a running walk, and both
 * raise walkNesting so that the window's forms get the walk's callbacks. State kept between calls
 * sits in one static FrameState; ContentExtent and PaneTop return one value and leave a second
 * there.
 */
#include "forms/editor_frame.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "forms/bitmap_textures.h"
#include "forms/color_records.h"
#include "forms/editor_window_fields.h"
#include "forms/form_layer_hooks.h"
#include "forms/form_redraw.h"
#include "forms/form_walker.h"
#include "forms/frame_editor_calls.h"
#include "forms/frame_parts.h"
#include "forms/hand_scroll.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/pane_scroll.h"
#include "forms/scrolling.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/mem/address_space.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/alerts.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/frame_handles.h"
#include "platform/text_tables.h"
#include "platform/tick_clock.h"
#include "platform/widget_rendering.h"
#include "platform/window_native_state.h"
#include "platform/window_records.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

// One instance serves all windows, so a function that lays out one window while another is being
// handled has to put back what it changes.
struct FrameState {
  FrameMetrics metrics;
  bool metricsRead = false;
  // The pane that GetContentRect and the drawing work in; a height of 0 means that no pane is
  // selected.
  PaneState pane;
  // Written by ContentExtent beside its return value, and read through VerticalContentExtent.
  int verticalExtent = 100;
  ValueItem vBar;
  ValueItem hBar;
  ColorBoxItem body;
  // The last body click, and its window with the record that owns it.
  WindowBodyClick bodyClick;
  EditorWindowMark bodyClickWindow;
  // Set while the walker hands a window object to the frame: the window's
  // forms are walked with the walk's own callbacks, and the first non-zero
  // answer of a part ends the walk.
  int walkNesting = 0;
  int walkResult = 0;
  FrameState() {
    // Their data is a window's 32-bit scroll position.
    for (ValueItem* bar : {&vBar, &hBar}) {
      bar->head.bitPosition = 1;
      bar->head.widthCode = 31;
    }
    vBar.head.item.flags = kKindVScrollBar;
    hBar.head.item.flags = kKindHScrollBar;
    // The body is walked like a form item; this callback makes a click on it land in
    // ClickWindowBody.
    body.click = ClickWindowBody;
  }
};

FrameState& FrameS() {
  static FrameState state;
  return state;
}

// The window's registered forms, a part of its native state.
struct FrameFormsPart {
  WindowFrameForms forms;
};

}  // namespace

FrameMetrics& Metrics() {
  // Read from the system at the first use.
  if (!FrameS().metricsRead) ReadFrameMetrics();
  return FrameS().metrics;
}

void ReadFrameMetrics() {
  // The menu line height is not read here: it keeps the value it already has in the metrics.
  FrameS().metricsRead = true;
  FrameMetrics& m = FrameS().metrics;
  m.vBarWidth = host::GetSystemMetrics(host::SM_CXVSCROLL);
  m.hBarHeight = host::GetSystemMetrics(host::SM_CYHSCROLL);
  m.vArrowHeight = host::GetSystemMetrics(host::SM_CYVSCROLL);
  m.hArrowWidth = host::GetSystemMetrics(host::SM_CXHSCROLL);
}

void SetWindowFrameForms(EditorWindowPtr window, const WindowFrameForms& forms) {
  // A window without native state has nowhere to keep its forms, and the call does nothing;
  // WindowFrameFormsOf then answers with an empty set.
  if (WindowNativeState* state = NativeStateOf(window)) state->Part<FrameFormsPart>().forms = forms;
}
WindowFrameForms WindowFrameFormsOf(EditorWindowPtr window) {
  WindowNativeState* state = NativeStateOf(window);
  const FrameFormsPart* part = state ? state->Find<FrameFormsPart>() : nullptr;
  return part ? part->forms : WindowFrameForms{};
}

// ---- the content rectangle ------------------------------------------------------

namespace {

bool HasMenuBar(EditorWindowPtr window, uint32_t flags) {
  // The flag alone is not enough: a bar has to exist, either in the window's own field or among
  // its registered forms. Otherwise no line is reserved for it.
  return (flags & kFrameMenuBar) && (EditorWindowRef(window).LocalMenuBar() != 0 || WindowFrameFormsOf(window).menuBar);
}

}  // namespace

int ContentLeft(EditorWindowPtr window) {
  EditorFrameRef w(window);
  return (w.FrameFlags() & kFrameOwnContent) ? w.LeftHeaderWidth() : 0;
}

int ContentTop(EditorWindowPtr window) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  // A negative toolbar height means that it has not been computed yet (DrawTitleAndMenuBar asks
  // for it then); until that happens the title and menu flags decide.
  if ((flags & kFrameOwnContent) && w.ToolbarHeight() >= 0) return w.ToolbarHeight();
  int top = (flags & kFrameTitleBar) ? Metrics().hBarHeight + 1 : 0;
  if (HasMenuBar(window, flags)) top += Metrics().menuLineHeight + 1;
  return top;
}

int NonContentHeight(EditorWindowPtr window) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  int h = 0;
  if (flags & kFrameOwnContent) {
    h = w.ToolbarHeight();
  } else {
    if (flags & kFrameTitleBar) h += kTitleBarHeight;
    if (HasMenuBar(window, flags)) h += Metrics().menuLineHeight + 1;
  }
  // The horizontal bar counts in both cases, since it takes room at the bottom whichever way the
  // top is made up.
  if (flags & kFrameHScrollBar) h += Metrics().hBarHeight;
  return h;
}

int NonContentWidth(EditorWindowPtr window) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  int width = (flags & kFrameOwnContent) ? w.LeftHeaderWidth() : 0;
  if (flags & kFrameVScrollBar) width += Metrics().vBarWidth;
  return width;
}

// Starts from the window's box less its bars, then takes off the rulers unless the mode keeps
// them. With a width of 800, a vertical bar of 17, no left header and a track list of 120, the
// content begins 120 from the left edge and is 800 - 17 - 120 = 663 wide. The other mode bits
// choose clipping and whether the size goes to the walk context.
bool GetContentRect(EditorWindowPtr window, FrameRect* box, int mode) {
  EditorFrameRef w(window);
  if (mode & kContentWholePort) ClipToPort();
  FrameRect b;
  b.x = w.BoxX() + ContentLeft(window);
  b.w = w.Width() - NonContentWidth(window);
  // Asking for the pane has no effect while none is selected; the whole window's height is used
  // then.
  const bool pane = (mode & kContentPane) && CurrentPane().height != 0;
  if (pane) {
    b.y = CurrentPane().top;
    b.h = CurrentPane().height;
  } else {
    b.y = w.BoxY() + ContentTop(window);
    b.h = w.Height() - NonContentHeight(window);
  }
  if (w.FrameFlags() & kFrameRulers) {
    if (!(mode & kContentKeepLeftRuler)) {
      b.x += w.TrackListWidth();
      b.w -= w.TrackListWidth();
    }
    // A pane's top, as PaneTop computes it, already lies below the header, so taking the header
    // off again would lose part of the pane.
    if (!(mode & kContentKeepTopRuler) && !pane) {
      b.y += w.HeaderHeight();
      b.h -= w.HeaderHeight();
    }
  }
  if (box) *box = b;
  // Stays true when no clipping is asked for; the result says something about visibility with
  // kContentClip alone.
  bool visible = true;
  if (mode & kContentClip) visible = ClipRect(b.x, b.y, b.w, b.h);
  if (mode & kContentSetItemSize) {
    Walk().w = static_cast<int16_t>(b.w);
    Walk().h = static_cast<int16_t>(b.h);
  }
  return visible;
}

// Returns the horizontal extent and leaves the vertical one in the frame state, so
// VerticalContentExtent has to be read after this call and before one for another window.
int ContentExtent(EditorWindowPtr window) {
  EditorFrameRef w(window);
  if (w.FrameFlags() & kFrameCachedExtent) {
    FrameS().verticalExtent = static_cast<int32_t>(w.CachedHeight());
    return static_cast<int32_t>(w.CachedWidth());
  }
  // The window form's first container (along the first children): its box
  // is the extent.
  for (SpecItem* item = WindowFrameFormsOf(window).inner; item; item = FirstChild(item)) {
    // Bit 0x80 must be set and bit 0x10 clear: flags of 0xA0 pass, 0x90 do not, and the search
    // goes down to the next first child.
    if ((item->flags & 0x90) == 0x80) {
      const ContainerHead* head = reinterpret_cast<const ContainerHead*>(item);
      FrameS().verticalExtent = head->h;
      return head->w;
    }
  }
  // A window without such a form gets 100 by 100, so the scroll range still has an extent to work
  // with.
  FrameS().verticalExtent = 100;
  return 100;
}

int VerticalContentExtent() { return FrameS().verticalExtent; }

PaneState& CurrentPane() { return FrameS().pane; }

// Selects pane n as well as returning its top: CurrentPane holds its top and height afterwards. A
// window that is not split, or another n, clears the selection and returns 0. With the box at 0, a
// toolbar of 30, a header of 20 and pane heights of 200 and 333, pane 1 starts at 30 + 20 + 200 =
// 250.
int PaneTop(EditorWindowPtr window, int n) {
  EditorFrameRef w(window);
  if (!w.Split() || n < 0 || n > 1) {
    CurrentPane() = PaneState{};
    return 0;
  }
  // A toolbar height that is still negative counts as 0 here and in the top below, so the two stay
  // in step.
  const int total = w.Height() - std::max<int>(0, w.ToolbarHeight()) - w.HeaderHeight() -
                    ((w.FrameFlags() & kFrameHScrollBar) ? Metrics().hBarHeight : 0);
  const PaneHeights heights = SplitPaneHeights(total, true, w.PaneHeight(0), w.PaneHeight(1));
  int top = w.BoxY() + std::max<int>(0, w.ToolbarHeight()) + w.HeaderHeight();
  for (int i = 0; i < n; ++i) top += heights.height[i];
  CurrentPane() = PaneState{top, heights.height[n]};
  return top;
}

// Shares out the height between two panes, or gives it all to the first when there is no split.
// The second pane is whatever the first leaves over, so the two add up to the total unless the
// least height of the first exceeds it.
PaneHeights SplitPaneHeights(int total, bool split, int stored0, int stored1) {
  PaneHeights p;
  total = std::max(total, 0);
  if (!split) {
    p.height[0] = total;
    return p;
  }
  p.count = 2;
  // A stored second height has precedence: with a total of 500 and 200 stored for pane 1, pane 0
  // gets 300. With none stored, pane 0 takes its own stored height.
  int first = stored1 > 0 ? total - stored1 : stored0;
  if (first > total - kLeastPaneRest) first = total - kLeastPaneRest;
  // This limit comes last and so wins over the one before: in a very low window the first pane
  // keeps its least height and the second shrinks, down to 0.
  first = std::max(first, kLeastPaneHeight);
  p.height[0] = first;
  p.height[1] = std::max(total - first, 0);
  return p;
}

void DragPaneDivider(EditorWindowPtr window, int y, int pane) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || pane < 0 || pane > 1) return;
  const int moved = DragOutlineOffset(y);
  const int height = std::max(w.PaneHeight(pane) + moved, kLeastPaneHeight);
  // The field has 16 bits with a sign, hence the cap at 0x7FFF.
  w.SetPaneHeight(pane, static_cast<int16_t>(std::min(height, 0x7FFF)));
  // A stored height of 0 for pane 1 makes SplitPaneHeights work from the one stored for pane 0.
  w.SetPaneHeight(1, 0);
  // The parts word is shared by all redraws, so the caller's choice is put back once this one has
  // run.
  const uint16_t saved = RedrawParts();
  RedrawParts() = 0x3105;
  RedrawWindowFrame(window);
  RedrawParts() = saved;
}

// ---- drawing --------------------------------------------------------------------

namespace {

// The longest title text kept; a longer text table entry is cut there.
constexpr size_t kTitleTextMost = 255;

// The text of a TextID copied into the 32-bit space, so that a window's
// 32-bit title field can hold it: one copy per TextID for the run, as every
// resolved text is kept (0 when the space is full).
host::Addr32 TitleTextInSpace(TextID id) {
  // Keyed by TextID, so windows with the same title text share one copy, and repeated calls take
  // no more space.
  static std::map<TextID, host::Addr32> copies;
  if (auto it = copies.find(id); it != copies.end()) return it->second;
  const char* text = ResolveTextID(id);
  const size_t length = text ? strnlen(text, kTitleTextMost) : 0;
  const host::Addr32 copy = host::SpaceAlloc(static_cast<uint32_t>(length + 1), true);
  // A failed allocation is not remembered; the next call for this TextID tries again.
  if (!copy) return 0;
  if (length) std::memcpy(host::HostPtr(copy), text, length);
  copies[id] = copy;
  return copy;
}

}  // namespace

// Gives the title as text, whether the field holds nothing, a TextID or an address in the 32-bit
// space. A title that is missing, empty or outside that space is shown as kNoNameTitle.
const char* WindowTitleText(EditorWindowPtr window) {
  EditorWindowRef w(window);
  uint32_t title = w.Title();
  if (title == 0) return kNoNameTitle;
  if (IsTextID(title)) {
    // Resolved in place: the field holds the text from now on.
    const host::Addr32 text = TitleTextInSpace(title);
    // With no room for a copy the field keeps its TextID and the resolved text is returned
    // directly, so the title still shows and a later call can try again.
    if (!text) {
      const char* resolved = ResolveTextID(title);
      return resolved && *resolved ? resolved : kNoNameTitle;
    }
    w.SetTitle(text);
    title = text;
  }
  // The address is tested before its first byte is read, since the field can hold a value that
  // points nowhere in the space.
  if (!host::InSpace(title, 1)) return kNoNameTitle;
  const char* text = reinterpret_cast<const char*>(host::HostPtr(title));
  return *text ? text : kNoNameTitle;
}

void DrawPanel(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  DrawRaisedFrame(x, y, w, h);
  DrawBarTexture(x, y, w, h, 0, 0, 0);
}

void DrawTitleBar(EditorWindowPtr window, int x, int y, int w, int h) {
  DrawPanel(x + 1, y + 1, w - 2, h - 1);
  const int saved = Port().fontSizeIndex;
  // The size is set before the title is measured, because the width and line height used for
  // centring belong to the selected font.
  SetFontSize(2);
  const char* title = WindowTitleText(window);
  const int width = TextWidth(title);
  Port().textMode = kTextModeTransparent;
  // A title of 80 in a bar of 200 starts 60 in. One wider than the bar would give a negative
  // offset; the max makes it start at the left edge, so that its beginning stays readable.
  DrawTextAt(x + std::max(0, (w - width) / 2), y + 1 + std::max(0, (h - 1 - Port().lineHeight) / 2), title);
  Port().textMode = kTextModeOpaque;
  if (saved >= 0) SetFontSize(saved);
}

// The one place where the frame's geometry is worked out. Rectangles are filled in even for parts
// the window does not have, so callers must look at the matching has flag first. For a split
// window it also clears the selected pane, which a caller that still needs it has to save
// beforehand.
FrameLayout LayOutFrame(EditorWindowPtr window, int x, int y) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  const FrameMetrics& m = Metrics();
  FrameLayout l;
  const int width = w.Width(), height = w.Height();
  l.hasTitle = (flags & kFrameTitleBar) && !(flags & kFrameOwnContent);
  l.title = {x, y, width, kTitleBarHeight};
  l.hasHBar = flags & kFrameHScrollBar;
  l.hasVBar = flags & kFrameVScrollBar;
  const int hand = (flags & kFrameHandScroll) ? m.vBarWidth : 0;
  const int vCol = l.hasVBar ? m.vBarWidth : 0;
  const int hZoom = (flags & kFrameHZoom) ? kZoomButtonsLength : 0;
  const int vZoom = (flags & kFrameVZoom) ? kZoomButtonsLength : 0;
  // The bar gets what the hand button on the left and the zoom buttons and vertical bar column on
  // the right leave over: a width of 400 with a hand and a column of 17 each and no zoom gives
  // 366, starting 17 in.
  l.hBar = {x + hand, y + height - m.hBarHeight, width - hZoom - hand - vCol, m.hBarHeight};
  const int top = ContentTop(window);
  l.vBar = {x + width - m.vBarWidth, y + top, m.vBarWidth,
            height - NonContentHeight(window) - vZoom};
  // In a split window this bar covers the first pane alone; PaneTop is called for the height it
  // leaves in CurrentPane. The second pane's bar is handled by DrawPaneScrollBar and
  // OfferScrollBarItems.
  if (w.Split()) {
    PaneTop(window, 0);
    l.vBar.y += w.HeaderHeight();
    l.vBar.h = CurrentPane().height - vZoom;
    CurrentPane() = PaneState{};
  }
  // The hand and zoom buttons sit in line with a bar and are dropped when the window lacks that
  // bar.
  l.hasHand = hand && l.hasHBar;
  l.handButton = {x, l.hBar.y, hand, m.hBarHeight};
  l.hasHZoom = hZoom && l.hasHBar;
  l.hZoom = {l.hBar.x + l.hBar.w, l.hBar.y, hZoom, m.hBarHeight};
  l.hasVZoom = vZoom && l.hasVBar;
  l.vZoom = {l.vBar.x, l.vBar.y + l.vBar.h, m.vBarWidth, vZoom};
  l.hasSizeBox = flags & kFrameSizeBox;
  l.sizeBox = {x + width - m.vBarWidth, y + height - m.hBarHeight, m.vBarWidth, m.hBarHeight};
  return l;
}

namespace {

int ScrollThumbPlace(int track, int32_t position, int32_t total) {
  if (total <= 0 || track <= 0) return 0;
  // The product is formed in 64 bits, as a long song position times the track can pass 32. A track
  // of 200 at position 50 of 400 gives 25; positions outside 0 to total end at the ends of the
  // track.
  return static_cast<int>(static_cast<int64_t>(track) * std::clamp<int32_t>(position, 0, total) / total);
}

void DrawZoomPair(const FrameRect& b, bool horizontal) { FormLayerHooksTable().drawZoomControl(b, horizontal); }

bool HoverWalk() { return Walk().mode == WALK_HOVER; }

}  // namespace

// Returns the y below the title and menu line. It moves down by the same amounts whether or not it
// paints, so that walks which look for fields meet the content at the place where it was drawn.
int DrawTitleAndMenuBar(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  if (flags & kFrameOwnContent) {
    // The toolbar height is needed for the result, so it is computed now if that has not happened.
    if (w.ToolbarHeight() < 0) FormLayerHooksTable().computeToolbarHeight(window);
    return y + std::max<int>(0, w.ToolbarHeight());
  }
  const bool draw = (RedrawParts() & kPartTitleAndMenu) && !HoverWalk() && Walk().drawing;
  if (flags & kFrameTitleBar) {
    if (draw) {
      DrawTitleBar(window, x, y, w.Width(), kTitleBarHeight);
      if (flags & kFrameRightButton) {
        // FrameObjectAt tests the same squares for the two title buttons; a change of place or
        // size here has to be made there too.
        const int bx = x + w.Width() - kTitleBarHeight;
        DrawButtonFace(bx, y + 1, kTitleBarHeight - 1, kTitleBarHeight - 1, 0);
      }
      if (flags & kFrameFolder) DrawButtonFace(x + 1, y + 1, kTitleBarHeight - 1, kTitleBarHeight - 1, 0);
    }
    y += kTitleBarHeight;
  }
  if (HasMenuBar(window, flags)) {
    const int line = Metrics().menuLineHeight + 1;
    if (draw) {
      DrawBox(x, y, w.Width(), line, 1);
      SpecItem* bar = WindowFrameFormsOf(window).menuBar;
      // A menu bar known just by the window's own field still gets its box and its line, but no
      // items are drawn from here.
      if (bar) {
        SpecItem* items[1] = {bar};
        DrawItemList(items, x, y, FormData(), 1);
      }
    }
    y += line;
  }
  return y;
}

namespace {

// One of the window's forms at x, y: inside a walk with the walk's own
// callbacks (so that a hit or locate walk finds its fields), else drawn.
void WalkFramePart(SpecItem* form, int x, int y, DataPtr data) {
  if (!form) return;
  FrameState& s = FrameS();
  const ContainerCallback walk = WalkContainerCallback();
  if (s.walkNesting > 0 && walk) {
    // Once a part has answered with a non-zero result the remaining parts are not walked, so the
    // first hit is the one DrawWindowObject returns.
    if (s.walkResult == 0) s.walkResult = walk(form, x, y, data);
    return;
  }
  SpecItem* items[1] = {form};
  DrawItemList(items, x, y, data, 1);
}

}  // namespace

// Places up to three forms with the window's scroll position: the inner form moves both ways, the
// left ruler only up and down, the top ruler only sideways. The clip edges are tightened and
// released between them to keep scrolled content out of the rulers.
void DrawDefaultContent(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorFrameRef w(window);
  const WindowFrameForms forms = WindowFrameFormsOf(window);
  const int sx = w.ScrollX(), sy = w.ScrollY();
  DataPtr data = FormData();
  if (!(w.FrameFlags() & kFrameRulers)) {
    WalkFramePart(forms.inner, x - sx, y - sy, data);
    return;
  }
  WalkContext& walk = Walk();
  const int32_t savedTop = walk.clipTop;
  const int header = w.HeaderHeight(), list = w.TrackListWidth();
  ClipTop(y + header);
  WalkFramePart(forms.leftRuler, x, y + header - sy, data);
  const int32_t savedLeft = walk.clipLeft;
  // With a list width of 100 and a scroll of 30 the inner form starts at 70; this edge at 100
  // hides the 30 that would run over the left ruler.
  ClipLeft(x + list);
  WalkFramePart(forms.inner, x + list - sx, y + header - sy, data);
  // The top ruler lies in the header strip, so the upper edge is released first, while the left
  // one stays to keep the ruler out of the track list column. The fields are written directly,
  // hence the ApplyClip call.
  walk.clipTop = savedTop;
  ApplyClip();
  WalkFramePart(forms.topRuler, x + list - sx, y, data);
  walk.clipLeft = savedLeft;
  ApplyClip();
}

namespace {

void PaintFrameVBar(const FrameRect& bar, int32_t position, int32_t total, int thumb) {
  const ThumbPlace t = VerticalThumbPlace(bar.h, position, total, thumb);
  PaintVScrollBar(bar.x, bar.y, bar.w, bar.h, t.offset, t.length);
}

void PaintFrameVBar(EditorFrameRef w, const FrameRect& bar) { PaintFrameVBar(bar, w.ScrollY(), w.VTotal(), w.VThumb()); }

bool DrawingScrollBars() { return (RedrawParts() & kPartScrollBars) && !HoverWalk() && Walk().drawing; }

// The bars and buttons of the frame; the vertical bar only when asked (a
// split window draws one per pane).
void DrawFrameBars(EditorWindowPtr window, int x, int y, bool vertical) {
  // Nothing below runs in hit or hover walks, so the thumb sizes are not brought up to date by
  // them either.
  if (!DrawingScrollBars()) return;
  EditorFrameRef w(window);
  const FrameLayout l = LayOutFrame(window, x, y);
  const FrameMetrics& m = Metrics();
  // A bar drawn before its thumb is known has it computed first.
  if ((l.hasHBar && w.HThumb() == 0) || (l.hasVBar && vertical && w.VThumb() == 0)) UpdateScrollRanges(window);
  if (l.hasHBar) {
    const int track = l.hBar.w - 2 * m.hArrowWidth;
    // Used while no thumb size is known: an eighth of the track but at least 16, so 50 for a track
    // of 400 and 16 for one of 100.
    const int thumb = w.HThumb() > 0 ? w.HThumb() : std::max(16, track / 8);
    // The thumb travels over the track less its own length, so that at the full position its end
    // meets the end of the track.
    PaintHScrollBar(l.hBar.x, l.hBar.y, l.hBar.w, l.hBar.h, ScrollThumbPlace(track - thumb, w.ScrollX(), w.HTotal()),
                    thumb);
  }
  if (l.hasVBar && vertical) PaintFrameVBar(w, l.vBar);
  if (l.hasHZoom) DrawZoomPair(l.hZoom, true);
  if (l.hasVZoom && vertical) DrawZoomPair(l.vZoom, false);
  if (l.hasHand && Port().dc) {
    host::RECT r{l.handButton.x, l.handButton.y, l.handButton.x + l.handButton.w, l.handButton.y + l.handButton.h};
    host::DrawFrameControl(Port().dc, &r, host::DFC_BUTTON, host::DFCS_BUTTONPUSH);
    // A small four-way mark on the face.
    FillBox(l.handButton.x + l.handButton.w / 2 - 4, l.handButton.y + l.handButton.h / 2, 9, 1);
    FillBox(l.handButton.x + l.handButton.w / 2, l.handButton.y + l.handButton.h / 2 - 4, 1, 9);
  }
  if (l.hasSizeBox && Port().dc) {
    host::RECT r{l.sizeBox.x, l.sizeBox.y, l.sizeBox.x + l.sizeBox.w, l.sizeBox.y + l.sizeBox.h};
    // While the frame window is maximised the windows cannot be sized: a
    // plain face.
    const host::HWND frameWindow = FrameWindow();
    if (frameWindow && host::IsZoomed(frameWindow)) {
      host::FillRect(Port().dc, &r, host::GetSysColorBrush(host::COLOR_BTNFACE));
    } else {
      host::DrawFrameControl(Port().dc, &r, host::DFC_SCROLL, host::DFCS_SCROLLSIZEGRIP);
    }
  }
}

}  // namespace

void DrawScrollBars(EditorWindowPtr window, int x, int y) { DrawFrameBars(window, x, y, true); }

void DrawSplitScrollBars(EditorWindowPtr window, int x, int y) { DrawFrameBars(window, x, y, false); }

// With a length of 234 and arrows of 17 the track is 200; a thumb of 40 at position 50 of 100 then
// gets the offset 160 x 50 / 100 = 80.
ThumbPlace VerticalThumbPlace(int length, int32_t position, int32_t total, int thumb) {
  const int track = length - 2 * Metrics().vArrowHeight;
  ThumbPlace t;
  t.length = thumb > 0 ? thumb : std::max(16, track / 8);
  t.offset = ScrollThumbPlace(track - t.length, position, total);
  return t;
}

void DrawPaneScrollBar(EditorWindowPtr window, int x, int top, int height, int pane) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || !(w.FrameFlags() & kFrameVScrollBar) || !DrawingScrollBars() || height <= 0) return;
  // Pane 0 is accepted for windows without a split as well; pane 1 exists just in a split one.
  if (pane != 0 && !(pane == 1 && w.Split())) return;
  // Each pane's bar shows its own position within its own range.
  const ScrollRanges r = ComputeScrollRanges(window, pane);
  if (pane == 1) SetPaneScrollRange(window, r.vTotal, static_cast<int16_t>(r.vThumb));
  PaintFrameVBar(FrameRect{x + w.Width() - Metrics().vBarWidth, top, Metrics().vBarWidth, height},
                 PaneScrollY(window, pane), r.vTotal, r.vThumb);
}

// Names the part of the frame under the mouse, with x and y as the window's corner in the same
// coordinates as mx and my. Points outside the window give kNone, so kBody means inside the window
// but on no other part.
FrameObject FrameObjectAt(EditorWindowPtr window, int x, int y, int mx, int my) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return FrameObject::kNone;
  const FrameLayout l = LayOutFrame(window, x, y);
  const uint32_t flags = w.FrameFlags();
  // The right and bottom edges are excluded, so neighbouring rectangles share no point: x 10 with
  // width 5 covers 10 to 14.
  auto in = [mx, my](const FrameRect& r) { return mx >= r.x && mx < r.x + r.w && my >= r.y && my < r.y + r.h; };
  if (mx < x || mx >= x + w.Width() || my < y || my >= y + w.Height()) return FrameObject::kNone;
  if (l.hasTitle && in(l.title)) {
    const int button = kTitleBarHeight - 1;
    // The buttons lie inside the title bar and have to be tested before it, or a click on them
    // would count as the title.
    if ((flags & kFrameRightButton) && in(FrameRect{x + w.Width() - kTitleBarHeight, y + 1, button, button})) {
      return FrameObject::kRightButton;
    }
    if ((flags & kFrameFolder) && in(FrameRect{x + 1, y + 1, button, button})) return FrameObject::kFolderButton;
    return FrameObject::kTitleBar;
  }
  if (l.hasHand && in(l.handButton)) return FrameObject::kHandButton;
  if (l.hasHZoom && in(l.hZoom)) return FrameObject::kHZoom;
  if (l.hasVZoom && in(l.vZoom)) return FrameObject::kVZoom;
  if (l.hasSizeBox && in(l.sizeBox)) return FrameObject::kSizeBox;
  if (l.hasHBar && in(l.hBar)) return FrameObject::kHScrollBar;
  if (l.hasVBar && in(l.vBar)) return FrameObject::kVScrollBar;
  return FrameObject::kBody;
}

// Returns true when the click has been dealt with, which makes DrawWindowObject end the hit walk.
// False lets the walk go on to the fields and scroll bars.
bool ClickFrameObject(EditorWindowPtr window, int x, int y, int mx, int my) {
  EditorFrameRef w(window);
  switch (FrameObjectAt(window, x, y, mx, my)) {
    case FrameObject::kBody: {
      ColorBoxItem& body = FrameS().body;
      // The callback gets the window's size through the walk context, and the walk that goes on
      // afterwards needs its own size back.
      const int16_t savedW = Walk().w, savedH = Walk().h;
      Walk().w = w.Width();
      Walk().h = w.Height();
      body.click(body.spec(), x, y, host::HostPtr(window));
      Walk().w = savedW;
      Walk().h = savedH;
      // The body click is noted, not used up: a field below the mouse may still want it.
      return false;
    }
    case FrameObject::kHZoom:
      ClickZoomButtons(window, LayOutFrame(window, x, y).hZoom, true);
      return true;
    case FrameObject::kVZoom:
      ClickZoomButtons(window, LayOutFrame(window, x, y).vZoom, false);
      return true;
    case FrameObject::kFolderButton:
      GoToParentFolder(window);
      return true;
    case FrameObject::kRightButton:
      RedrawWindowItem(kRightButtonRedraw);
      return true;
    case FrameObject::kHandButton: {
      // The whole context is saved, since the scrolling runs with another current window and clip
      // than the walk this click came from.
      WalkContext saved;
      SaveWalkContext(&saved);
      Walk().currentWindow = window;
      ClipToPort();
      HandScroll();
      RestoreWalkContext(saved);
      return true;
    }
    default:
      // The bars are value items the walk finds; the title bar and the size
      // box belong to the system's moving and sizing.
      return false;
  }
}

namespace {

// A walk that does not draw meets the frame's scroll bars as value items,
// so that a hit walk finds them with the window's scroll fields as data.
void OfferScrollBarItems(EditorWindowPtr window, int x, int y) {
  const EndItemCallback end = WalkEndItemCallback();
  if (!end || HoverWalk()) return;
  const FrameLayout l = LayOutFrame(window, x, y);
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  struct Offer {
    bool present;
    // A reference to a rectangle of the layout or to second, both of which outlive the list of
    // offers.
    const FrameRect& box;
    SpecItem* item;
    DataPtr data;
  };
  // A split window's second pane has its own vertical bar beside it, with
  // the pane's position as data.
  EditorFrameRef w(window);
  FrameRect second{};
  DataPtr secondData = nullptr;
  if (l.hasVBar && w.Split()) {
    // PaneTop selects the pane it is asked about, and the selection before it must survive this
    // look at pane 1.
    const PaneState saved = CurrentPane();
    // Braced values are evaluated from left to right, so PaneTop has run before CurrentPane is
    // read for the height. PaneTop counts from the window's own box, so that is exchanged for the
    // walk's y: a top of 350 with the box at 100 and y at 20 gives 270.
    second = FrameRect{l.vBar.x, PaneTop(window, 1) - w.BoxY() + y, l.vBar.w, CurrentPane().height};
    CurrentPane() = saved;
    secondData = PaneScrollData(window, 1);
  }
  const Offer offers[] = {{l.hasVBar, l.vBar, FrameVScrollBarItem(), w.ScrollYField()},
                          {secondData != nullptr && second.h > 0, second, FrameVScrollBarItem(), secondData},
                          {l.hasHBar, l.hBar, FrameHScrollBarItem(), w.ScrollXField()}};
  for (const Offer& o : offers) {
    // After the first non-zero answer no further bar is offered, and neither is one when a form
    // has already answered.
    if (!o.present || FrameS().walkResult != 0) continue;
    // The callback is handed a position but no size; it finds the size of the bar here.
    walk.w = static_cast<int16_t>(o.box.w);
    walk.h = static_cast<int16_t>(o.box.h);
    FrameS().walkResult = end(o.item, o.box.x, o.box.y, o.data);
  }
  walk.w = savedW;
  walk.h = savedH;
}

}  // namespace

// Takes one window through the current walk: makes it current, routes a mouse press to the frame,
// hands the body to a drawing walk, then goes through title, content and bars. The result is the
// first non-zero answer of a part, or 0 when the walk should go on. The font size and text mode
// are set again at the end because the parts may have changed them.
int DrawWindowObject(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return 0;
  WalkContext& walk = Walk();
  // A window that cannot be seen is skipped, unless a walk over everything has been asked for.
  if (WalkAllCount() == 0 && ItemVisibility(x, y, w.Width(), w.Height()) == 0) return 0;
  walk.currentWindow = window;
  walk.objectX = static_cast<int16_t>(x);
  walk.objectY = static_cast<int16_t>(y);
  FrameState& s = FrameS();
  // Saved because this function can be entered again for another window while one is being walked;
  // the inner answer must not replace the outer one.
  const int savedResult = s.walkResult;
  s.walkResult = 0;
  const InputState& in = Input();
  if (s.walkNesting > 0 && walk.mode == WALK_HIT && in.eventKind == kEventMousePress && in.buttons != 0 &&
      ClickFrameObject(window, x, y, in.mouseX, in.mouseY)) {
    // The parts word has not been touched at this point, so walkResult is all that needs putting
    // back.
    s.walkResult = savedResult;
    return 1;
  }
  // The body first, over the whole window (drawing walks only: the walks
  // that look for fields leave it to the click routing above).
  if (s.walkNesting > 0 && walk.drawing) {
    if (const EndItemCallback end = WalkEndItemCallback()) {
      const int16_t savedW = walk.w, savedH = walk.h;
      walk.w = w.Width();
      walk.h = w.Height();
      end(s.body.spec(), x, y, host::HostPtr(window));
      walk.w = savedW;
      walk.h = savedH;
    }
  }
  SetFontSize(2);
  walk.textMode = 0;
  // The parts word chooses what a redraw paints.  A walk that does not draw
  // (a hit, locate, navigation or data walk looking for its fields) meets
  // every part of the frame, header column and rulers included, whatever
  // word the last redraw left behind; the update walk keeps the word, since
  // the redraws it starts paint by it.
  const uint16_t savedParts = RedrawParts();
  if (!walk.drawing && walk.mode != WALK_HOVER) RedrawParts() = kFullFrameRedraw;
  const WindowFrameForms forms = WindowFrameFormsOf(window);
  // A window with its own content routine draws its whole frame through
  // it; until its editor installs one, the standard sequence draws it.
  if ((w.FrameFlags() & kFrameOwnContent) && forms.content) {
    forms.content(window, x, y, item);
    // The content routine draws the bars; the walks that look for fields
    // still meet them.
    if (s.walkNesting > 0 && !walk.drawing && w.IsRecord()) OfferScrollBarItems(window, x, y);
  } else {
    const int top = DrawTitleAndMenuBar(window, x, y, item);
    DrawWindowParts(
        window, x, top, item,
        [](EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines&) {
          // Title and bars can be redrawn without the content by setting this bit in the parts
          // word.
          if (!(RedrawParts() & kPartNoContent)) DrawDefaultContent(window, x, y, item);
        },
        nullptr, FrameRoutines{});
    DrawScrollBars(window, x, y);
    if (s.walkNesting > 0 && !walk.drawing) OfferScrollBarItems(window, x, y);
  }
  RedrawParts() = savedParts;
  SetFontSize(2);
  walk.textMode = 0;
  ApplyClip();
  const int result = s.walkResult;
  s.walkResult = savedResult;
  return result;
}

SpecItem* FrameBodyItem() { return FrameS().body.spec(); }
const WindowBodyClick& LastWindowBodyClick() {
  FrameState& s = FrameS();
  // A click in a window that has gone since is no click of any window.
  if (s.bodyClick.window && s.bodyClickWindow.Get() != s.bodyClick.window) s.bodyClick = WindowBodyClick{};
  return s.bodyClick;
}

// Stores where the click fell and in which window, for LastWindowBodyClick to hand out. It returns
// 0 each time, so noting a click does not end a walk.
int ClickWindowBody(SpecItem*, int x, int y, DataPtr data) {
  if (!data) return 0;
  // The body item's data is the window record as a host pointer; the window calls want its 32-bit
  // address.
  const EditorWindowPtr window = host::ToAddr32(data);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return 0;
  Walk().currentWindow = window;
  WindowBodyClick& click = FrameS().bodyClick;
  click.window = window;
  click.box = FrameRect{x, y, w.Width(), w.Height()};
  click.mouseX = Input().mouseX;
  click.mouseY = Input().mouseY;
  // Set together with the click, because LastWindowBodyClick compares the two and drops the click
  // when they differ.
  FrameS().bodyClickWindow.Set(window);
  return 0;
}

ZoomDirection ZoomButtonsDirection(const FrameRect& box, bool horizontal, int mx, int my, bool rightButton) {
  ZoomDirection d;
  // The far half enlarges the step: in a box at 100 with width 30, an mx of 117 is 17 in, more
  // than 16, and gives 1, while 116 gives -1.
  const bool in = horizontal ? mx - box.x > box.w / 2 + 1 : my - box.y > box.h / 2 + 1;
  d.step = in ? 1 : -1;
  // 1 stands for the horizontal axis, 2 for the vertical; the right button takes both at once, 3.
  d.axes = rightButton ? 3 : (horizontal ? 1 : 2);
  return d;
}

void ClickZoomButtons(EditorWindowPtr window, const FrameRect& box, bool horizontal) {
  FormLayerHooksTable().zoomControlClick(window, box, horizontal);
}

// Moves the menu bar from the window to the window record. A registered form is preferred, and the
// window's own field is used when its address lies in the space.
void TakeHeaderObject(WindowRecord* record, EditorWindowPtr window) {
  EditorFrameRef w(window);
  if (!record || !w.IsRecord() || !(w.FrameFlags() & kFrameMenuBar)) return;
  SpecItem* bar = WindowFrameFormsOf(window).menuBar;
  const uint32_t address = w.LocalMenuBar();
  if (!bar && address && host::InSpace(address, sizeof(SpecItem))) bar = reinterpret_cast<SpecItem*>(host::HostPtr(address));
  record->localMenuBar = bar;
  // With the flag gone HasMenuBar answers false, so layout and drawing no longer keep a line for
  // the bar inside the frame.
  w.SetFrameFlags(w.FrameFlags() & ~kFrameMenuBar);
}

void RedrawWindowFrame(EditorWindowPtr window) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (w.FrameFlags() & kFrameSelfRedraw) {
    // Such a window paints itself; when no redraw routine is registered, nothing is drawn.
    const WindowFrameForms forms = WindowFrameFormsOf(window);
    if (forms.redraw) forms.redraw(window, 5);
    return;
  }
  PushColors();
  SetColors(StandardTextColor(), &kWhiteColor);
  // A draw-one walk of the window object alone.
  WalkContext& walk = Walk();
  // The mode and callbacks belong to whatever walk is running when the redraw is asked for; they
  // are replaced for one window and put back after it.
  const uint8_t drawing = walk.drawing;
  const int16_t mode = walk.mode;
  const ContainerCallback container = WalkContainerCallback();
  const EndItemCallback end = WalkEndItemCallback();
  walk.drawing = 1;
  walk.mode = WALK_DRAW_ONE;
  WalkContainerCallback() = SpecRecursion;
  WalkEndItemCallback() = DrawSpecEnd;
  // Without this WalkFramePart would bypass the callbacks just set, and the body would not be
  // drawn.
  ++FrameS().walkNesting;
  DrawWindowObject(window, w.BoxX(), w.BoxY(), nullptr);
  --FrameS().walkNesting;
  WalkContainerCallback() = container;
  WalkEndItemCallback() = end;
  Walk().drawing = drawing;
  Walk().mode = mode;
  PopColors();
}

// Brings a window object met by a walk into DrawWindowObject, with the window and its container
// made current first. The current window is set again afterwards, since the parts walked may have
// changed it.
int WindowObjectRecursion(SpecItem* item, int x, int y, DataPtr) {
  EditorWindowPtr window = As<WindowObjectItem>(item)->window;
  WalkContext& w = Walk();
  w.currentWindow = window;
  w.currentContainer = item;
  w.objectX = static_cast<int16_t>(x);
  w.objectY = static_cast<int16_t>(y);
  ++FrameS().walkNesting;
  const int result = DrawWindowObject(window, x, y, item);
  --FrameS().walkNesting;
  WalkContext& after = Walk();
  after.currentWindow = window;
  // Compared with the whole mask, so every bit of kItemDisabled has to be set before the window is
  // greyed.
  if (after.drawing && (WindowItemFlags(window) & kItemDisabled) == kItemDisabled) {
    OrGreyPattern(x, y, after.w, after.h);
  }
  return result;
}

SpecItem* FrameVScrollBarItem() { return FrameS().vBar.spec(); }
SpecItem* FrameHScrollBarItem() { return FrameS().hBar.spec(); }
// The two items are shared by all windows, so a match tells which kind of bar was met, not whose;
// the data passed along with it does that.
bool IsFrameScrollBarItem(const SpecItem* item) {
  return item && (item == FrameS().vBar.spec() || item == FrameS().hBar.spec());
}
const SpecItem* EditorFrameScrollBarItem() { return FrameS().vBar.spec(); }

// ---- the grid layout ------------------------------------------------------------

int LayoutObjectGrid(int count, GridObject* objects, int startY, int parameter) {
  // Works in two passes: the first numbers and measures the objects, the second places them once
  // the height of each line is known. The result is the number of the last line, 0 for an empty
  // list, or -1 after an alert about an illegal line or column.
  if (count <= 0 || !objects) return 0;
  int lineHeights[kGridLimit] = {};
  int line = 0, column = 0, highest = 0;
  const int savedSize = Port().fontSizeIndex;
  // Numbering and measuring; a line or column number past the tables is
  // refused before anything is written.
  for (int i = 0; i < count; ++i) {
    GridObject& o = objects[i];
    if (i > 0 && o.newLine) {
      ++line;
      column = 0;
    } else if (i > 0) {
      ++column;
    }
    if (line >= kGridLimit || column >= kGridLimit || line > count) {
      Alert(1, kIllegalLineAlert);
      if (savedSize >= 0) SetFontSize(savedSize);
      return -1;
    }
    o.line = static_cast<int16_t>(line);
    o.columnNumber = static_cast<int16_t>(column);
    SetFontSize(o.fontSize);
    // Measured in the object's own font, which is why the size is selected just before: 5
    // characters of 8 and an extra width of 4 give 44.
    o.w = static_cast<int16_t>(o.chars * Port().charWidth + o.extraWidth);
    o.h = static_cast<int16_t>(o.extraHeight + Port().lineHeight);
    // The tallest object sets the height of its line; an absolute one is placed like the others
    // but does not stretch the line.
    if (!o.absolute) lineHeights[line] = std::max(lineHeights[line], o.gap + o.h);
    highest = line;
  }
  if (savedSize >= 0) SetFontSize(savedSize);
  // Placing.
  int lineTops[kGridLimit] = {};
  int top = startY;
  for (int l = 0; l <= highest; ++l) {
    lineTops[l] = top;
    top += lineHeights[l];
  }
  int columnX[kGridLimit] = {};
  int runningX = parameter;
  for (int i = 0; i < count; ++i) {
    GridObject& o = objects[i];
    // The column given by the caller serves as an index below, so it is tested before use. Objects
    // placed before the faulty one keep their new positions.
    if (o.column < 0 || o.column >= kGridLimit) {
      Alert(1, kIllegalColumnAlert);
      return -1;
    }
    if (o.columnNumber == 0) {
      std::fill(std::begin(columnX), std::end(columnX), 0);
      // The offset counts for the first object of a line alone: parameter 10, offset 5 and a width
      // of 44 put the first at 15 and the next at 59.
      runningX = parameter + o.offset;
    } else if (o.column > 0) {
      runningX = std::max(runningX, columnX[o.column]);
    }
    o.x = static_cast<int16_t>(runningX);
    o.y = static_cast<int16_t>(lineTops[o.line] + o.gap);
    runningX += o.w;
    if (o.columnNumber + 1 < kGridLimit) columnX[o.columnNumber + 1] = runningX;
  }
  return highest;
}

void ResetEditorFrameForTesting() {
  FrameState& s = FrameS();
  s.metrics = FrameMetrics{};
  // Marked as read so that Metrics keeps the default values and does not ask the system, which
  // makes test layouts independent of the machine.
  s.metricsRead = true;
  s.pane = PaneState{};
  s.verticalExtent = 100;
  // The registered forms of every window go with them.
  for (WindowRecord* r : LiveWindowRecords()) r->native.Drop<FrameFormsPart>();
  s.walkNesting = 0;
  s.walkResult = 0;
  s.bodyClick = WindowBodyClick{};
  s.bodyClickWindow.Clear();
  ResetPaneScrollForTesting();
}

}  // namespace orvandel
