// Issues the 32-bit handle values of host objects (files, events, windows,
// device contexts, GDI objects, menus, registry keys...).
//
// A handle value is 0x80000000 | kind << 24 | serial, so it never collides
// with an Addr32 (below 0x80000000), a small id (below 0x10000) or a TextID
// (0xFF......).  Serials count up per kind and wrap, skipping values still in
// use, so a stale handle is unlikely to name a newer object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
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
};

inline constexpr uint32_t kHandleSerialMask = 0x00FFFFFFu;

inline constexpr bool IsHandleOfKind(uint32_t value, HandleKind kind) {
  return (value >> 24) == (0x80u | static_cast<uint32_t>(kind));
}

// A table of live objects of one kind.  Lookups hand out shared ownership so
// an object used on one thread stays alive while another thread closes it.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {}

  uint32_t Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    for (uint32_t tries = 0; tries <= kHandleSerialMask; ++tries) {
      next_ = (next_ + 1) & kHandleSerialMask;
      if (next_ == 0) next_ = 1;
      uint32_t value = Prefix() | next_;
      if (!objects_.contains(value)) {
        objects_.emplace(value, std::move(object));
        return value;
      }
    }
    return 0;
  }

  std::shared_ptr<T> Get(uint32_t value) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(value);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Removes the object and answers it (null when the handle was not live).
  std::shared_ptr<T> Remove(uint32_t value) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(value);
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  bool Contains(uint32_t value) const {
    std::lock_guard lock(mutex_);
    return objects_.contains(value);
  }

  std::vector<uint32_t> Handles() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> out;
    out.reserve(objects_.size());
    for (const auto& entry : objects_) out.push_back(entry.first);
    return out;
  }

  void Clear() {
    std::unordered_map<uint32_t, std::shared_ptr<T>> old;
    {
      std::lock_guard lock(mutex_);
      old.swap(objects_);
    }
  }

  HandleKind kind() const { return kind_; }

 private:
  uint32_t Prefix() const { return (0x80u | static_cast<uint32_t>(kind_)) << 24; }

  HandleKind kind_;
  mutable std::mutex mutex_;
  uint32_t next_ = 0;
  std::unordered_map<uint32_t, std::shared_ptr<T>> objects_;
};

}  // namespace host
