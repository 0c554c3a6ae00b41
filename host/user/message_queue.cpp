/*
 * Keeps one process-wide queue from which GetMessageA and PeekMessageA take messages. Posting adds
 * an item and wakes the clock's waiters; Take scans the items, routes raw input when it reaches
 * it, and makes up quit, paint and timer messages when no item matches. GetMessageA alternates
 * Take with WaitForInput, which sleeps on the real clock or hands control to the idle handler on a
 * virtual one. DispatchMessageA then calls a timer procedure, a thread message handler or the
 * window. The mutex is not recursive, so handlers and window procedures are called with it
 * released.
 */
#include "host/user/message_queue.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/kernel/clock.h"
#include "host/kernel/errors.h"
#include "host/present/message_loop_hook.h"
#include "host/user/input.h"
#include "host/user/input_state.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

constexpr HWND kBroadcast = 0xFFFF;
// The shortest timer period. It also keeps the division by the period in runDue away from zero.
constexpr int64_t kMinTimerMicros = 10'000;

struct QueueItem {
  MSG msg;
  // Set while msg holds only time and point; routing in Take fills in the window and message and
  // clears it.
  bool raw = false;
  wm::RawInput input;
  // The key state change that goes with the message, kept from routing until the message is
  // removed.
  wm::KeyEffect effect;
  // Identifies the item while the mutex is released, when its index may change.
  uint64_t seq = 0;
};

struct Timer {
  HWND hwnd = 0;
  UINT id = 0;
  int64_t period = 0;
  int64_t due = 0;
  // The clock has passed the due time and the WM_TIMER has not been taken yet.
  bool pending = false;
  LONG procValue = 0;
};

struct Queue {
  std::mutex mutex;
  std::deque<QueueItem> items;
  uint64_t nextSeq = 1;
  // A flag and not an item, so WM_QUIT comes only after the queued messages that match the
  // caller's filter.
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT nextThreadTimerId = 0x7FF0;
  int clockSource = 0;
  IdleWaitHandler idle;
  std::map<std::string, UINT> registered;
  UINT nextRegistered = 0xC000;
  std::vector<TIMERPROC> timerProcs;
  DWORD lastTime = 0;
  std::map<UINT, wm::ThreadMessageHandler> threadHandlers;
  POINT lastPt;
};

Queue& Q() {
  static Queue q;
  return q;
}

std::atomic<MessageLoopHook> loopHook{nullptr};

// The filter of a polling loop whose wait is running (WaitForPolledInput):
// while set, only a message it matches is pending.
struct PollFilter {
  HWND hwnd = 0;
  UINT lo = 0, hi = 0;
};
// Points at a local of WaitForPolledInput, which must put the old value back before it returns.
thread_local const PollFilter* pollFilter = nullptr;

// The hook answers the time of its next work; INT64_MAX, also used without a hook, sets no limit
// on the wait.
int64_t RunLoopHook(bool idle) {
  MessageLoopHook hook = loopHook.load();
  return hook ? hook(idle) : INT64_MAX;
}

// A message carries a LONG, so a procedure travels as its place in timerProcs plus one: the first
// is 0x7FFD0001. The list never shrinks, which keeps values handed out earlier valid. The caller
// holds the mutex.
LONG TimerProcValue(TIMERPROC proc) {
  if (!proc) return 0;
  auto& list = Q().timerProcs;  // under the queue mutex
  auto it = std::find(list.begin(), list.end(), proc);
  if (it != list.end()) return 0x7FFD0000 + static_cast<LONG>(it - list.begin()) + 1;
  list.push_back(proc);
  return 0x7FFD0000 + static_cast<LONG>(list.size());
}

// Null for a value outside the list, in which case DispatchMessageA sends the WM_TIMER to the
// window as usual.
TIMERPROC TimerProcFromValue(LONG value) {
  std::lock_guard lock(Q().mutex);
  LONG index = value - 0x7FFD0000 - 1;
  if (index < 0 || static_cast<size_t>(index) >= Q().timerProcs.size()) return nullptr;
  return Q().timerProcs[static_cast<size_t>(index)];
}

void EnsureClockSource() {
  Queue& q = Q();
  if (q.clockSource) return;
  ClockSource src;
  src.nextDue = [] {
    std::lock_guard lock(Q().mutex);
    int64_t best = INT64_MAX;
    for (auto& t : Q().timers) best = std::min(best, t.due);
    return best;
  };
  src.runDue = [](int64_t now) {
    {
      std::lock_guard lock(Q().mutex);
      for (auto& t : Q().timers) {
        if (t.due <= now) {
          t.pending = true;
          // Periods that passed unseen coalesce into the one pending WM_TIMER.
          int64_t missed = (now - t.due) / t.period + 1;
          t.due += missed * t.period;
        }
      }
    }
    // Called after the lock is released, because the waiters' conditions take the same mutex.
    NotifyClockWaiters();
  };
  q.clockSource = AddClockSource(std::move(src));
}

// A range of 0 to 0 lets all messages through. A window also matches its children, and 0xFFFFFFFF
// selects only messages without a window.
bool FilterMatches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (lo != 0 || hi != 0) {
    if (m.message < lo || m.message > hi) return false;
  }
  if (hwnd == 0) return true;
  if (hwnd == 0xFFFFFFFFu) return m.hwnd == 0;
  return m.hwnd == hwnd || IsChild(hwnd, m.hwnd);
}

bool RangeHas(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

POINT CursorNow() {
  POINT p;
  GetCursorPos(&p);
  return p;
}

// Numbers an item, puts it at the back (or front) of the queue and wakes
// whoever waits for messages.
void PushItem(QueueItem item, bool front) {
  {
    std::lock_guard lock(Q().mutex);
    item.seq = Q().nextSeq++;
    if (front) {
      Q().items.push_front(std::move(item));
    } else {
      Q().items.push_back(std::move(item));
    }
  }
  NotifyClockWaiters();
}

bool Enqueue(const MSG& m) {
  QueueItem item;
  item.msg = m;
  PushItem(std::move(item), false);
  return true;
}

// False means that someone else removed the item while the mutex was free; Take then looks at the
// same index again.
bool EraseSeq(uint64_t seq) {
  std::lock_guard lock(Q().mutex);
  auto& items = Q().items;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->seq == seq) {
      items.erase(it);
      return true;
    }
  }
  return false;
}

// Looks for something to take, in the order posted/input, quit, paint, timer.
bool Take(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  RunLoopHook(false);
  Queue& q = Q();
  for (size_t i = 0;; ++i) {
    QueueItem item;
    {
      std::lock_guard lock(q.mutex);
      if (i >= q.items.size()) break;
      // Works on a copy so that the mutex can be released during routing and activation, which are
      // calls into window code.
      item = q.items[i];
    }
    if (item.raw) {
      MSG routed;
      wm::KeyEffect effect;
      bool keep = wm::RouteInput(item.input, &routed, &effect);
      std::lock_guard lock(q.mutex);
      // The queue may have changed during routing, so the item is looked up by number and not by
      // index.
      auto it = std::find_if(q.items.begin(), q.items.end(), [&](const QueueItem& x) { return x.seq == item.seq; });
      if (it == q.items.end()) {
        // Steps back because the next item has moved into this place. At index 0 the unsigned
        // value wraps and the loop's ++i brings it back to 0.
        --i;
        continue;
      }
      if (!keep) {
        q.items.erase(it);
        --i;
        continue;
      }
      // The routed message replaces the raw input, so a message that was only peeked at, or did
      // not match the filter, is not routed twice.
      it->raw = false;
      it->msg = routed;
      it->effect = effect;
      item = *it;
    }
    if (!FilterMatches(item.msg, hwnd, lo, hi)) continue;
    if (remove) {
      if (!EraseSeq(item.seq)) {
        --i;
        continue;
      }
      // Only removal changes the key state; a peek leaves it alone.
      wm::ApplyKeyEffect(item.effect);
      // Button presses and double clicks, not releases, can activate a window. On a false answer
      // the message, already erased, is dropped and the scan goes on.
      if (item.msg.message >= WM_LBUTTONDOWN && item.msg.message <= WM_MBUTTONDBLCLK &&
          item.msg.message != WM_LBUTTONUP && item.msg.message != WM_RBUTTONUP && item.msg.message != WM_MBUTTONUP) {
        if (!wm::MouseActivateOnTake(item.msg)) {
          --i;
          continue;
        }
      } else if (item.msg.message >= WM_NCLBUTTONDOWN && item.msg.message <= WM_NCMBUTTONDBLCLK &&
                 item.msg.message != WM_NCLBUTTONUP && item.msg.message != WM_NCRBUTTONUP &&
                 item.msg.message != WM_NCMBUTTONUP) {
        if (!wm::MouseActivateOnTake(item.msg)) {
          --i;
          continue;
        }
      }
    }
    *out = item.msg;
    return true;
  }
  {
    std::lock_guard lock(q.mutex);
    // Ignores the window and range filters. Removing WM_QUIT clears the flag, so one
    // PostQuitMessage ends one loop.
    if (q.quit) {
      MSG m;
      m.message = WM_QUIT;
      m.wParam = static_cast<WPARAM>(q.quitCode);
      m.time = GetTickCount();
      m.pt = q.lastPt;
      if (remove) q.quit = false;
      *out = m;
      return true;
    }
  }
  if (RangeHas(WM_PAINT, lo, hi)) {
    wm::PaintPendingFrames();
    HWND p = wm::FindWindowToPaint(hwnd);
    if (p) {
      MSG m;
      m.hwnd = p;
      m.message = WM_PAINT;
      m.time = GetTickCount();
      m.pt = CursorNow();
      *out = m;
      return true;
    }
  }
  if (RangeHas(WM_TIMER, lo, hi)) {
    int64_t now = ClockMicros();
    std::lock_guard lock(q.mutex);
    for (auto& t : q.timers) {
      if (!(t.pending || now >= t.due)) continue;
      MSG m;
      m.hwnd = t.hwnd;
      m.message = WM_TIMER;
      m.wParam = t.id;
      m.lParam = t.procValue;
      if (!FilterMatches(m, hwnd, lo, hi)) continue;
      m.time = GetTickCount();
      m.pt = q.lastPt;
      if (remove) {
        t.pending = false;
        // A timer taken before runDue saw it restarts from now: period 10,000, due 50,000, taken
        // at 73,000, is next due at 83,000.
        if (t.due <= now) t.due = now + t.period;
      }
      *out = m;
      return true;
    }
  }
  return false;
}

// Only removed messages come here. The values answer GetMessageTime and GetMessagePos, and the
// point is reused for WM_QUIT and WM_TIMER.
void NoteTaken(const MSG& m) {
  std::lock_guard lock(Q().mutex);
  Q().lastTime = m.time;
  Q().lastPt = m.pt;
}

// Waits for something to arrive; false when the wait ends the loop.
bool WaitForInput() {
  int64_t hookDue = RunLoopHook(true);
  if (IsVirtualClock()) {
    IdleWaitHandler handler;
    {
      std::lock_guard lock(Q().mutex);
      handler = Q().idle;
    }
    // On a virtual clock nothing happens by sleeping, so the handler must bring input or move time
    // on. Without one the wait fails and GetMessageA answers WM_QUIT.
    return handler && handler();
  }
  int64_t due = NextTimerDue();
  // Without a timer the sleep lasts at most one second; the caller's loop then looks again.
  int64_t limit = std::min(due == INT64_MAX ? ClockMicros() + 1'000'000 : due, hookDue);
  WaitUntilClock(limit, [] { return HasQueuedMessages(); });
  return true;
}

}  // namespace

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == kBroadcast) {
    auto d = wm::S().windows.Get(wm::S().desktop);
    for (HWND h : wm::S().windows.Handles()) {
      auto w = wm::S().windows.Get(h);
      // Each window directly under the desktop gets a message of its own.
      if (w && w->parent == wm::S().desktop && h != wm::S().desktop) PostMessageA(h, msg, wParam, lParam);
    }
    (void)d;
    return TRUE;
  }
  if (hwnd != 0 && !wm::S().windows.Contains(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = CursorNow();
  return Enqueue(m) ? TRUE : FALSE;
}

// The thread id is ignored: there is one queue, and the message has window 0, which
// DispatchMessageA takes to the handler set for its number.
BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = CursorNow();
  return Enqueue(m) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard lock(Q().mutex);
    Q().quit = true;
    Q().quitCode = exitCode;
  }
  NotifyClockWaiters();
}

namespace wm {
void QueueRawInput(const RawInput& in) {
  QueueItem item;
  item.raw = true;
  item.input = in;
  item.msg.time = in.time;
  item.msg.pt = in.pt;
  PushItem(std::move(item), false);
}

// Puts a message at the front of the queue (the characters TranslateMessage makes).
void PostFront(const MSG& m) {
  QueueItem item;
  item.msg = m;
  PushItem(std::move(item), true);
}
}  // namespace wm

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT removeFlags) {
  if (!msg) return FALSE;
  wm::EnsureDesktop();
  if (!Take(msg, hwnd, lo, hi, (removeFlags & PM_REMOVE) != 0)) return FALSE;
  if (removeFlags & PM_REMOVE) NoteTaken(*msg);
  return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  if (!msg) return -1;
  wm::EnsureDesktop();
  for (;;) {
    if (Take(msg, hwnd, lo, hi, true)) {
      NoteTaken(*msg);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    if (!WaitForInput()) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->time = GetTickCount();
      return FALSE;
    }
  }
}

BOOL WaitMessage() {
  if (HasPendingMessages()) return TRUE;
  return WaitForInput() ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == kBroadcast) {
    auto d = wm::Get(wm::S().desktop);
    // A copy of the list, since a window procedure may create or destroy top-level windows during
    // the loop.
    std::vector<HWND> tops = d ? d->children : std::vector<HWND>{};
    for (HWND h : tops) wm::Send(h, msg, wParam, lParam);
    return 0;
  }
  if (!wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return wm::Send(hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    TIMERPROC proc = TimerProcFromValue(msg->lParam);
    if (proc) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  if (!msg->hwnd) {
    wm::ThreadMessageHandler handler = nullptr;
    {
      std::lock_guard lock(Q().mutex);
      auto it = Q().threadHandlers.find(msg->message);
      if (it != Q().threadHandlers.end()) handler = it->second;
    }
    if (handler) handler(msg->wParam, msg->lParam);
    return 0;
  }
  // The window may have been destroyed after the message was taken.
  if (!wm::Get(msg->hwnd)) return 0;
  return wm::Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  std::lock_guard lock(Q().mutex);
  return Q().lastTime;
}

DWORD GetMessagePos() {
  std::lock_guard lock(Q().mutex);
  // Each coordinate keeps its low 16 bits, so a negative one must be read back as a signed word.
  return MAKELONG(static_cast<uint32_t>(Q().lastPt.x), static_cast<uint32_t>(Q().lastPt.y));
}

UINT RegisterWindowMessageA(const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names differing only in the case of ASCII letters share one id. Ids run up to 0xFFFF, after
  // which new names get 0.
  std::string key(name);
  for (auto& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  std::lock_guard lock(Q().mutex);
  auto it = Q().registered.find(key);
  if (it != Q().registered.end()) return it->second;
  if (Q().nextRegistered > 0xFFFF) return 0;
  UINT id = Q().nextRegistered++;
  Q().registered.emplace(key, id);
  return id;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  EnsureClockSource();
  int64_t period = std::max<int64_t>(static_cast<int64_t>(elapseMs) * 1000, kMinTimerMicros);
  int64_t now = ClockMicros();
  UINT result;
  {
    std::lock_guard lock(Q().mutex);
    Queue& q = Q();
    if (hwnd == 0) {
      // Thread timers get an id of their own unless an existing one is given.
      auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == 0 && t.id == id; });
      if (id == 0 || it == q.timers.end()) id = q.nextThreadTimerId++;
    }
    auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    Timer t;
    t.hwnd = hwnd;
    t.id = id;
    t.period = period;
    t.due = now + period;
    t.procValue = TimerProcValue(proc);
    // Setting an existing timer again replaces it whole: new period and procedure, counted from
    // now, with a pending tick dropped.
    if (it != q.timers.end()) {
      *it = t;
    } else {
      q.timers.push_back(t);
    }
    result = hwnd ? (id ? id : 1) : id;
  }
  NotifyClockWaiters();
  return result;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  std::lock_guard lock(Q().mutex);
  auto& timers = Q().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  // A pending tick goes too, since WM_TIMER is made from this entry and never stored in the queue.
  timers.erase(it);
  return TRUE;
}

namespace wm {
void SetThreadMessageHandler(UINT msg, ThreadMessageHandler handler) {
  std::lock_guard lock(Q().mutex);
  Q().threadHandlers[msg] = handler;
}

void KillTimersOf(HWND hwnd) {
  std::lock_guard lock(Q().mutex);
  auto& timers = Q().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
  auto& items = Q().items;
  // Raw input stays, as it has no window until it is routed. For window 0 only the timers go, not
  // the thread messages.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&](const QueueItem& i) { return !i.raw && i.msg.hwnd == hwnd && hwnd != 0; }),
              items.end());
}
}  // namespace wm

void SetMessageLoopHook(MessageLoopHook hook) { loopHook.store(hook); }

// Answers the previous handler, so a caller can put it back later.
IdleWaitHandler SetIdleWaitHandler(IdleWaitHandler handler) {
  std::lock_guard lock(Q().mutex);
  return std::exchange(Q().idle, std::move(handler));
}

IdleWaitHandler WaitForOtherThreadsHandler() {
  return [] {
    // Waits with no time limit for an item, a quit or a due timer. HasQueuedMessages releases the
    // mutex before the inner check locks it again.
    WaitUntilClock(INT64_MAX, [] { return HasQueuedMessages() || [] {
      int64_t now = ClockMicros();
      std::lock_guard lock(Q().mutex);
      for (auto& t : Q().timers) {
        if (t.pending || now >= t.due) return true;
      }
      return false;
    }(); });
    return true;
  };
}

bool HasQueuedMessages() {
  std::lock_guard lock(Q().mutex);
  return !Q().items.empty() || Q().quit;
}

bool WaitForPolledInput(HWND hwnd, UINT lo, UINT hi) {
  // Only a virtual clock with an idle handler needs a wait here; otherwise the polling loop just
  // goes on.
  if (!IsVirtualClock()) return true;
  IdleWaitHandler handler;
  {
    std::lock_guard lock(Q().mutex);
    handler = Q().idle;
  }
  if (!handler) return true;
  const PollFilter filter{hwnd, lo, hi};
  // The handler runs with the filter set, so HasPendingMessages counts only what this loop would
  // take. The old filter is kept for nested waits.
  const PollFilter* saved = std::exchange(pollFilter, &filter);
  const bool pending = HasPendingMessages();
  const bool more = pending || handler();
  pollFilter = saved;
  // A quit ends the loop as well: the program's loop takes it next.
  std::lock_guard lock(Q().mutex);
  return more && !Q().quit;
}

bool HasPendingMessages() {
  if (pollFilter) {
    MSG m{};
    // Looks without removing, but still routes raw input, because its message must be known to be
    // matched.
    return Take(&m, pollFilter->hwnd, pollFilter->lo, pollFilter->hi, false);
  }
  if (HasQueuedMessages()) return true;
  if (wm::FindWindowToPaint(0)) return true;
  int64_t now = ClockMicros();
  std::lock_guard lock(Q().mutex);
  for (auto& t : Q().timers) {
    if (t.pending || now >= t.due) return true;
  }
  return false;
}

int64_t NextTimerDue() {
  std::lock_guard lock(Q().mutex);
  int64_t best = INT64_MAX;
  // A pending timer counts as due now, since its own due time has already moved on to the next
  // period.
  for (auto& t : Q().timers) best = std::min(best, t.pending ? ClockMicros() : t.due);
  return best;
}

// The clock source, timer procedures and thread message handlers stay registered.
void ResetMessageQueueForTesting() {
  std::lock_guard lock(Q().mutex);
  Queue& q = Q();
  q.items.clear();
  q.quit = false;
  q.timers.clear();
  q.idle = nullptr;
  q.registered.clear();
  q.nextRegistered = 0xC000;
}

}  // namespace host
