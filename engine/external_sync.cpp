#include "engine/external_sync.h"

namespace orvandel {

void RestoreSyncAfterStop() {}

}  // namespace orvandel
