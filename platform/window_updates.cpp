#include "platform/window_updates.h"

#include "forms/change_queue.h"

namespace orvandel {
namespace {
UpdatePassObserver observer = nullptr;
bool fullRedraw = false;
}  // namespace

UpdatePassObserver SetUpdatePassObserver(UpdatePassObserver o) {
  UpdatePassObserver old = observer;
  observer = o;
  return old;
}

void InvalidateAllWindows() { fullRedraw = true; }

void UpdateAllWindows() {
  bool full = fullRedraw;
  fullRedraw = false;
  if (observer) observer(DispatchBuffer(), full);
}

}  // namespace orvandel
