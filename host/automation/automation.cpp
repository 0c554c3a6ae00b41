/*
 * Feeds scheduled input into the window system and pumps its messages while a virtual clock is
 * moved forward. Input calls go through Schedule, which injects at once or queues a closure with a
 * due time; the clock source installed by Attach reports the earliest due time and runs the
 * closures as the clock reaches them. RunFor and RunUntil alternate between emptying the message
 * queue and advancing the clock, and publish their end time so that nested loops waiting in
 * WaitHandler stop there too. One mutex guards the shared state and is released before an
 * injection or a dispatch, since either may call back in here.
 */
#include "host/automation.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "host/gdi/png.h"
#include "host/kernel/clock.h"
#include "host/user.h"
#include "host/user/drop_files.h"

namespace host::automation {
namespace {

// Events with the same due time run in the order of seq, that is, in the order they were
// scheduled.
struct Scheduled {
  int64_t due;
  uint64_t seq;
  std::function<void()> inject;
};

struct State {
  std::mutex mutex;
  std::vector<Scheduled> scheduled;
  uint64_t nextSeq = 1;
  int source = 0;
  bool attached = false;
  // INT64_MIN means that no run is active; it can never lie ahead of the clock, so WaitHandler
  // then uses nestedLimit.
  int64_t runTarget = INT64_MIN;  // end of the running RunFor span
  int64_t nestedLimit = 10'000'000;
  bool quitSeen = false;
  int quitCode = 0;
};

State& St() {
  static State s;
  return s;
}

bool Pending() { return HasPendingMessages(); }

// Called when a message loop has nothing to take. At clock 2,000,000 with a run ending at
// 5,000,000 it waits up to 5,000,000; with no run, or one whose end has been reached, up to
// 12,000,000 with the default limit.
bool WaitHandler() {
  int64_t now = ClockMicros();
  int64_t target;
  {
    std::lock_guard lock(St().mutex);
    target = St().runTarget > now ? St().runTarget : now + St().nestedLimit;
  }
  return WaitUntilClock(target, &Pending);
}

void Schedule(int64_t delay, std::function<void()> inject) {
  Attach();
  // Undelayed input is injected before the call returns and never enters the list, so it comes
  // ahead of anything still scheduled.
  if (delay <= 0) {
    inject();
    return;
  }
  std::lock_guard lock(St().mutex);
  St().scheduled.push_back(Scheduled{ClockMicros() + delay, St().nextSeq++, std::move(inject)});
}

}  // namespace

void Attach() {
  State& s = St();
  {
    std::lock_guard lock(s.mutex);
    if (s.attached) return;
    s.attached = true;
  }
  // The lock has been released by now. The flag was set under it, so a second caller returns early
  // and the clock source is added only once.
  SetIdleWaitHandler(&WaitHandler);
  ClockSource src;
  src.nextDue = [] {
    std::lock_guard lock(St().mutex);
    int64_t best = INT64_MAX;
    for (auto& e : St().scheduled) best = std::min(best, e.due);
    // With nothing scheduled this is INT64_MAX, so the source holds no event for the clock to stop
    // at.
    return best;
  };
  src.runDue = [](int64_t now) {
    // The list is searched afresh for each event, so input that an injection schedules and that is
    // already due runs in the same pass, in its proper order.
    for (;;) {
      std::function<void()> inject;
      {
        std::lock_guard lock(St().mutex);
        auto& list = St().scheduled;
        auto it = std::min_element(list.begin(), list.end(), [](const Scheduled& a, const Scheduled& b) {
          return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it == list.end() || it->due > now) break;
        inject = std::move(it->inject);
        list.erase(it);
      }
      // Runs outside the lock: the injection may schedule more input, and std::mutex cannot be
      // locked twice by one thread.
      inject();
    }
  };
  int id = AddClockSource(std::move(src));
  std::lock_guard lock(s.mutex);
  s.source = id;
}

void Reset() {
  Attach();
  // Attach does nothing after its first call, so the handler is installed again here in case
  // another one has replaced it.
  SetIdleWaitHandler(&WaitHandler);
  std::lock_guard lock(St().mutex);
  St().scheduled.clear();
  St().quitSeen = false;
  St().quitCode = 0;
  St().runTarget = INT64_MIN;
  St().nestedLimit = 10'000'000;
}

POINT ClientToScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

void MouseMove(POINT screen, int64_t delay) {
  Schedule(delay, [screen] { InjectMouseMove(screen); });
}

void MouseDown(Button button, POINT screen, int64_t delay) {
  Schedule(delay, [button, screen] { InjectMouseButton(static_cast<int>(button), true, screen); });
}

void MouseUp(Button button, POINT screen, int64_t delay) {
  Schedule(delay, [button, screen] { InjectMouseButton(static_cast<int>(button), false, screen); });
}

void Click(POINT screen, Button button, int64_t delay) {
  Schedule(delay, [button, screen] {
    InjectMouseMove(screen);
    InjectMouseButton(static_cast<int>(button), true, screen);
    InjectMouseButton(static_cast<int>(button), false, screen);
  });
}

void DoubleClick(POINT screen, Button button, int64_t delay) {
  Click(screen, button, delay);
  // The second click comes one microsecond later. With a delay of 0 the first is injected at once,
  // but the second waits for the clock, so RunUntilIdle, which does not move it, is not enough for
  // both.
  Click(screen, button, delay + 1);
}

void ClickClient(HWND hwnd, POINT client, Button button, int64_t delay) {
  // The point is converted now, not when the click falls due; if the window moves in between, the
  // click still goes to the old screen position.
  Click(ClientToScreenPoint(hwnd, client), button, delay);
}

void Drag(POINT from, POINT to, int steps, Button button, int64_t delay) {
  if (steps < 1) steps = 1;
  Schedule(delay, [=] {
    InjectMouseMove(from);
    InjectMouseButton(static_cast<int>(button), true, from);
    for (int i = 1; i <= steps; ++i) {
      // Multiplying before dividing makes the last move land exactly on `to`: from 0 to 10 in 4
      // steps gives 2, 5, 7 and 10. The whole drag happens at a single virtual time.
      POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
      InjectMouseMove(p);
    }
    InjectMouseButton(static_cast<int>(button), false, to);
  });
}

void Wheel(int delta, POINT screen, int64_t delay) {
  Schedule(delay, [delta, screen] { InjectMouseWheel(delta, screen); });
}

void KeyDown(UINT vk, bool extended, int64_t delay) {
  Schedule(delay, [vk, extended] { InjectKey(vk, true, extended); });
}

void KeyUp(UINT vk, bool extended, int64_t delay) {
  Schedule(delay, [vk, extended] { InjectKey(vk, false, extended); });
}

void KeyPress(UINT vk, bool extended, int64_t delay) {
  Schedule(delay, [vk, extended] {
    InjectKey(vk, true, extended);
    InjectKey(vk, false, extended);
  });
}

namespace {
// The key and Shift state that type a character on the US keyboard: a key
// of the main block, never the keypad's (whose + - . * / a program may
// take for commands of their own, and which the main block types too).
bool KeyForChar(char c, UINT* vk, bool* shift) {
  // The lowest matching key code wins, and for one key the plain state comes before Shift. When
  // nothing matches, the outputs stay unset and the caller must not use them.
  for (UINT k = 1; k < 256; ++k) {
    if (k >= VK_NUMPAD0 && k <= VK_DIVIDE) continue;
    if (CharacterForKey(k, false) == c && c != 0) {
      *vk = k;
      *shift = false;
      return true;
    }
    if (CharacterForKey(k, true) == c && c != 0) {
      *vk = k;
      *shift = true;
      return true;
    }
  }
  return false;
}
}  // namespace

void TypeText(const std::string& text, int64_t delay) {
  // The text is captured by value, because a delayed call outlives the caller's string.
  Schedule(delay, [text] {
    for (char c : text) {
      UINT vk;
      bool shift;
      if (c >= 'A' && c <= 'Z') {
        vk = static_cast<UINT>(c);
        shift = true;
      } else if (c >= 'a' && c <= 'z') {
        // Letter keys have the codes of the capital letters: 'a' is 97, and 97 - 32 is 65, the key
        // A.
        vk = static_cast<UINT>(c - 32);
        shift = false;
      } else if (!KeyForChar(c, &vk, &shift)) {
        // A character with no key on this layout is skipped, and typing goes on with the next one.
        continue;
      }
      if (shift) InjectKey(VK_SHIFT, true);
      InjectKey(vk, true);
      InjectKey(vk, false);
      if (shift) InjectKey(VK_SHIFT, false);
    }
  });
}

void DropFiles(HWND hwnd, POINT client, const std::vector<std::string>& paths, int64_t delay) {
  Schedule(delay, [hwnd, client, paths] { InjectFileDrop(hwnd, client, paths); });
}

size_t RunUntilIdle(size_t limit) {
  Attach();
  size_t n = 0;
  MSG msg;
  while (n < limit && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    // The quit message is taken from the queue but neither dispatched nor counted. The flag stays
    // set until Reset, so later RunFor and RunUntil calls no longer advance the clock.
    if (msg.message == WM_QUIT) {
      std::lock_guard lock(St().mutex);
      St().quitSeen = true;
      St().quitCode = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

bool RunUntil(const std::function<bool()>& done, int64_t limitMicros) {
  Attach();
  int64_t target = ClockMicros() + std::max<int64_t>(limitMicros, 0);
  int64_t saved;
  {
    std::lock_guard lock(St().mutex);
    // Saved and put back at the end, so a run started from inside another run's dispatch leaves
    // the outer end time intact.
    saved = St().runTarget;
    St().runTarget = target;
  }
  bool result = false;
  for (;;) {
    RunUntilIdle();
    // An empty `done` never succeeds, and the loop then runs until the limit or a quit.
    if (done && done()) {
      result = true;
      break;
    }
    if (QuitSeen() || ClockMicros() >= target) break;
    WaitUntilClock(target, &Pending);
  }
  {
    std::lock_guard lock(St().mutex);
    St().runTarget = saved;
  }
  // After a quit or the time limit the condition is asked once more, so `done` must tolerate
  // repeated calls.
  return result || (done && done());
}

size_t RunFor(int64_t spanMicros) {
  size_t count = 0;
  Attach();
  int64_t target = ClockMicros() + std::max<int64_t>(spanMicros, 0);
  int64_t saved;
  {
    std::lock_guard lock(St().mutex);
    saved = St().runTarget;
    St().runTarget = target;
  }
  for (;;) {
    count += RunUntilIdle();
    if (QuitSeen() || ClockMicros() >= target) break;
    WaitUntilClock(target, &Pending);
  }
  // One more pass after the loop: if WM_QUIT broke off the last one, messages still in the queue
  // are dispatched here.
  count += RunUntilIdle();
  {
    std::lock_guard lock(St().mutex);
    St().runTarget = saved;
  }
  return count;
}

void SetNestedWaitLimit(int64_t micros) {
  std::lock_guard lock(St().mutex);
  St().nestedLimit = std::max<int64_t>(micros, 0);
}

bool QuitSeen() {
  std::lock_guard lock(St().mutex);
  return St().quitSeen;
}

int QuitCode() {
  std::lock_guard lock(St().mutex);
  return St().quitCode;
}

void Stop(int exitCode) { PostQuitMessage(exitCode); }

namespace {
void Collect(HWND parent, int depth, std::vector<WindowInfo>& out) {
  for (HWND h = GetTopWindow(parent); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto info = Info(h);
    // When a window gives no information, its descendants are left out with it.
    if (!info) continue;
    info->depth = depth;
    out.push_back(*info);
    Collect(h, depth + 1, out);
  }
}
}  // namespace

std::vector<WindowInfo> ListWindows() {
  std::vector<WindowInfo> out;
  Collect(0, 0, out);
  return out;
}

std::optional<WindowInfo> Info(HWND hwnd) {
  if (!IsWindow(hwnd)) return std::nullopt;
  WindowInfo i;
  i.hwnd = hwnd;
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // GetParent answers the owner for an owned popup, so it is asked only for child windows; the
  // owner has its own field.
  i.parent = (static_cast<DWORD>(style) & WS_CHILD) ? GetParent(hwnd) : 0;
  i.owner = GetWindow(hwnd, GW_OWNER);
  i.title = WindowText(hwnd);
  i.className = WindowClassName(hwnd);
  GetWindowRect(hwnd, &i.rect);
  RECT c;
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  // GetClientRect answers a rectangle starting at 0, 0. For a client area of 200 x 100 whose
  // corner is at 30, 50 on the screen, the shift gives 30, 50, 230, 150.
  OffsetRect(&c, o.x, o.y);
  i.client = c;
  i.visible = IsWindowVisible(hwnd) != 0;
  i.enabled = IsWindowEnabled(hwnd) != 0;
  i.minimized = IsIconic(hwnd) != 0;
  i.maximized = IsZoomed(hwnd) != 0;
  return i;
}

HWND FindByTitle(const std::string& title) {
  for (auto& w : ListWindows()) {
    if (w.title == title) return w.hwnd;
  }
  return 0;
}

HWND ActiveWindow() { return GetActiveWindow(); }
HWND FocusWindow() { return GetFocus(); }

void SendToBackground() { SetAppActive(false); }
void BringToForeground() { SetAppActive(true); }

Surface Screenshot() { return ComposeScreen(); }

Surface WindowImage(HWND hwnd) {
  auto surface = WindowSurface(hwnd);
  HWND root = GetAncestor(hwnd, GA_ROOT);
  RECT wr, rr;
  if (!surface || !GetWindowRect(hwnd, &wr) || !GetWindowRect(root, &rr)) return Surface();
  Surface out(wr.right - wr.left, wr.bottom - wr.top, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // The surface belongs to the top-level window, so positions are taken relative to its
      // corner: for a child at 120, 80 in a root at 100, 50, pixel 0, 0 is read from 20, 30.
      // Pixels outside the surface are not copied.
      int sx = wr.left - rr.left + x, sy = wr.top - rr.top + y;
      if (surface->Contains(sx, sy)) out.At(x, y) = surface->At(sx, sy);
    }
  }
  return out;
}

bool SaveScreenshot(const std::string& path) { return WriteSurfacePng(ComposeScreen(), path); }

bool SaveWindowImage(HWND hwnd, const std::string& path) {
  // Tested first because WindowImage reports an unknown window only through an empty surface, not
  // through an error.
  if (!IsWindow(hwnd)) return false;
  return WriteSurfacePng(WindowImage(hwnd), path);
}

}  // namespace host::automation
