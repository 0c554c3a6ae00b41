// The preferences record: the 12524-byte image that the preferences file
// holds byte for byte (little-endian).
//
// The record is held by the program for the whole run, zeroed at start.
// It is read and written through `PreferencesRef` (one accessor per byte,
// one per option bit), the 6-byte key assignments and the 6-byte screen
// colour entries through their views (KeyAssignmentRef, ColourEntryRef):
// these three are the only code that knows the record's offsets.  The form
// trees of the preferences windows bind their fields by offset, as every
// form does; they ask `PreferencesRef::FormOffset` for the few they bind.
// Loading, upgrading and writing the file are in platform/preferences_file.h,
// the colour table's defaults and users in platform/colour_table.h.
//
// User-interface thread; the engine's timer thread reads the engine option
// byte (EngineOptions), which is therefore read and written atomically.
// It changes only through the user interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>

namespace orvandel {

inline constexpr uint32_t kPreferencesSize = 12524;
inline constexpr uint8_t kPrefCurrentFormat = 13;

// Key assignments: one per command id 0-999 (0 belongs to no command).
inline constexpr int kKeyAssignmentCount = 1000;
inline constexpr uint32_t kKeyAssignmentSize = 6;
// Screen colours.
inline constexpr int kColourEntryCount = 128;
inline constexpr uint32_t kColourEntrySize = 6;

// The fields the form trees of the preferences windows bind by offset.
enum class PreferencesField {
  kOptionBits325,
  kOptionBits337,
  kSharedOptions,
  kDisplayOptions,
  kLanguage,
  kInterfaceLook,
};

// A view of a preferences image: the program's (Preferences()) or any
// other buffer of kPreferencesSize bytes (a file image being built).
class PreferencesRef {
 public:
  explicit PreferencesRef(uint8_t* image) : p_(image) {}
  uint8_t* Image() const { return p_; }

  // ---- option bits, by the byte that holds them ----
  // Byte 325.
  static constexpr uint8_t kExportNoSingleLaunchBit = 0x01;  // the MIDI file export treats no launch specially
  static constexpr uint8_t kNoCatchOnLocateBit = 0x10;       // moving the position leaves catch alone
  static constexpr uint8_t kCoarseScoreCurvesBit = 0x04;     // the score's brackets and braces coarser on screen
  static constexpr uint8_t kPageUnitsInchesBit = 0x08;       // the score's distances in inches, else centimetres
  static constexpr uint8_t kLimitLaunchDragBit = 0x40;       // a drag of Launches starts locked to one direction
  static constexpr uint8_t kLimitDragOneDirectionBit = 0x80;  // matrix and score drags move one way at a time
  // Byte 337.
  static constexpr uint8_t kKeepTrashOnSaveBit = 0x08;     // saving leaves the trash folder alone
  static constexpr uint8_t kObjectsByGroupBit = 0x10;      // object lists show lower groups first
  static constexpr uint8_t kNoLastEditNameBit = 0x40;      // no "last edit" in sequence names
  static constexpr uint8_t kObjectsIgnoreIconsBit = 0x80;  // object lists do not sort by icon
  // Byte 339, read by every part of the program.
  static constexpr uint8_t kUndoUnaskedBit = 0x01;  // undo without the safety question
  static constexpr uint8_t kReleasePortsInBackgroundBit = 0x04;
  static constexpr uint8_t kNotesOctaveHigherBit = 0x08;            // note names one octave higher
  static constexpr uint8_t kNoCatchOnPlayBit = 0x10;                // starting playback leaves catch alone
  static constexpr uint8_t kKeepRecordingOnTimeCodeStopBit = 0x20;  // no punch-out when time code stops
  static constexpr uint8_t kNoRestartAfterLoadBit = 0x40;           // a song saved playing loads stopped
  static constexpr uint8_t kKeepShownSongBit = 0x80;                // the transport keeps showing its own song
  // Byte 340, of the editors and forms.
  static constexpr uint8_t kNarrowPositionLineBit = 0x01;  // a one-pixel song position line
  static constexpr uint8_t kColoredNamesBit = 0x02;        // Launch boxes show coloured names, not fills
  static constexpr uint8_t kSkinsOffBit = 0x08;            // plain faces, no bitmap skins
  static constexpr uint8_t kTimecodeBlankFillBit = 0x20;   // timecode fields padded with blanks, not zeros
  // Byte 342, of the engine.
  static constexpr uint8_t kDoubleRateBit = 0x01;  // the clock runs at twice the tempo
  static constexpr uint8_t kResetSendsMixerResetBit = 0x04;
  static constexpr uint8_t kPointerWhileRunningBit = 0x08;  // song position pointer also while running
  static constexpr uint8_t kClockFollowingTimerBit = 0x80;  // the clock-following timer model

  // The offset a form item binds for one of the fields above.
  static constexpr uint32_t FormOffset(PreferencesField field) {
    switch (field) {
      case PreferencesField::kOptionBits325:
        return kOptionBits325At;
      case PreferencesField::kOptionBits337:
        return kOptionBits337At;
      case PreferencesField::kSharedOptions:
        return kSharedOptionsAt;
      case PreferencesField::kDisplayOptions:
        return kDisplayOptionsAt;
      case PreferencesField::kLanguage:
        return kLanguageAt;
      case PreferencesField::kInterfaceLook:
        return kInterfaceLookAt;
    }
    return 0;
  }

  // Format version: 0 no file read, current kPrefCurrentFormat.
  uint8_t Format() const { return p_[kFormatAt]; }
  void SetFormat(uint8_t v) const { p_[kFormatAt] = v; }

  uint8_t OptionBits325() const { return p_[kOptionBits325At]; }
  void SetOptionBits325(uint8_t v) const { p_[kOptionBits325At] = v; }
  bool ExportNoSingleLaunch() const { return Bit(kOptionBits325At, kExportNoSingleLaunchBit); }
  void SetExportNoSingleLaunch(bool on) const { SetBit(kOptionBits325At, kExportNoSingleLaunchBit, on); }
  bool NoCatchOnLocate() const { return Bit(kOptionBits325At, kNoCatchOnLocateBit); }
  void SetNoCatchOnLocate(bool on) const { SetBit(kOptionBits325At, kNoCatchOnLocateBit, on); }
  bool CoarseScoreCurves() const { return Bit(kOptionBits325At, kCoarseScoreCurvesBit); }
  bool LimitDragOneDirection() const { return Bit(kOptionBits325At, kLimitDragOneDirectionBit); }
  void SetLimitDragOneDirection(bool on) const { SetBit(kOptionBits325At, kLimitDragOneDirectionBit, on); }
  void SetCoarseScoreCurves(bool on) const { SetBit(kOptionBits325At, kCoarseScoreCurvesBit, on); }
  bool PageUnitsInInches() const { return Bit(kOptionBits325At, kPageUnitsInchesBit); }
  void SetPageUnitsInInches(bool on) const { SetBit(kOptionBits325At, kPageUnitsInchesBit, on); }
  bool LimitLaunchDrag() const { return Bit(kOptionBits325At, kLimitLaunchDragBit); }
  void SetLimitLaunchDrag(bool on) const { SetBit(kOptionBits325At, kLimitLaunchDragBit, on); }

  uint8_t OptionBits337() const { return p_[kOptionBits337At]; }
  void SetOptionBits337(uint8_t v) const { p_[kOptionBits337At] = v; }
  bool KeepTrashOnSave() const { return Bit(kOptionBits337At, kKeepTrashOnSaveBit); }
  void SetKeepTrashOnSave(bool on) const { SetBit(kOptionBits337At, kKeepTrashOnSaveBit, on); }
  bool ObjectsByGroup() const { return Bit(kOptionBits337At, kObjectsByGroupBit); }
  void SetObjectsByGroup(bool on) const { SetBit(kOptionBits337At, kObjectsByGroupBit, on); }
  bool NoLastEditName() const { return Bit(kOptionBits337At, kNoLastEditNameBit); }
  void SetNoLastEditName(bool on) const { SetBit(kOptionBits337At, kNoLastEditNameBit, on); }
  bool ObjectsIgnoreIcons() const { return Bit(kOptionBits337At, kObjectsIgnoreIconsBit); }
  void SetObjectsIgnoreIcons(bool on) const { SetBit(kOptionBits337At, kObjectsIgnoreIconsBit, on); }

  uint8_t SharedOptions() const { return p_[kSharedOptionsAt]; }
  void SetSharedOptions(uint8_t v) const { p_[kSharedOptionsAt] = v; }
  bool UndoUnasked() const { return Bit(kSharedOptionsAt, kUndoUnaskedBit); }
  void SetUndoUnasked(bool on) const { SetBit(kSharedOptionsAt, kUndoUnaskedBit, on); }
  bool ReleasePortsInBackground() const { return Bit(kSharedOptionsAt, kReleasePortsInBackgroundBit); }
  void SetReleasePortsInBackground(bool on) const { SetBit(kSharedOptionsAt, kReleasePortsInBackgroundBit, on); }
  bool NotesOctaveHigher() const { return Bit(kSharedOptionsAt, kNotesOctaveHigherBit); }
  void SetNotesOctaveHigher(bool on) const { SetBit(kSharedOptionsAt, kNotesOctaveHigherBit, on); }
  bool NoCatchOnPlay() const { return Bit(kSharedOptionsAt, kNoCatchOnPlayBit); }
  void SetNoCatchOnPlay(bool on) const { SetBit(kSharedOptionsAt, kNoCatchOnPlayBit, on); }
  bool KeepRecordingOnTimeCodeStop() const { return Bit(kSharedOptionsAt, kKeepRecordingOnTimeCodeStopBit); }
  void SetKeepRecordingOnTimeCodeStop(bool on) const { SetBit(kSharedOptionsAt, kKeepRecordingOnTimeCodeStopBit, on); }
  bool NoRestartAfterLoad() const { return Bit(kSharedOptionsAt, kNoRestartAfterLoadBit); }
  void SetNoRestartAfterLoad(bool on) const { SetBit(kSharedOptionsAt, kNoRestartAfterLoadBit, on); }
  bool KeepShownSong() const { return Bit(kSharedOptionsAt, kKeepShownSongBit); }
  void SetKeepShownSong(bool on) const { SetBit(kSharedOptionsAt, kKeepShownSongBit, on); }

  uint8_t DisplayOptions() const { return p_[kDisplayOptionsAt]; }
  void SetDisplayOptions(uint8_t v) const { p_[kDisplayOptionsAt] = v; }
  bool NarrowPositionLine() const { return Bit(kDisplayOptionsAt, kNarrowPositionLineBit); }
  void SetNarrowPositionLine(bool on) const { SetBit(kDisplayOptionsAt, kNarrowPositionLineBit, on); }
  bool ColoredNames() const { return Bit(kDisplayOptionsAt, kColoredNamesBit); }
  void SetColoredNames(bool on) const { SetBit(kDisplayOptionsAt, kColoredNamesBit, on); }
  bool SkinsOff() const { return Bit(kDisplayOptionsAt, kSkinsOffBit); }
  void SetSkinsOff(bool on) const { SetBit(kDisplayOptionsAt, kSkinsOffBit, on); }
  bool TimecodeBlankFill() const { return Bit(kDisplayOptionsAt, kTimecodeBlankFillBit); }
  void SetTimecodeBlankFill(bool on) const { SetBit(kDisplayOptionsAt, kTimecodeBlankFillBit, on); }
  // The timecode display setting (0-5: hh:mm:ss:ff.ss, hh:mm:ss:ff,
  // hh:mm:ss:ff/q, feet of 35 mm film, feet of 16 mm film, hh:mm:ss.mmm).
  uint8_t TimecodeFormat() const { return p_[kTimecodeFormatAt]; }
  void SetTimecodeFormat(uint8_t v) const { p_[kTimecodeFormatAt] = v; }

  // The engine option byte: atomic, the timer thread reads it.
  uint8_t EngineOptions() const {
    return std::atomic_ref<uint8_t>(p_[kEngineOptionsAt]).load(std::memory_order_relaxed);
  }
  void SetEngineOptions(uint8_t v) const {
    std::atomic_ref<uint8_t>(p_[kEngineOptionsAt]).store(v, std::memory_order_relaxed);
  }
  bool DoubleRate() const { return (EngineOptions() & kDoubleRateBit) != 0; }
  bool ResetSendsMixerReset() const { return (EngineOptions() & kResetSendsMixerResetBit) != 0; }
  bool PointerWhileRunning() const { return (EngineOptions() & kPointerWhileRunningBit) != 0; }
  bool ClockFollowingTimer() const { return (EngineOptions() & kClockFollowingTimerBit) != 0; }
  void SetClockFollowingTimer(bool on) const {
    std::atomic_ref<uint8_t> byte(p_[kEngineOptionsAt]);
    if (on)
      byte.fetch_or(kClockFollowingTimerBit, std::memory_order_relaxed);
    else
      byte.fetch_and(static_cast<uint8_t>(~kClockFollowingTimerBit), std::memory_order_relaxed);
  }

  // The score's option bytes.  Byte 345: new takes are split over the
  // channels of their style's first two staves when bit 7 is set, at the
  // pitch in bits 0-6.
  uint8_t ScoreOptions343() const { return p_[kScoreOptions343At]; }
  void SetScoreOptions343(uint8_t v) const { p_[kScoreOptions343At] = v; }
  uint8_t ScoreSplitOption() const { return p_[kScoreSplitAt]; }
  void SetScoreSplitOption(uint8_t v) const { p_[kScoreSplitAt] = v; }
  bool ScoreSplitOn() const { return (p_[kScoreSplitAt] & 0x80) != 0; }
  int ScoreSplitPitch() const { return p_[kScoreSplitAt] & 0x7F; }

  // The transport option byte.
  uint8_t TransportOptions() const { return p_[kTransportOptionsAt]; }
  void SetTransportOptions(uint8_t v) const { p_[kTransportOptionsAt] = v; }

  // Option fields the program sets only when it makes or upgrades an
  // image (their meaning belongs to the preferences windows' forms).
  uint8_t OptionByte326() const { return p_[kOption326At]; }
  void SetOptionByte326(uint8_t v) const { p_[kOption326At] = v; }
  uint16_t OptionWord328() const { return Word(kOption328At); }
  void SetOptionWord328(uint16_t v) const { SetWord(kOption328At, v); }
  uint16_t OptionWord332() const { return Word(kOption332At); }
  void SetOptionWord332(uint16_t v) const { SetWord(kOption332At, v); }
  uint8_t OptionByte338() const { return p_[kOption338At]; }
  void SetOptionByte338(uint8_t v) const { p_[kOption338At] = v; }
  uint8_t OptionByte348() const { return p_[kOption348At]; }
  void SetOptionByte348(uint8_t v) const { p_[kOption348At] = v; }
  uint8_t OptionByte349() const { return p_[kOption349At]; }
  void SetOptionByte349(uint8_t v) const { p_[kOption349At] = v; }
  uint8_t OptionByte352() const { return p_[kOption352At]; }
  void SetOptionByte352(uint8_t v) const { p_[kOption352At] = v; }
  uint8_t OptionByte353() const { return p_[kOption353At]; }
  void SetOptionByte353(uint8_t v) const { p_[kOption353At] = v; }
  uint16_t OptionWord388() const { return Word(kOption388At); }
  void SetOptionWord388(uint16_t v) const { SetWord(kOption388At, v); }
  uint8_t OptionByte8740() const { return p_[kOption8740At]; }
  void SetOptionByte8740(uint8_t v) const { p_[kOption8740At] = v; }

  // The interface language: 1 default, 2-9 a language number (signed).
  int8_t Language() const { return static_cast<int8_t>(p_[kLanguageAt]); }
  void SetLanguage(int v) const { p_[kLanguageAt] = static_cast<uint8_t>(v); }
  // The interface look read when the window colours are set.
  uint8_t InterfaceLook() const { return p_[kInterfaceLookAt]; }
  void SetInterfaceLook(uint8_t v) const { p_[kInterfaceLookAt] = v; }

  // The 1000 key assignments as bytes (KeyAssignmentRef reads one).
  std::span<uint8_t, kKeyAssignmentCount * kKeyAssignmentSize> KeyAssignmentBytes() const {
    return std::span<uint8_t, kKeyAssignmentCount * kKeyAssignmentSize>(p_ + kKeySlot0At,
                                                                        kKeyAssignmentCount * kKeyAssignmentSize);
  }
  // Whether an image of `size` bytes holds every key assignment.
  static constexpr bool HoldsKeyAssignments(uint32_t size) {
    return size >= kKeySlot0At + kKeyAssignmentCount * kKeyAssignmentSize;
  }
  // Copies every key assignment from another image that holds them.
  void CopyKeyAssignmentsFrom(const uint8_t* image) const {
    std::memcpy(p_ + kKeySlot0At, image + kKeySlot0At, kKeyAssignmentCount * kKeyAssignmentSize);
  }
  // Clears the general settings: everything but the key assignments (the
  // engine option byte with an atomic store, as the engine may be running).
  void ClearGeneralSettings() const {
    std::memset(p_, 0, kEngineOptionsAt);
    SetEngineOptions(0);
    std::memset(p_ + kEngineOptionsAt + 1, 0, kKeySlot0At - kEngineOptionsAt - 1);
    std::memset(p_ + kGeneralAreaAt, 0, kPreferencesSize - kGeneralAreaAt);
  }

 private:
  friend class KeyAssignmentRef;
  friend class ColourEntryRef;

  static constexpr uint32_t kFormatAt = 324;
  static constexpr uint32_t kOptionBits325At = 325;
  static constexpr uint32_t kOption326At = 326;
  static constexpr uint32_t kOption328At = 328;
  static constexpr uint32_t kOption332At = 332;
  static constexpr uint32_t kOptionBits337At = 337;
  static constexpr uint32_t kOption338At = 338;
  static constexpr uint32_t kSharedOptionsAt = 339;
  static constexpr uint32_t kDisplayOptionsAt = 340;
  static constexpr uint32_t kEngineOptionsAt = 342;
  static constexpr uint32_t kScoreOptions343At = 343;
  static constexpr uint32_t kScoreSplitAt = 345;
  static constexpr uint32_t kTimecodeFormatAt = 347;
  static constexpr uint32_t kOption348At = 348;
  static constexpr uint32_t kOption349At = 349;
  static constexpr uint32_t kOption352At = 352;
  static constexpr uint32_t kOption353At = 353;
  static constexpr uint32_t kTransportOptionsAt = 354;
  static constexpr uint32_t kOption388At = 388;
  static constexpr uint32_t kKeySlot0At = 438;      // 1000 x 6 bytes; slot 0 read only by the upgrade
  static constexpr uint32_t kGeneralAreaAt = 6438;  // start of the area a general reset clears
  static constexpr uint32_t kColourTableAt = 7454;  // 128 x 6 bytes
  static constexpr uint32_t kOption8740At = 8740;
  static constexpr uint32_t kLanguageAt = 8848;
  static constexpr uint32_t kInterfaceLookAt = 8849;
  static_assert(kKeySlot0At + kKeyAssignmentCount * kKeyAssignmentSize == kGeneralAreaAt);
  static_assert(kColourTableAt + kColourEntryCount * kColourEntrySize <= kPreferencesSize);

  bool Bit(uint32_t at, uint8_t mask) const { return (p_[at] & mask) != 0; }
  void SetBit(uint32_t at, uint8_t mask, bool on) const {
    p_[at] = on ? static_cast<uint8_t>(p_[at] | mask) : static_cast<uint8_t>(p_[at] & ~mask);
  }
  uint16_t Word(uint32_t at) const { return static_cast<uint16_t>(p_[at] | p_[at + 1] << 8); }
  void SetWord(uint32_t at, uint16_t v) const {
    p_[at] = static_cast<uint8_t>(v);
    p_[at + 1] = static_cast<uint8_t>(v >> 8);
  }

  uint8_t* p_;
};

// The whole record.
std::span<uint8_t, kPreferencesSize> PreferencesRecord();
// The view of the record.
inline PreferencesRef Preferences() { return PreferencesRef(PreferencesRecord().data()); }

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
  explicit KeyAssignmentRef(int id) : KeyAssignmentRef(Preferences(), id) {}
  KeyAssignmentRef(PreferencesRef image, int id)
      : p_(id >= 0 && id < kKeyAssignmentCount
               ? image.Image() + PreferencesRef::kKeySlot0At + static_cast<uint32_t>(id) * kKeyAssignmentSize
               : nullptr) {}
  bool Valid() const { return p_ != nullptr; }
  uint8_t Key() const { return Get(kKeyAt); }
  void SetKey(uint8_t v) const { Set(kKeyAt, v); }
  uint8_t Modifiers() const { return Get(kModifiersAt); }
  void SetModifiers(uint8_t v) const { Set(kModifiersAt, v); }
  uint8_t Midi(int index) const { return index >= 0 && index < 3 ? Get(kMidiAt + static_cast<uint32_t>(index)) : 0; }
  void SetMidi(int index, uint8_t v) const {
    if (index >= 0 && index < 3) Set(kMidiAt + static_cast<uint32_t>(index), v);
  }
  uint8_t Flags() const { return Get(kFlagsAt); }
  void SetFlags(uint8_t v) const { Set(kFlagsAt, v); }
  KeyAssignment Get() const;
  void Put(const KeyAssignment& value) const;

 private:
  static constexpr uint32_t kKeyAt = 0;
  static constexpr uint32_t kModifiersAt = 1;
  static constexpr uint32_t kMidiAt = 2;  // three bytes
  static constexpr uint32_t kFlagsAt = 5;
  uint8_t Get(uint32_t at) const { return p_ ? p_[at] : 0; }
  void Set(uint32_t at, uint8_t v) const {
    if (p_) p_[at] = v;
  }
  uint8_t* p_;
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
  explicit ColourEntryRef(int entry) : ColourEntryRef(Preferences(), entry) {}
  ColourEntryRef(PreferencesRef image, int entry)
      : p_(image.Image() + PreferencesRef::kColourTableAt + static_cast<uint32_t>(entry & 0x7F) * kColourEntrySize) {}
  uint16_t Red() const { return Word(kRedAt); }
  void SetRed(uint16_t v) const { SetWord(kRedAt, v); }
  uint16_t Green() const { return Word(kGreenAt); }
  void SetGreen(uint16_t v) const { SetWord(kGreenAt, v); }
  uint16_t Blue() const { return Word(kBlueAt); }
  void SetBlue(uint16_t v) const { SetWord(kBlueAt, v); }
  ColourTableEntry Get() const { return ColourTableEntry{Red(), Green(), Blue()}; }
  void Put(const ColourTableEntry& c) const {
    SetRed(c.red);
    SetGreen(c.green);
    SetBlue(c.blue);
  }

 private:
  static constexpr uint32_t kRedAt = 0;
  static constexpr uint32_t kGreenAt = 2;
  static constexpr uint32_t kBlueAt = 4;
  uint16_t Word(uint32_t at) const { return static_cast<uint16_t>(p_[at] | p_[at + 1] << 8); }
  void SetWord(uint32_t at, uint16_t v) const {
    p_[at] = static_cast<uint8_t>(v);
    p_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  uint8_t* p_;
};

}  // namespace orvandel
