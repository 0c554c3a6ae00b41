// The preferences record: the 12524-byte image that the preferences file
// holds byte for byte (little-endian).
//
// The record is held by the program for the whole run, zeroed at start.
// Its named fields are read and written through the accessors below; the
// 6-byte key assignments and the 6-byte screen colour entries through their
// views (KeyAssignmentRef, ColourEntryRef), so their layout lives here only.
// Loading, upgrading and writing the file are in platform/preferences_file.h,
// the colour table's defaults and users in platform/colour_table.h.
// User-interface thread; the engine reads its option bytes (342, 351, 11080)
// without locking, and they change only through the user interface.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

inline constexpr uint32_t kPreferencesSize = 12524;

// Field offsets.
inline constexpr uint32_t kPrefFormat = 324;          // byte: 0 no file read, current kPrefCurrentFormat
inline constexpr uint32_t kPrefOptions325 = 325;      // option bits (0x01 SMF export, 0x10 no catch on locate)
inline constexpr uint32_t kPrefFresh326 = 326;        // byte, 1 in a fresh image
inline constexpr uint32_t kPrefFresh328 = 328;        // u16, 1 in a fresh image
inline constexpr uint32_t kPrefFresh332 = 332;        // u16, 1 in a fresh image
inline constexpr uint32_t kPrefOptions337 = 337;      // option bits (0x10 lower groups first, 0x40, 0x80)
inline constexpr uint32_t kPrefFresh338 = 338;        // byte, 1 in a fresh image
inline constexpr uint32_t kPrefOptions339 = 339;      // option bits (0x01 undo unasked, 0x10 no catch on play)
inline constexpr uint32_t kPrefOptions340 = 340;      // option bits of the editors and forms
inline constexpr uint32_t kPrefEngineOptions = 342;   // engine option bits (0x80 clock-following timer model)
inline constexpr uint32_t kPrefOption348 = 348;
inline constexpr uint32_t kPrefOption349 = 349;
inline constexpr uint32_t kPrefOption352 = 352;
inline constexpr uint32_t kPrefOption353 = 353;
inline constexpr uint32_t kPrefOption388 = 388;       // u16
inline constexpr uint32_t kPrefKeySlot0 = 438;        // 6 bytes: slot 0, read only by the upgrade
inline constexpr uint32_t kPrefGeneralAreaStart = 6438;  // start of the area a general reset clears
inline constexpr uint32_t kPrefColourTable = 7454;    // 128 x 6 bytes
inline constexpr uint32_t kPrefOption8740 = 8740;
inline constexpr uint32_t kPrefInterfaceLook = 8849;
inline constexpr uint32_t kPrefLanguage = 8848;  // signed byte: 1 default, 2-9 a language number

inline constexpr uint8_t kPrefCurrentFormat = 13;
inline constexpr uint8_t kPrefOptionNoCatchOnLocate = 0x10;  // in byte 325
inline constexpr uint8_t kPrefOptionNoCatchOnPlay = 0x10;    // in byte 339
inline constexpr uint8_t kPrefOptionUndoUnasked = 0x01;      // in byte 339
inline constexpr uint8_t kPrefOptionExportNoSingleLaunch = 0x01;  // in byte 325
inline constexpr uint8_t kPrefOptionNoLastEditName = 0x40;   // in byte 337
inline constexpr uint8_t kPrefOptionNarrowPositionLine = 0x01;  // in byte 340

// Key assignments: one per command id 0-999 (0 belongs to no command).
inline constexpr int kKeyAssignmentCount = 1000;
inline constexpr uint32_t kKeyAssignmentSize = 6;
// Screen colours.
inline constexpr int kColourEntryCount = 128;
inline constexpr uint32_t kColourEntrySize = 6;

// The whole record.
std::span<uint8_t, kPreferencesSize> PreferencesRecord();

// One byte or 16-bit word of the record; reads outside it answer 0, writes
// outside it are ignored.
uint8_t PrefByte(uint32_t offset);
int8_t PrefSignedByte(uint32_t offset);
void SetPrefByte(uint32_t offset, uint8_t value);
uint16_t PrefWord(uint32_t offset);
void SetPrefWord(uint32_t offset, uint16_t value);

// Zeroes the whole record (the state at start).
void ClearPreferencesRecord();

// The preferences-changed flag: WritePreferences writes only when it is set.
void SetPreferencesChanged();
bool PreferencesChanged();
void ClearPreferencesChanged();

// ---- key assignments ---------------------------------------------------------------
// Modifier bits of an assignment (byte 1) and of the current modifiers.
inline constexpr uint8_t kKeyModShift = 0x04;
inline constexpr uint8_t kKeyModCtrl = 0x08;
inline constexpr uint8_t kKeyModAlt = 0x10;
inline constexpr uint8_t kKeyModRightButton = 0x20;
inline constexpr uint8_t kKeyModAny = 0x40;
// Flag bits (byte 5).
inline constexpr uint8_t kKeyFlagVirtual = 0x01;  // byte 0 is a virtual-key code
inline constexpr uint8_t kKeyFlagEnter = 0x02;    // written with the ENTER name
inline constexpr uint8_t kKeyFlagKeypad = 0x04;   // numeric keypad or extended key

// The six bytes of an assignment as a value (a pressed key is built in the
// same form).
struct KeyAssignment {
  uint8_t key = 0;        // a lower-case character, or a virtual key with kKeyFlagVirtual; 0 none
  uint8_t modifiers = 0;  // kKeyMod* bits
  uint8_t midi[3] = {};   // the MIDI part; midi[0] is 0 when there is none
  uint8_t flags = 0;      // kKeyFlag* bits
  friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// A view of the assignment of one command id inside the record.
class KeyAssignmentRef {
 public:
  // Ids outside 0-999 give a view that reads zeros and ignores writes.
  explicit KeyAssignmentRef(int id);
  bool Valid() const { return offset_ != 0; }
  uint32_t Offset() const { return offset_; }
  uint8_t Key() const { return PrefByte(offset_ + 0); }
  void SetKey(uint8_t v) const { Set(0, v); }
  uint8_t Modifiers() const { return PrefByte(offset_ + 1); }
  void SetModifiers(uint8_t v) const { Set(1, v); }
  uint8_t Midi(int index) const { return index >= 0 && index < 3 ? PrefByte(offset_ + 2 + index) : 0; }
  void SetMidi(int index, uint8_t v) const {
    if (index >= 0 && index < 3) Set(2 + static_cast<uint32_t>(index), v);
  }
  uint8_t Flags() const { return PrefByte(offset_ + 5); }
  void SetFlags(uint8_t v) const { Set(5, v); }
  KeyAssignment Get() const;
  void Put(const KeyAssignment& value) const;

 private:
  void Set(uint32_t at, uint8_t v) const {
    if (offset_) SetPrefByte(offset_ + at, v);
  }
  uint32_t offset_ = 0;
};

// ---- screen colours ------------------------------------------------------------------
struct ColourTableEntry {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  friend bool operator==(const ColourTableEntry&, const ColourTableEntry&) = default;
};

// A view of one entry of the screen colour table inside the record; the
// entry number is taken modulo 128, as a colour word selects it.
class ColourEntryRef {
 public:
  explicit ColourEntryRef(int entry)
      : offset_(kPrefColourTable + static_cast<uint32_t>(entry & 0x7F) * kColourEntrySize) {}
  uint16_t Red() const { return PrefWord(offset_); }
  uint16_t Green() const { return PrefWord(offset_ + 2); }
  uint16_t Blue() const { return PrefWord(offset_ + 4); }
  ColourTableEntry Get() const { return ColourTableEntry{Red(), Green(), Blue()}; }
  void Put(const ColourTableEntry& c) const {
    SetPrefWord(offset_, c.red);
    SetPrefWord(offset_ + 2, c.green);
    SetPrefWord(offset_ + 4, c.blue);
  }

 private:
  uint32_t offset_;
};

}  // namespace orvandel
