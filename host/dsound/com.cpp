/*
 * Keeps one process-wide count of outstanding initialisations in an atomic, whichever thread
 * calls.
 */
#include "host/dsound/com.h"

#include <atomic>

namespace host {
namespace {
std::atomic<int> hostComInitCount{0};
}  // namespace

HRESULT CoInitialize(void* reserved) {
  (void)reserved;
  return hostComInitCount.fetch_add(1, std::memory_order_acq_rel) == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  int n = hostComInitCount.load(std::memory_order_acquire);
  // A failed exchange reloads n and the zero test runs again, so a surplus call leaves the count
  // at zero.
  while (n > 0 && !hostComInitCount.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) {
  }
}

int ComInitCount() { return hostComInitCount.load(std::memory_order_acquire); }

}  // namespace host
