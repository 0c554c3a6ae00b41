#include "host/mem/address_space.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace host {
namespace {

constexpr uint64_t kReservedBytes = uint64_t{1} << 32;
constexpr uint32_t kAlign = 16;
constexpr uint32_t kPage = 4096;
// Free runs at least this long are candidates for giving their pages back
// to the system.  Up to kRetainedBound bytes of such pages stay resident, so
// that a song closed and opened again (or an import's block freed and taken
// anew) finds its pages mapped instead of faulting every one of them in and
// having the kernel zero it; beyond the bound a newly freed run's pages go
// back at once.
constexpr uint32_t kReleaseThreshold = 64 * 1024;
constexpr uint64_t kRetainedBound = 256ull * 1024 * 1024;

uint32_t RoundUp(uint32_t size) {
  if (size == 0) return kAlign;
  return (size + kAlign - 1) & ~(kAlign - 1);
}

class Space {
 public:
  Space() {
    // Every 32-bit address is reserved, so that `FieldPtr` of any value lies
    // inside the reservation; only the space itself becomes accessible.
    void* p = mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      std::fprintf(stderr, "orvandel: cannot reserve the 2 GiB address space\n");
      std::abort();
    }
    base_ = static_cast<uint8_t*>(p);
    // The first 64 KiB stay inaccessible so that small numbers never name memory.
    if (mprotect(base_ + kSpaceStart, kSpaceEnd - kSpaceStart, PROT_READ | PROT_WRITE) != 0) {
      std::fprintf(stderr, "orvandel: cannot map the address space\n");
      std::abort();
    }
    AddFree(kSpaceStart, kSpaceEnd - kSpaceStart);
    detail::spaceBase = base_;
  }

  uint8_t* base() const { return base_; }

  Addr32 Alloc(uint32_t size, bool zero) {
    if (size > kSpaceEnd - kSpaceStart) return 0;
    uint32_t need = RoundUp(size);
    std::lock_guard lock(mutex_);
    auto it = bySize_.lower_bound({need, 0});
    if (it == bySize_.end()) return 0;
    auto [len, start] = *it;
    RemoveFree(start, len);
    if (len > need) AddFree(start + need, len - need);
    Unretain(start, need);
    used_.emplace(start, size);
    if (zero) std::memset(base_ + start, 0, size);
    return start;
  }

  bool ResizeInPlace(Addr32 block, uint32_t size) {
    if (size > kSpaceEnd - kSpaceStart) return false;
    std::lock_guard lock(mutex_);
    return ResizeInPlaceLocked(block, size);
  }

  Addr32 Realloc(Addr32 block, uint32_t size) {
    {
      std::lock_guard lock(mutex_);
      if (!used_.contains(block)) return 0;
      if (ResizeInPlaceLocked(block, size)) return block;
    }
    uint32_t old = BlockSize(block);
    Addr32 moved = Alloc(size, false);
    if (!moved) return 0;
    std::memcpy(base_ + moved, base_ + block, old < size ? old : size);
    Free(block);
    return moved;
  }

  void Free(Addr32 block) {
    std::lock_guard lock(mutex_);
    auto it = used_.find(block);
    if (it == used_.end()) return;
    uint32_t len = RoundUp(it->second);
    used_.erase(it);
    AddFreeCoalesced(block, len);
  }

  uint32_t BlockSize(Addr32 block) {
    std::lock_guard lock(mutex_);
    auto it = used_.find(block);
    return it == used_.end() ? 0 : it->second;
  }

  bool IsBlock(Addr32 block) {
    std::lock_guard lock(mutex_);
    return used_.contains(block);
  }

  SpaceStatus Status() {
    std::lock_guard lock(mutex_);
    SpaceStatus s{};
    s.totalBytes = limitEnd_ - kSpaceStart;
    uint64_t free = 0;
    for (auto& [start, len] : free_) free += len;
    s.freeBytes = static_cast<uint32_t>(free);
    s.largestFree = bySize_.empty() ? 0 : bySize_.rbegin()->first;
    s.blockCount = static_cast<uint32_t>(used_.size());
    return s;
  }

  void SetRetainedBound(uint64_t bytes) {
    std::lock_guard lock(mutex_);
    retainedBound_ = bytes ? bytes : kRetainedBound;
  }

  void SetLimit(uint32_t usableBytes) {
    std::lock_guard lock(mutex_);
    for (auto& [start, len] : carved_) AddFreeCoalesced(start, len);
    carved_.clear();
    limitEnd_ = kSpaceEnd;
    if (usableBytes == 0 || usableBytes >= kSpaceEnd - kSpaceStart) return;
    limitEnd_ = kSpaceStart + (usableBytes & ~(kAlign - 1));
    // Take every free byte at or beyond the new end out of the free lists.
    std::vector<std::pair<Addr32, uint32_t>> beyond;
    for (auto& [start, len] : free_) {
      uint64_t end = static_cast<uint64_t>(start) + len;
      if (end <= limitEnd_) continue;
      Addr32 from = start < limitEnd_ ? limitEnd_ : start;
      beyond.emplace_back(from, static_cast<uint32_t>(end - from));
    }
    for (auto& [from, len] : beyond) {
      auto it = free_.upper_bound(from);
      --it;
      Addr32 start = it->first;
      uint32_t whole = it->second;
      RemoveFree(start, whole);
      if (start < from) AddFree(start, from - start);
      carved_.emplace_back(from, len);
    }
  }

 private:
  bool ResizeInPlaceLocked(Addr32 block, uint32_t size) {
    auto it = used_.find(block);
    if (it == used_.end()) return false;
    uint32_t have = RoundUp(it->second);
    uint32_t need = RoundUp(size);
    if (need > have) {
      auto next = free_.find(block + have);
      if (next == free_.end() || next->second < need - have) return false;
      uint32_t len = next->second;
      RemoveFree(block + have, len);
      if (len > need - have) AddFree(block + need, len - (need - have));
      Unretain(block + have, need - have);
    } else if (need < have) {
      AddFreeCoalesced(block + need, have - need);
    }
    it->second = size;
    return true;
  }

  void AddFree(Addr32 start, uint32_t len) {
    free_.emplace(start, len);
    bySize_.emplace(len, start);
  }

  void RemoveFree(Addr32 start, uint32_t len) {
    free_.erase(start);
    bySize_.erase({len, start});
  }

  void AddFreeCoalesced(Addr32 start, uint32_t len) {
    const uint64_t freedStart = start, freedEnd = static_cast<uint64_t>(start) + len;
    auto next = free_.find(start + len);
    if (next != free_.end()) {
      uint32_t nlen = next->second;
      RemoveFree(next->first, nlen);
      len += nlen;
    }
    auto after = free_.lower_bound(start);
    if (after != free_.begin()) {
      auto prev = std::prev(after);
      if (prev->first + prev->second == start) {
        Addr32 pstart = prev->first;
        uint32_t plen = prev->second;
        RemoveFree(pstart, plen);
        start = pstart;
        len += plen;
      }
    }
    AddFree(start, len);
    if (len >= kReleaseThreshold) {
      // The whole pages of the run that the freed range touches: the rest
      // of the run was free before and has been dealt with already.
      uint64_t first = std::max<uint64_t>((start + kPage - 1) & ~(kPage - 1), freedStart & ~uint64_t{kPage - 1});
      uint64_t last = std::min<uint64_t>((static_cast<uint64_t>(start) + len) & ~uint64_t{kPage - 1},
                                         (freedEnd + kPage - 1) & ~uint64_t{kPage - 1});
      if (last > first) Retain(static_cast<Addr32>(first), static_cast<uint32_t>(last - first));
    }
  }

  // Marks the whole pages [start, start + len) of a free run, just freed,
  // as resident free pages (joined with the marked pages they meet); over
  // the bound they go back to the system instead.
  void Retain(Addr32 start, uint32_t len) {
    if (retainedBytes_ + len > retainedBound_) {
      madvise(base_ + start, len, MADV_DONTNEED);
      return;
    }
    uint64_t end = static_cast<uint64_t>(start) + len;
    auto it = retained_.lower_bound(start);
    if (it != retained_.begin() && static_cast<uint64_t>(std::prev(it)->first) + std::prev(it)->second >= start) --it;
    while (it != retained_.end() && it->first <= end) {
      uint64_t itEnd = static_cast<uint64_t>(it->first) + it->second;
      if (it->first < start) start = it->first;
      if (itEnd > end) end = itEnd;
      retainedBytes_ -= it->second;
      it = retained_.erase(it);
    }
    len = static_cast<uint32_t>(end - start);
    retained_.emplace(start, len);
    retainedBytes_ += len;
  }

  // Takes [start, start + len), which is about to be used, out of the
  // resident free pages, so that the count holds only free pages.
  void Unretain(Addr32 start, uint32_t len) {
    if (retained_.empty() || len == 0) return;
    uint64_t end = static_cast<uint64_t>(start) + len;
    auto it = retained_.lower_bound(start);
    if (it != retained_.begin()) --it;
    while (it != retained_.end() && it->first < end) {
      Addr32 rStart = it->first;
      uint64_t rEnd = static_cast<uint64_t>(rStart) + it->second;
      if (rEnd <= start) {
        ++it;
        continue;
      }
      retainedBytes_ -= it->second;
      it = retained_.erase(it);
      // Keep the whole pages on either side of the used range.
      uint64_t headEnd = start & ~static_cast<uint64_t>(kPage - 1);
      if (headEnd > rStart) {
        retained_.emplace(rStart, static_cast<uint32_t>(headEnd - rStart));
        retainedBytes_ += headEnd - rStart;
      }
      uint64_t tailStart = (end + kPage - 1) & ~static_cast<uint64_t>(kPage - 1);
      if (rEnd > tailStart) {
        it = retained_.emplace(static_cast<Addr32>(tailStart), static_cast<uint32_t>(rEnd - tailStart)).first;
        retainedBytes_ += rEnd - tailStart;
        ++it;
      }
    }
  }

  uint8_t* base_ = nullptr;
  std::mutex mutex_;
  std::map<Addr32, uint32_t> used_;                  // block start -> size asked for
  std::map<Addr32, uint32_t> free_;                  // run start -> length
  std::set<std::pair<uint32_t, Addr32>> bySize_;     // (length, start) for best fit
  std::vector<std::pair<Addr32, uint32_t>> carved_;  // free runs hidden by a test limit
  std::map<Addr32, uint32_t> retained_;              // resident whole free pages: start -> length
  uint64_t retainedBytes_ = 0;
  uint64_t retainedBound_ = kRetainedBound;
  Addr32 limitEnd_ = kSpaceEnd;
};

Space& TheSpace() {
  static Space space;
  return space;
}

}  // namespace

namespace detail {
uint8_t* spaceBase = nullptr;
uint8_t* NoHostPtr() { return nullptr; }
}  // namespace detail

namespace {
// Reserves the space before every other static initialiser of the program
// runs, so that `spaceBase` is set before anything can translate an address.
struct SpaceReservation {
  SpaceReservation() { TheSpace(); }
};
[[gnu::init_priority(101)]] SpaceReservation reservation;
}  // namespace

bool InSpace(Addr32 addr, uint32_t length) {
  return addr >= kSpaceStart && addr < kSpaceEnd && length <= kSpaceEnd - addr;
}

Addr32 SpaceAlloc(uint32_t size, bool zeroFill) { return TheSpace().Alloc(size, zeroFill); }
bool SpaceResizeInPlace(Addr32 block, uint32_t size) { return TheSpace().ResizeInPlace(block, size); }
Addr32 SpaceRealloc(Addr32 block, uint32_t size) { return TheSpace().Realloc(block, size); }
void SpaceFree(Addr32 block) { TheSpace().Free(block); }
uint32_t SpaceBlockSize(Addr32 block) { return TheSpace().BlockSize(block); }
bool SpaceIsBlock(Addr32 block) { return TheSpace().IsBlock(block); }
SpaceStatus GetSpaceStatus() { return TheSpace().Status(); }
void SetSpaceLimitForTesting(uint32_t usableBytes) { TheSpace().SetLimit(usableBytes); }
void SetRetainedBoundForTesting(uint64_t bytes) { TheSpace().SetRetainedBound(bytes); }

}  // namespace host
