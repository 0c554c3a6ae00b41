/*
 * Stores two function pointers, through which the change queue reaches the pass without naming it.
 */
#include "platform/periodic_service_registration.h"

#include "platform/periodic_service.h"
#include "song/change_queue.h"

namespace orvandel {

void RegisterPeriodicService() {
  PeriodicServiceHook().pass = PeriodicServicePass;
  PeriodicServiceHook().reset = ResetPeriodicService;
}

}  // namespace orvandel
