// The interface lock count: non-zero while an alert is shown or while the
// platform holds the interface; `uperiodic` and the idle hook do nothing
// then.
//
// The alert dialog raises the count while it is up (the scope below).
#pragma once

namespace orvandel {

int& UiLockCount();

class UiLockScope {
 public:
  UiLockScope() { ++UiLockCount(); }
  ~UiLockScope() { --UiLockCount(); }
  UiLockScope(const UiLockScope&) = delete;
  UiLockScope& operator=(const UiLockScope&) = delete;
};

}  // namespace orvandel
