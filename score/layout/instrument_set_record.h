// The records of the song's InstrumentSetList and the instrument lists of
// the staff-list build, read and written only through these views.
#pragma once

#include <cstdint>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

// A record of the InstrumentSetList: its size, its name (24 characters at
// most) and its count of entries.
class InstrumentSetRef {
 public:
  explicit InstrumentSetRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  uint16_t Size() const { return host::Load16(a_, kSize); }
  void SetSize(uint16_t v) const { host::Store16(a_, kSize, v); }
  std::string Name() const {
    std::string name;
    for (uint32_t i = 0; i + 1 < kNameBytes; ++i) {
      const char ch = static_cast<char>(host::Load8(a_, kName + i));
      if (!ch) break;
      name.push_back(ch);
    }
    return name;
  }
  uint8_t Count() const { return host::Load8(a_, kCount); }
  static constexpr uint32_t kHeaderBytes = 52;

 private:
  static constexpr uint32_t kSize = 0;    // u16
  static constexpr uint32_t kName = 14;   // 24 characters, zero-terminated
  static constexpr uint32_t kCount = 38;  // byte
  static constexpr uint32_t kNameBytes = 24;
  host::Addr32 a_;
};

// A list of 16-bit object numbers ended by -1 (CollectInstruments).
class InstrumentListRef {
 public:
  InstrumentListRef(host::Addr32 a, uint32_t bytes) : a_(a), entries_(static_cast<int>(bytes / 2)) {}
  int Capacity() const { return entries_; }
  int16_t Entry(int i) const { return host::LoadS16(a_, static_cast<uint32_t>(2 * i)); }
  void SetEntry(int i, int16_t v) const { host::Store16(a_, static_cast<uint32_t>(2 * i), static_cast<uint16_t>(v)); }
  // The entries before the -1 (all of them without one).
  int Count() const {
    for (int i = 0; i < entries_; ++i)
      if (Entry(i) == -1) return i;
    return entries_;
  }

 private:
  host::Addr32 a_;
  int entries_;
};

}  // namespace orvandel
