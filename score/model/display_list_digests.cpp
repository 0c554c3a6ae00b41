/*
 * Keeps a 64-bit hash per list handle and object offset in one static map, so that a run of event
 * bytes can be hashed again and compared with the value recorded for it.
 */
#include "score/model/display_list_digests.h"

#include <map>
#include <unordered_map>

#include "host/mem/address_space.h"

namespace orvandel {

namespace {

std::unordered_map<Handle, std::map<uint32_t, uint64_t>>& Digests() {
  static std::unordered_map<Handle, std::map<uint32_t, uint64_t>> digests;
  return digests;
}

}  // namespace

uint64_t DigestEventBytes(Ptr32 from, Ptr32 to) {
  uint64_t h = 1469598103934665603ull;
  // An empty or reversed range gives the starting value, so two empty stretches compare equal.
  if (from == 0 || to <= from) return h;
  const uint8_t* p = host::HostPtr(from);
  for (uint32_t i = 0; i < to - from; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

void RecordStretchDigest(Handle list, uint32_t objectOffset, uint64_t digest) { Digests()[list][objectOffset] = digest; }

bool StretchDigest(Handle list, uint32_t objectOffset, uint64_t* digest) {
  auto it = Digests().find(list);
  if (it == Digests().end()) return false;
  auto d = it->second.find(objectOffset);
  if (d == it->second.end()) return false;
  *digest = d->second;
  return true;
}

void ForgetDigestsBehind(Handle list, uint32_t objectOffset) {
  auto it = Digests().find(list);
  if (it == Digests().end()) return;
  // upper_bound spares the entry at objectOffset itself: with digests at 10, 20 and 30, forgetting
  // behind 20 leaves 10 and 20.
  it->second.erase(it->second.upper_bound(objectOffset), it->second.end());
}

void ForgetDisplayListDigests(Handle list) { Digests().erase(list); }

}  // namespace orvandel
