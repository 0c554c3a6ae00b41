#include "score/model/score_copies.h"

namespace orvandel {

// Entry point: score caches and styles come with the score editor.
void ClearStyleCachesOfCopy(host::Addr32, host::Addr32, host::Addr32) {}

}  // namespace orvandel
