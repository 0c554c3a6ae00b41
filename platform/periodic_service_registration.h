// Puts the periodic service's pass and reset (platform/periodic_service.h)
// into the change queue's hook (song/change_queue.h).  The program's
// start-up runs it first, and so does every test executable and benchmark
// before it runs.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterPeriodicService();

}  // namespace orvandel
