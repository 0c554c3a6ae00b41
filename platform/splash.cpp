/*
 * Plays a short frame-based animation in one floating window and keeps a status text below it.
 * OpenSplash makes or restarts the window, and StepSplash runs SplashFrame inside it, which turns
 * elapsed ticks into a target frame and lets SplashScript play the elements. Each element claims
 * its stretch of the timeline through TimelineStep, so the order of the calls in SplashScript is
 * the order in time. Window, picture, text and counters share one static state, which the draw,
 * click and dispose slots use too.
 */
#include "platform/splash.h"

#include <algorithm>
#include <cstring>

#include "forms/walk_clip.h"
#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/dc.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/text.h"
#include "host/kernel/resources.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/program_identity.h"
#include "platform/tick_clock.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

constexpr int kSplashStatusLineHeight = 14;
constexpr int32_t kSplashPictureFrames = 10;

struct SplashState {
  WindowRecord* window = nullptr;
  bool open = false;
  // Outlives the window: SplashDraw needs it to restore the line after a repaint.
  std::string status;
  host::HBITMAP picture = 0;
  int pictureWidth = 0, pictureHeight = 0;
  SplashTimeline t;
  int16_t speed = kSplashDefaultSpeed;
  // The bitmap element's last rectangle in this play of the timeline.
  host::RECT previous{};
  bool previousValid = false;
};

SplashState& Splash() {
  static SplashState state;
  return state;
}

int32_t SplashTicks() { return static_cast<int32_t>(TickCount()); }

// Zeroing the handle lets both SplashDispose and CloseSplash call this in one closing; the second
// call finds nothing to delete.
void ReleasePicture() {
  SplashState& s = Splash();
  if (s.picture) host::DeleteObject(s.picture);
  s.picture = 0;
  s.pictureWidth = s.pictureHeight = 0;
}

void LoadPicture() {
  SplashState& s = Splash();
  if (s.picture) return;
  s.picture = host::LoadBitmap(0, host::MAKEINTRESOURCE(static_cast<host::WORD>(kSplashPicture)));
  if (!s.picture) return;
  host::BITMAP info{};
  host::GetObject(s.picture, sizeof info, &info);
  s.pictureWidth = info.bmWidth;
  s.pictureHeight = info.bmHeight;
}

void MarkSplashDrawn() { Splash().t.drawn = true; }

// Linear between the edges: from 10 to 50 at frame 3 of 10 gives 10 + 40 * 3 / 10 = 22. The
// product is taken in 64 bits so that it can't overflow, and a length of 0 or less gives the end
// value instead of a division by zero.
int32_t InterpolateEdge(int32_t from, int32_t to, int32_t frame, int32_t length) {
  if (length <= 0) return to;
  return from + static_cast<int32_t>(static_cast<int64_t>(to - from) * frame / length);
}

bool RectContains(const host::RECT& outer, const host::RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void RunSplashFrame() { SplashFrame(); }

// The kept status text over an erased status line, in the current port.
void DrawStatusLine() {
  SetFontSize(0);
  // The glyphs of the text reach below one line height: the strip down to
  // the window's bottom is erased as well.
  EraseBox(kSplashStatusX, kSplashStatusY, kSplashStatusWidth,
           std::max<int>(Port().lineHeight, kSplashHeight - kSplashStatusY));
  if (!Splash().status.empty()) DrawTextAt(kSplashStatusX, kSplashStatusY, Splash().status.c_str());
}

}  // namespace

int16_t& SplashSpeed() { return Splash().speed; }
const SplashTimeline& SplashCounters() { return Splash().t; }
// The flag alone is not enough: the record must also still be live, so a window that went away by
// another route counts as closed.
bool SplashOpen() { return Splash().open && IsLiveWindowRecord(Splash().window); }
WindowRecord* SplashWindow() { return SplashOpen() ? Splash().window : nullptr; }
const std::string& SplashStatus() { return Splash().status; }

// A 300 x 200 picture at scale 0x4000 becomes 150 x 100. With align 0 and the point (200, 100) it
// is centred there, from (125, 50) to (275, 150); with align 5 its top left corner lies on the
// point. An align value of 3 in either direction also means centred.
host::RECT TimelineBoxRect(const TimelineBox& box, int w, int h) {
  const int32_t width = static_cast<int32_t>(static_cast<int64_t>(w) * box.scale / 0x8000);
  const int32_t height = static_cast<int32_t>(static_cast<int64_t>(h) * box.scale / 0x8000);
  int32_t left = box.x - width / 2, top = box.y - height / 2;
  switch (box.align & 3) {
    case 1: left = box.x; break;
    case 2: left = box.x - width; break;
    default: break;
  }
  switch ((box.align >> 2) & 3) {
    case 1: top = box.y; break;
    case 2: top = box.y - height; break;
    default: break;
  }
  return host::RECT{left, top, left + width, top + height};
}

// With cursor 0, length 10, 4 frames done and target 7, this answers 7 and sets `first` to 4; with
// target 12 it answers 10. Both limits are inclusive, so an element that ended exactly at
// framesDone is drawn once more, which brings its final state to the screen.
int32_t TimelineStep(int32_t length, int32_t* first) {
  SplashTimeline& t = Splash().t;
  const int32_t cursor = t.cursor;
  t.cursor += length;
  if (t.targetFrame < cursor || cursor + length < t.framesDone) return -1;
  if (first) *first = std::max(t.framesDone - cursor, 0);
  return std::min(t.targetFrame - cursor, length);
}

void TimelineBitmap(const TimelineBox& from, const TimelineBox& to, int32_t length, host::HBITMAP picture) {
  SplashState& s = Splash();
  // The step is taken before the picture is checked, so a missing picture still uses up its frames
  // and later elements keep their place.
  const int32_t frame = TimelineStep(length);
  if (frame < 0 || !picture) return;
  host::HDC dc = Port().dc;
  if (!dc) return;
  const host::RECT a = TimelineBoxRect(from, s.pictureWidth, s.pictureHeight);
  const host::RECT b = TimelineBoxRect(to, s.pictureWidth, s.pictureHeight);
  const host::RECT now{InterpolateEdge(a.left, b.left, frame, length), InterpolateEdge(a.top, b.top, frame, length),
                       InterpolateEdge(a.right, b.right, frame, length), InterpolateEdge(a.bottom, b.bottom, frame, length)};
  if (s.previousValid && !RectContains(now, s.previous)) {
    // The old rectangle may reach outside the window, so each edge is clamped to the window before
    // the box is erased.
    const int left = std::clamp<int>(s.previous.left, 0, kSplashWidth);
    const int right = std::clamp<int>(s.previous.right, 0, kSplashWidth);
    const int top = std::clamp<int>(s.previous.top, 0, kSplashHeight);
    const int bottom = std::clamp<int>(s.previous.bottom, 0, kSplashHeight);
    EraseBox(left, top, right - left, bottom - top);
  }
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ old = host::SelectObject(source, picture);
  host::StretchBlt(dc, now.left, now.top, now.right - now.left, now.bottom - now.top, source, 0, 0, s.pictureWidth,
                   s.pictureHeight, host::SRCCOPY);
  // The picture must leave the memory DC before that is deleted; GDI does not delete a bitmap that
  // is still selected, and ReleasePicture deletes this one later.
  host::SelectObject(source, old);
  host::DeleteDC(source);
  s.previous = now;
  s.previousValid = true;
}

void TimelineText(int x, int y, int32_t length, const char* text) {
  const int32_t frame = TimelineStep(length);
  host::HDC dc = Port().dc;
  if (frame < 0 || !text || !dc) return;
  const int32_t all = static_cast<int32_t>(std::strlen(text));
  // Length 0 shows the whole text and avoids the division; otherwise 5 characters at frame 4 of 10
  // show 5 * 4 / 10 = 2.
  const int32_t shown = length == 0 ? all : static_cast<int32_t>(static_cast<int64_t>(all) * frame / length);
  SelectFontForSize();
  host::SetTextColor(dc, Port().textColor);
  host::SetBkColor(dc, Port().backColor);
  host::SetBkMode(dc, host::OPAQUE);
  host::ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<host::UINT>(shown), nullptr);
}

// The inclusive limits of TimelineStep can run the routine in more than one frame of a play, so it
// must bear repetition, as setting a flag does.
void TimelineCall(void (*routine)()) {
  if (TimelineStep(1) >= 0 && routine) routine();
}

int SplashScript() {
  SplashState& s = Splash();
  // A fresh play starts with an empty status line and no earlier rectangle to erase.
  if (s.t.framesDone == 0) {
    EraseBox(0, kSplashStatusY, kSplashWidth, kSplashStatusLineHeight);
    s.previousValid = false;
  }
  // Elements find their place by adding up lengths from here; at the end the cursor holds 10 + 1 +
  // 0 = 11, the timeline's length.
  s.t.cursor = 0;
  // Align 5 (left and top) at scale 0x8000 puts the picture unscaled at (0, 0); with the same box
  // at both ends it stands still.
  const TimelineBox full{0, 0, 1 | 1 << 2, 0x8000};
  TimelineBitmap(full, full, kSplashPictureFrames, s.picture);
  TimelineCall(MarkSplashDrawn);
  TimelineText(kSplashVersionX, kSplashStatusY, 0, kSplashVersion);
  return s.t.cursor;
}

void SplashFrame() {
  SplashState& s = Splash();
  SplashTimeline& t = s.t;
  const int32_t now = SplashTicks();
  SetFontSize(0);
  // One-time work for a new window or a missing picture. The clock starts here, before the picture
  // is loaded.
  if (t.firstDraw) {
    t.firstDraw = false;
    ClipToPort();
    t.startTime = t.lastTime = now;
    t.framesDone = 0;
    LoadPicture();
  }
  // A pause longer than 0.9 s is not counted: the start moves on by the
  // excess, so the frames due stay those of the time the splash could run.
  const int32_t pause = now - t.lastTime;
  // After a pause of 500 ticks the start moves on by 320, so 180 of them count.
  if (pause > kSplashCatchUpTicks) t.startTime += pause - kSplashCatchUpTicks;
  t.lastTime = now;
  const int64_t due = static_cast<int64_t>(s.speed) * (now - t.startTime) / 10;
  // At speed 140 one tick makes 14 frames due. The lower bound moves each call at least one frame
  // on even when no tick passed; the upper one keeps the result within 32 bits.
  t.targetFrame = static_cast<int32_t>(std::clamp<int64_t>(due, t.framesDone + 1, INT32_MAX / 2));
  // Past the end nothing is drawn, but targetFrame is already set, and StepSplash judges the end
  // by it.
  if (t.stopFrame != 0 && t.stopFrame < t.framesDone) return;
  const int32_t length = SplashScript();
  if (t.stopFrame == 0) t.stopFrame = length;
  // Moved only after the script has run, because the elements compare against the frames done
  // before this call.
  t.framesDone = t.targetFrame;
}

// Without a window this answers 1, so that a caller looping until the end is not held. The target
// must go beyond the length: with 11 frames, target 11 still answers 0 and 12 answers 1.
int StepSplash() {
  SplashState& s = Splash();
  if (!SplashOpen()) return 1;
  CallWindowHandler(s.window, RunSplashFrame);
  return s.t.stopFrame != 0 && s.t.stopFrame < s.t.targetFrame ? 1 : 0;
}

// Clearing stopFrame makes the first frame measure the timeline again. startTime stays, so once
// enough time has been counted since the opening, that one frame reaches the end and the loop has
// nothing to do.
int32_t SplashDraw(int32_t, int32_t, int32_t) {
  SplashTimeline& t = Splash().t;
  t.framesDone = 0;
  t.stopFrame = 0;
  SplashFrame();
  // Each frame reaches at least one frame further, so the timeline ends
  // within its length even when no time passed since the start.
  for (int32_t guard = t.stopFrame + 1; guard > 0 && t.stopFrame >= t.targetFrame; --guard) SplashFrame();
  // Frame 0 erased the status line: the text it showed comes back (the
  // about box's first paint comes after its status was set).
  DrawStatusLine();
  return 0;
}

int32_t SplashClick(int32_t, int32_t, int32_t) {
  if (WindowRecord* window = SplashWindow()) CloseWindow(window);
  return 0;
}

int32_t SplashDispose(int32_t, int32_t, int32_t) {
  SplashState& s = Splash();
  s.window = nullptr;
  s.open = false;
  ReleasePicture();
  return 0;
}

int OpenSplash() {
  SplashState& s = Splash();
  if (!SplashOpen()) {
    // The virtual screen may start at negative coordinates, so its origin is added. On 1920 x 1080
    // at (0, 0) the window lands at (760, 333).
    const int left = host::GetSystemMetrics(host::SM_XVIRTUALSCREEN);
    const int top = host::GetSystemMetrics(host::SM_YVIRTUALSCREEN);
    const int width = host::GetSystemMetrics(host::SM_CXVIRTUALSCREEN);
    const int height = host::GetSystemMetrics(host::SM_CYVIRTUALSCREEN);
    const int x = left + (width - kSplashWidth) / 2, y = top + (height - kSplashHeight) / 2 - 3;
    host::RECT rect{x, y, x + kSplashWidth, y + kSplashHeight};
    s.t = SplashTimeline{};
    s.t.firstDraw = true;
    WindowRecord* record = NewWindow(kSplashWindowFlags, rect, kProductTitle, 0, kSplashWidth, kSplashHeight);
    if (!record) return StepSplash();
    // The splash belongs to no document: the start-up clears the document
    // list while it is open, and the about box outlives any song's closing.
    record->document = nullptr;
    record->slots[kSlotDraw] = SplashDraw;
    record->slots[kSlotMouseDown] = SplashClick;
    record->slots[kSlotDispose] = SplashDispose;
    s.window = record;
    s.open = true;
  }
  // Read before the counters are reset: a restart with the picture loaded skips the first-draw
  // work, while a picture that is missing is tried again.
  const bool first = s.t.firstDraw || !s.picture;
  s.t = SplashTimeline{};
  s.t.firstDraw = first;
  s.t.startTime = s.t.lastTime = SplashTicks();
  return StepSplash();
}

int SetSplashStatus(const char* text) {
  SplashState& s = Splash();
  // Stored before the window is looked for, so a text set while no splash is open appears at the
  // next draw.
  s.status = text ? text : "";
  if (!SplashOpen()) return 0;
  CallWindowHandler(s.window, DrawStatusLine);
  return 1;
}

int ClearSplashStatus() { return SetSplashStatus(nullptr); }

// The fields and the picture are also cleared here, so nothing stays behind when no live window
// was left to close.
void CloseSplash() {
  SplashState& s = Splash();
  if (SplashOpen()) CloseWindow(s.window);
  s.window = nullptr;
  s.open = false;
  ReleasePicture();
}

void ShowSplashUntilDone(const char* text) {
  OpenSplash();
  SetSplashStatus(text);
  // Each step reaches at least one frame further, so the loop ends even if the clock stands still.
  while (!StepSplash()) {
  }
  SetSplashStatus(text);
}

// The window is closed first; overwriting the state before that would lose its record and the
// picture's handle.
void ResetSplashForTesting() {
  CloseSplash();
  Splash() = SplashState{};
}

}  // namespace orvandel
