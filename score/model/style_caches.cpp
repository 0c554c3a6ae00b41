#include "score/model/style_caches.h"

namespace orvandel {

// Entry point: no display lists exist yet.
void FreeStyleCaches(int32_t) {}

}  // namespace orvandel
