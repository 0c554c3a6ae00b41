// Shared by the change queue and change notice tests: a clean queue, a
// virtual clock, and a record of what each update pass and idle poll saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sequencer_idle_poll.h"
#include "forms/field_clicks.h"
#include "host/kernel/clock.h"
#include "platform/alerts.h"
#include "platform/ui_lock.h"
#include "platform/window_updates.h"
#include "song/change_notices.h"
#include "song/change_queue.h"

namespace orvandel::testing {

// A notice record copied out of a buffer.
struct Rec {
  NoticeCode code = 0;
  uint16_t size = 0;
  int16_t smallValue = 0;
  uint32_t window = 0;
  uint32_t song = 0;
  int32_t value = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};

inline std::vector<Rec> Records(uint8_t* buffer) {
  std::vector<Rec> out;
  ForEachNotice(buffer, [&](NoticeRef n) {
    out.push_back(Rec{n.code(), n.size(), n.smallValue(), n.window(), n.song(), n.value(), n.first(), n.second()});
  });
  return out;
}

inline std::vector<NoticeCode> Codes(const std::vector<Rec>& records) {
  std::vector<NoticeCode> codes;
  for (const Rec& r : records) codes.push_back(r.code);
  return codes;
}

struct PassLog {
  struct Pass {
    std::vector<Rec> records;
    bool fullRedraw = false;
  };
  static std::vector<Pass>& Passes() {
    static std::vector<Pass> passes;
    return passes;
  }
  static int& Polls() {
    static int polls = 0;
    return polls;
  }
  static std::vector<std::string>& Alerts() {
    static std::vector<std::string> alerts;
    return alerts;
  }
  // Runs inside the update pass when set (a change routine of a window).
  static void (*&DuringPass())() {
    static void (*hook)() = nullptr;
    return hook;
  }
  static void ObservePass(uint8_t* buffer, bool fullRedraw) {
    Passes().push_back(Pass{Records(buffer), fullRedraw});
    if (DuringPass()) DuringPass()();
  }
  static void ObservePoll() { ++Polls(); }
  static int ObserveAlert(int defaultButton, const std::string& text) {
    Alerts().push_back(text);
    return defaultButton;
  }
};

// Puts the queue, the notices and the flags they read into the start state.
inline void ResetNoticeWorld() {
  ResetChangeQueue();
  ResetChangeNotices();
  ValueDragFlag() = false;
  FieldClickActive() = false;
  UiLockCount() = 0;
  PassLog::Passes().clear();
  PassLog::Polls() = 0;
  PassLog::Alerts().clear();
  PassLog::DuringPass() = nullptr;
}

// Installs the observers on a virtual clock; removes them when it ends.
class NoticeWorld {
 public:
  NoticeWorld() {
    host::UseVirtualClock();
    ResetNoticeWorld();
    SetUpdatePassObserver(&PassLog::ObservePass);
    SetIdlePollObserver(&PassLog::ObservePoll);
  }
  ~NoticeWorld() {
    SetUpdatePassObserver(nullptr);
    SetIdlePollObserver(nullptr);
    ResetNoticeWorld();
    host::UseRealClock();
  }
  NoticeWorld(const NoticeWorld&) = delete;
  NoticeWorld& operator=(const NoticeWorld&) = delete;
};

}  // namespace orvandel::testing
