// Issues the 32-bit handle values of host objects (files, events, windows,
// device contexts, GDI objects, menus, registry keys...) and of the
// program's own objects (host/object_table.h).
//
// A handle value is 0x80000000 | kind << 24 | serial, so it never collides
// with an Addr32 (below 0x80000000), a small id (below 0x10000) or a TextID
// (0xFF......).  The 24-bit serial is the object's slot in its table (low
// kHandleSlotBits bits) and the slot's generation (the bits above, never 0).
// A slot is given out again only once kHandleSlotReuseAfter slots are free,
// oldest-freed first, and every reuse steps its generation, so a stale
// handle names a newer object only after the same slot has been reused
// through every generation.
//
// Threads.  Lookups (Get, Use, Contains) are wait-free: they never lock,
// never allocate and finish in a fixed number of steps, so the engine's
// real-time threads (the multimedia timer, MIDI input and output callbacks,
// streaming threads) may make them.  Changes (Add, Remove, Clear) and
// Handles take the table's writer mutex and may allocate: any thread but a
// real-time one may make them.  A Remove waits until lookups of the same
// slot that are under way have finished (a few instructions, or the body of
// a Use), never for a lock a reader holds.
//
// Engine threads call: Get, Use, Contains.
// Engine threads never call: Add, Remove, Clear, Handles.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace host {

enum class HandleKind : uint8_t {
  File = 1,
  Event = 2,
  Thread = 3,
  Mutex = 4,
  GlobalMemory = 5,
  RegistryKey = 6,
  Resource = 7,
  FindFile = 8,
  // Kinds 0x10 and above belong to the window and drawing layers.
  Window = 0x10,
  Menu = 0x11,
  DeviceContext = 0x12,
  GdiObject = 0x13,
  Cursor = 0x14,
  Icon = 0x15,
  Monitor = 0x16,
  Timer = 0x17,
  Dde = 0x18,
  MidiIn = 0x20,
  MidiOut = 0x21,
  Audio = 0x22,
  Video = 0x23,
  // The program's own objects kept in 32-bit fields (host/object_table.h).
  Object = 0x30,
};

inline constexpr uint32_t kHandleSerialMask = 0x00FFFFFFu;
// Slots per table: the most objects of one kind alive at once.
inline constexpr uint32_t kHandleSlotBits = 18;
inline constexpr uint32_t kHandleSlotCount = 1u << kHandleSlotBits;
inline constexpr uint32_t kHandleSlotMask = kHandleSlotCount - 1;
inline constexpr uint32_t kHandleGenerationCount = (kHandleSerialMask >> kHandleSlotBits) + 1;
// Freed slots are reused only while at least this many are free (until the
// table is full), so that handles stay distinct for a long time.
inline constexpr uint32_t kHandleSlotReuseAfter = 4096;

inline constexpr bool IsHandleOfKind(uint32_t value, HandleKind kind) {
  return (value >> 24) == (0x80u | static_cast<uint32_t>(kind));
}
inline constexpr uint32_t HandleSlot(uint32_t value) { return value & kHandleSlotMask; }
inline constexpr uint32_t HandleGeneration(uint32_t value) { return (value & kHandleSerialMask) >> kHandleSlotBits; }

// A table of live objects of one kind.  Lookups hand out shared ownership so
// an object used on one thread stays alive while another thread closes it;
// when a lookup's copy is the last owner, the object is destroyed on the
// thread that drops it (a real-time thread that must not free memory uses
// Use instead, which holds no ownership).
template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {
    for (auto& chunk : chunks_) chunk.store(nullptr, std::memory_order_relaxed);
  }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable() {
    for (auto& chunk : chunks_) delete chunk.load(std::memory_order_relaxed);
  }

  // Enters the object and answers its handle (0 when the table is full or
  // memory is short).  Writer call.
  uint32_t Add(std::shared_ptr<T> object) {
    std::lock_guard lock(writer_);
    uint32_t index = 0;
    if (!TakeSlot(&index)) return 0;
    Slot& slot = SlotAt(index);
    slot.generation = slot.generation + 1 >= kHandleGenerationCount ? 1 : slot.generation + 1;
    slot.object = std::move(object);
    slot.order = ++added_;
    uint32_t value = Prefix() | slot.generation << kHandleSlotBits | index;
    slot.value.store(value, std::memory_order_seq_cst);
    return value;
  }

  // The object, or null for a handle that is not live in this table.
  // Wait-free.
  std::shared_ptr<T> Get(uint32_t value) const {
    std::shared_ptr<T> out;
    Use(value, [&](const std::shared_ptr<T>& object) { out = object; });
    return out;
  }

  // Calls f(const std::shared_ptr<T>&) with the live object and answers
  // true; false (f not called) for a handle that is not live.  A Remove of
  // the handle waits until f returns, so f must be short and must not add
  // to or remove from this table.  Wait-free apart from f.
  template <class F>
  bool Use(uint32_t value, F&& f) const {
    const Slot* slot = Find(value);
    if (!slot) return false;
    // The reader count goes up before the value is checked and Remove clears
    // the value before it reads the count (both sequentially consistent), so
    // either this reader sees the slot emptied or Remove sees the reader.
    slot->readers.fetch_add(1, std::memory_order_seq_cst);
    bool live = slot->value.load(std::memory_order_seq_cst) == value;
    if (live) f(slot->object);
    slot->readers.fetch_sub(1, std::memory_order_release);
    return live;
  }

  // Wait-free.
  bool Contains(uint32_t value) const {
    const Slot* slot = Find(value);
    return slot && slot->value.load(std::memory_order_acquire) == value;
  }

  // Removes the object and answers it (null when the handle was not live).
  // Writer call.
  std::shared_ptr<T> Remove(uint32_t value) {
    return RemoveIf(value, [](const std::shared_ptr<T>&) { return true; });
  }

  // Removes the object when `remove(object)` answers true and answers it;
  // null when the handle was not live or `remove` kept it.  Writer call;
  // `remove` runs under the writer mutex.
  template <class Pred>
  std::shared_ptr<T> RemoveIf(uint32_t value, Pred&& remove) {
    std::lock_guard lock(writer_);
    Slot* slot = const_cast<Slot*>(Find(value));
    if (!slot || slot->value.load(std::memory_order_relaxed) != value) return nullptr;
    if (!remove(slot->object)) return nullptr;
    return Empty(*slot, HandleSlot(value));
  }

  // The live handles, in the order they were added.  Writer call.
  std::vector<uint32_t> Handles() const {
    std::vector<std::pair<uint64_t, uint32_t>> live;
    {
      std::lock_guard lock(writer_);
      for (uint32_t i = 0; i < used_; ++i) {
        const Slot& slot = SlotAt(i);
        uint32_t value = slot.value.load(std::memory_order_relaxed);
        if (value) live.emplace_back(slot.order, value);
      }
    }
    std::sort(live.begin(), live.end());
    std::vector<uint32_t> out;
    out.reserve(live.size());
    for (const auto& entry : live) out.push_back(entry.second);
    return out;
  }

  // Removes every object; they are released after the writer mutex is
  // given back.  Writer call.
  void Clear() {
    std::vector<std::shared_ptr<T>> old;
    {
      std::lock_guard lock(writer_);
      for (uint32_t i = 0; i < used_; ++i) {
        Slot& slot = SlotAt(i);
        if (slot.value.load(std::memory_order_relaxed)) old.push_back(Empty(slot, i));
      }
    }
  }

  HandleKind kind() const { return kind_; }

 private:
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunkSlots = 1u << kChunkBits;
  static constexpr uint32_t kChunkCount = kHandleSlotCount / kChunkSlots;

  struct Slot {
    std::atomic<uint32_t> value{0};            // the live handle, 0 when free
    mutable std::atomic<uint32_t> readers{0};  // lookups under way
    std::shared_ptr<T> object;  // written by writers only while no reader can match
    uint32_t generation = 0;    // writer-only
    uint64_t order = 0;         // writer-only: when the object was added
  };
  struct Chunk {
    Slot slots[kChunkSlots];
  };

  uint32_t Prefix() const { return (0x80u | static_cast<uint32_t>(kind_)) << 24; }

  // The slot a handle of this table names (null when its chunk was never
  // made); the caller still compares the value.
  const Slot* Find(uint32_t value) const {
    if (!IsHandleOfKind(value, kind_)) return nullptr;
    uint32_t index = HandleSlot(value);
    const Chunk* chunk = chunks_[index >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk->slots[index & (kChunkSlots - 1)] : nullptr;
  }

  // Writer-only access to a slot known to exist.
  Slot& SlotAt(uint32_t index) const {
    return chunks_[index >> kChunkBits].load(std::memory_order_relaxed)->slots[index & (kChunkSlots - 1)];
  }

  bool TakeSlot(uint32_t* index) {
    if (free_.size() >= kHandleSlotReuseAfter || (used_ == kHandleSlotCount && !free_.empty())) {
      *index = free_.front();
      free_.pop_front();
      return true;
    }
    if (used_ == kHandleSlotCount) return false;
    std::atomic<Chunk*>& chunk = chunks_[used_ >> kChunkBits];
    if (!chunk.load(std::memory_order_relaxed)) {
      Chunk* made = new (std::nothrow) Chunk();
      if (!made) return false;
      chunk.store(made, std::memory_order_release);
    }
    *index = used_++;
    return true;
  }

  std::shared_ptr<T> Empty(Slot& slot, uint32_t index) {
    slot.value.store(0, std::memory_order_seq_cst);
    while (slot.readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    std::shared_ptr<T> object = std::move(slot.object);
    slot.object.reset();
    free_.push_back(index);
    return object;
  }

  HandleKind kind_;
  mutable std::mutex writer_;
  mutable std::atomic<Chunk*> chunks_[kChunkCount];
  uint32_t used_ = 0;           // slots given out at least once
  std::deque<uint32_t> free_;   // freed slots, oldest first
  uint64_t added_ = 0;
};

}  // namespace host
