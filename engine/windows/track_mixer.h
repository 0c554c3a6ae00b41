// The track mixer (window type WT_MIXER): one channel strip for each
// instrument the tracks of a folder play, with bank, program, the seven
// assignable controllers of the song, pan, volume and an activity light.
// Unlike the port mixer its state lives in the instruments themselves: an
// instrument (type 0) or mapped instrument (type 5) gets a 50-byte mixer
// area appended to its fixed part the first time the mixer shows it, and
// the engine records in that area what it sends to the instrument.
//
// The change word of an area is shared with the timer thread: the engine
// sets bits of its low half (engine/output_routing), the window moves the
// low half into the high half with one exchange per byte when the high
// half is empty, clears the high half after drawing and adds its own
// requests to the low half with atomic ORs, so no bit either side sets is
// lost.  Everything else here runs on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint32_t kMixerAreaBytes = 50;
inline constexpr uint32_t kInstrumentMixerArea = 82;    // type 0: the fixed part becomes 132 bytes
inline constexpr uint32_t kMappedMixerArea = 4178;      // type 5: the fixed part becomes 4228 bytes
inline constexpr int kTrackMixerRows = 7;
// The default controller numbers of the seven rows.
inline constexpr uint8_t kTrackMixerDefaultControllers[kTrackMixerRows] = {7, 10, 91, 93, 74, 5, 71};

// Bits of the change word.
inline constexpr uint32_t kAreaChangedProgram = 0x100;
inline constexpr uint32_t kAreaChangedBank = 0x200;
inline constexpr uint32_t kAreaLightDark = 0x800;   // the engine: a channel event; the window: light off
inline constexpr uint32_t kAreaLightRedraw = 0x1000;

// A view of the mixer area of an object (its address is the area's).
class MixerAreaRef {
 private:
  static constexpr uint32_t kProgram = 8;      // u32
  static constexpr uint32_t kBankMsb = 12;     // byte (controller 0)
  static constexpr uint32_t kBankLsb = 13;     // byte (controller 32)
  static constexpr uint32_t kActivity = 14;    // byte
  static constexpr uint32_t kRows = 16;        // 7 x i16, value << 8
  static constexpr uint32_t kChangeWord = 46;  // u32

 public:
  explicit MixerAreaRef(host::Addr32 area) : a_(area) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  uint32_t Program() const { return host::Load32(a_, kProgram); }
  void SetProgram(uint32_t v) const { host::Store32(a_, kProgram, v); }
  uint8_t BankMsb() const { return Get(kBankMsb); }
  void SetBankMsb(uint8_t v) const { Put(kBankMsb, v); }
  uint8_t BankLsb() const { return Get(kBankLsb); }
  void SetBankLsb(uint8_t v) const { Put(kBankLsb, v); }
  uint8_t Activity() const { return Get(kActivity); }
  void SetActivity(uint8_t v) const { Put(kActivity, v); }
  // Row i (0..6): value << 8.  Written by the engine byte by byte.
  uint16_t Row(int i) const {
    return static_cast<uint16_t>(Get(kRows + 2 * Index(i)) | Get(kRows + 2 * Index(i) + 1) << 8);
  }
  void SetRow(int i, uint16_t v) const {
    Put(kRows + 2 * Index(i), static_cast<uint8_t>(v));
    Put(kRows + 2 * Index(i) + 1, static_cast<uint8_t>(v >> 8));
  }
  // The 7-bit value of row i.
  uint8_t RowValue(int i) const { return static_cast<uint8_t>((Row(i) >> 8) & 0x7F); }
  // The change word: the whole word, the low half set by either side, the
  // high half only the window writes.
  uint32_t ChangeWord() const {
    return static_cast<uint32_t>(Get(kChangeWord)) | static_cast<uint32_t>(Get(kChangeWord + 1)) << 8 |
           static_cast<uint32_t>(Get(kChangeWord + 2)) << 16 | static_cast<uint32_t>(Get(kChangeWord + 3)) << 24;
  }
  void OrLow(uint16_t bits) const {
    if (bits & 0xFF) Ref(kChangeWord).fetch_or(static_cast<uint8_t>(bits), std::memory_order_acq_rel);
    if (bits >> 8) Ref(kChangeWord + 1).fetch_or(static_cast<uint8_t>(bits >> 8), std::memory_order_acq_rel);
  }
  uint16_t TakeLow() const {
    uint8_t lo = Ref(kChangeWord).exchange(0, std::memory_order_acq_rel);
    uint8_t hi = Ref(kChangeWord + 1).exchange(0, std::memory_order_acq_rel);
    return static_cast<uint16_t>(lo | hi << 8);
  }
  uint16_t High() const { return static_cast<uint16_t>(Get(kChangeWord + 2) | Get(kChangeWord + 3) << 8); }
  void SetHigh(uint16_t v) const {
    Put(kChangeWord + 2, static_cast<uint8_t>(v));
    Put(kChangeWord + 3, static_cast<uint8_t>(v >> 8));
  }

 private:
  static uint32_t Index(int i) { return static_cast<uint32_t>(i < 0 ? 0 : i >= kTrackMixerRows ? kTrackMixerRows - 1 : i); }
  std::atomic_ref<uint8_t> Ref(uint32_t o) const { return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + o)); }
  uint8_t Get(uint32_t o) const { return Ref(o).load(std::memory_order_relaxed); }
  void Put(uint32_t o, uint8_t v) const { Ref(o).store(v, std::memory_order_relaxed); }
  host::Addr32 a_;
};

// The mixer area of an object of the current song, 0 when it has none (not
// an instrument or mapped instrument, or its fixed part too short).
host::Addr32 MixerAreaOf(host::Addr32 object);

// Fills the song header's seven controller numbers with the defaults when
// the first is 0.
void SetTrackMixerControllers();
// Adds the mixer area to every instrument of the folder's tracks that lacks
// it, then `SetTrackMixerControllers`.  Answers how many areas were added;
// an instrument the song has no room for stays without one.
int EnsureMixerAreas(int32_t folder);

// 0, 1 or 2: how the bank of an object's channel is selected (see the
// source); when not 0, controller 0 is not sent as a separate bank MSB.
int BankMode(int32_t objectNumber);
// A message through an object: controllers above 120 as the extended
// controllers (their 7-bit value scaled to 14 bits), others played through
// the object, stamped with the song position.
void SendTrackMixerMessage(int32_t objectNumber, uint8_t status, uint8_t data1, int32_t value);
// Sends an instrument's bank (controller 32, then 0 unless `BankMode` says
// otherwise; skipped with 0x400), program (skipped with 0x800) and the seven
// rows (row i skipped with bit i) on its channel; nothing for a negative
// channel or an object without a mixer area.
inline constexpr uint32_t kSkipBank = 0x400;
inline constexpr uint32_t kSkipProgram = 0x800;
void SendInstrumentMixerState(int32_t objectNumber, uint32_t skipMask);

// A strip control's word: status (0xB0 or 0xC0 plus channel) and the
// controller number in bits 16-23 (for the rows, the controller of the row;
// the bank fields 0 and 32).
constexpr uint32_t TrackFieldWord(uint8_t status, uint8_t controller) { return status | uint32_t{controller} << 16; }
// A row whose controller is one of the two equaliser controllers (130 low,
// 131 high) shows two small fields in place of its knob: the band's gain,
// sent as the row's controller and kept in the row's high byte, and the
// band's frequency, sent as 161 (low) or 162 (high) and kept in the row's
// low byte.  The frequency field's word carries kFieldSecondValue.
inline constexpr uint8_t kEqLowController = 130;
inline constexpr uint8_t kEqHighController = 131;
inline constexpr uint32_t kFieldSecondValue = 0x01000000;
constexpr bool IsEqController(int controller) {
  return controller == kEqLowController || controller == kEqHighController;
}
// The frequency controller of an equaliser controller (161 or 162).
constexpr uint8_t EqFrequencyController(int controller) { return controller == kEqLowController ? 161 : 162; }
// The change routine of the strip controls of an object (after the
// control stored its value).
int TrackMixerValueChanged(int32_t objectNumber, uint32_t fieldWord, int32_t value);
// Stores a strip control's value (rows as value << 8, bank bytes, the
// program) and runs the change routine.
void SetTrackMixerValue(int32_t objectNumber, uint32_t fieldWord, int32_t value);
// The default of a controller for Ctrl-click: 100 for 7, 64 for 8, 10 and
// 71..74, else 0.
int TrackControllerDefault(int controller);

// ---- The window ----

inline constexpr uint16_t kTrackMixerViewFlags = 0x90F0;
inline constexpr uint16_t kFilterOtherTypes = 0x1000;
inline constexpr uint16_t kFilterObject16 = 0x2000;
inline constexpr uint16_t kFilterNoLabels = 0x0800;
inline constexpr int kNoStrip = -9999;
inline constexpr int kLabelColumnWidth = 60;

// What a track-mixer window shows.
struct TrackMixerView {
  int32_t folder = 0;
  uint16_t viewFlags = kTrackMixerViewFlags;
  uint16_t filter = kFilterOtherTypes;
  int scrollX = 0;       // the content's horizontal scroll
  int visibleWidth = 0;  // the width of the strip area
  int x = 0, y = 0;      // the content's origin
  int height = 300;
  bool followsRecordTrack = false;
  uint32_t window = 0;  // the window's id in the notices it posts
};

// One strip: the track it belongs to, its object, the object's type and
// its place.
struct TrackStrip {
  int32_t track = 0;
  int32_t object = 0;
  uint8_t type = 0;
  int x = 0;
  int width = 0;
};
// The strip widths by object type (instruments, mapped instruments and the
// sample player; type 17; all others).
int TrackStripWidth(uint8_t type);
// The strips of the view's folder in their order left to right.
std::vector<TrackStrip> TrackStrips(const TrackMixerView& view);

// Modes of `WalkTrackStrips`.
inline constexpr int kWalkDraw = 0;
inline constexpr int kWalkUpdate = 1;
inline constexpr int kWalkTrackX = 2;
inline constexpr int kWalkObjectX = 3;
// Mode 0 draws the strips (all with `which` 0, else only the strip of
// track `which`); mode 1 redraws what the change words ask; modes 2 and 3
// answer the x of the strip of track or object `which`, kNoStrip when it is
// not shown.  Modes 0 and 1 answer how many strips they drew.
int WalkTrackStrips(TrackMixerView& view, int mode, int32_t which);
// From the idle poll: moves engine flags on and runs the activity
// countdown of every instrument with a mixer area in the current song.
void UpdateTrackMixerFlags();
// Whether a pass marked the track mixer for redrawing since the last call.
bool TakeTrackMixerRedrawMark();
// Scrolls the view so that the track's strip is visible.
void ScrollToTrackStrip(TrackMixerView& view, int32_t track);
// A click on a field of a track's strip: selects the track; with exactly
// Ctrl held a controller field goes to its default.  Answers whether the
// track was selected.
bool TrackStripClick(TrackMixerView& view, int32_t track, int32_t objectNumber, uint32_t fieldWord, uint8_t modifiers,
                     bool windowAllowsWhileRecording);
// A double click on a strip: on the strip of object 16 the view shows the
// folder of the first selected folder Launch of the shown folder (the first
// folder Launch when none is selected).  Answers whether it changed folder.
bool TrackStripDoubleClick(TrackMixerView& view, const TrackStrip& strip);
// One control of an instrument's strip: the program field, the bank
// fields (controller 32 and, when `BankMode` is 0, controller 0), the
// knobs of the shown controller rows, pan and the volume fader; `row` is
// the controller row (0 volume, 1 pan, 2..6) or -1, `redraw` the bits of
// the change word that redraw it, `fieldWord` what it sends.  The sample
// player's strip has two text fields of its own, pan and volume, kept in
// the object's pan and volume bytes (bit 7 kept) and sending nothing.
enum class TrackFieldKind : uint8_t {
  Program, BankLsb, BankMsb, Knob, Fader, SamplePan, SampleVolume,
  EqGain, EqFrequency,  // the two small fields of an equaliser row
  Switch,               // the track's switch (TrackSwitchField)
};
struct TrackStripField {
  TrackFieldKind kind = TrackFieldKind::Knob;
  int row = -1;
  uint32_t fieldWord = 0;
  uint32_t redraw = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
// The controls of a strip from the top, as it is drawn; none for an object
// without a mixer area.  The fader's travel is its height less 16.
std::vector<TrackStripField> TrackStripFields(const TrackMixerView& view, const TrackStrip& strip);
// The switch of the strip's track below the fader: it shows the track's
// flag (set: the track is muted) and a click toggles it (ToggleTrackFlag).
// Every strip has one but the sample player's; it is drawn in full draws.
std::optional<TrackStripField> TrackSwitchField(const TrackMixerView& view, const TrackStrip& strip);
// The value a control shows now (0..127; 0 for the switch, whose state is
// the track's flag).
int TrackFieldValue(int32_t objectNumber, const TrackStripField& field);
// Draws one strip.
void DrawTrackStrip(const TrackMixerView& view, uint32_t flags, bool recordTrack, const TrackStrip& strip);
// The label column at the view's left.
void DrawTrackMixerLabels(const TrackMixerView& view);
// The texts of the label column for the view flags: the bank rows, the
// names of the shown rows' controllers, "Pan" and "Volume".
std::vector<std::string> TrackMixerLabels(uint16_t viewFlags);
// One entry of the label column beside its row of the strips: its text,
// the controller row whose popup it is (2..6; -1 for a plain label) and its
// box.
struct TrackMixerLabel {
  std::string text;
  int row = -1;
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
// The entries of the label column; none when the view hides it.
std::vector<TrackMixerLabel> TrackMixerLabelColumn(const TrackMixerView& view);
// The controllers a row's popup offers: 0..120 by their standard names
// and the extended controllers 121..162.
inline constexpr int kTrackRowControllers = 163;
// What a change of a row's controller redraws.
enum class TrackRowRedraw : uint8_t {
  None,    // the row or the number is not valid, or nothing changed
  Labels,  // the label column
  Window,  // the whole window: the row changed to or from 130 or 131
};
// Row `row` (2..6) of the song's track mixer takes controller `number`.
TrackRowRedraw SetTrackMixerRowController(int row, int number);
// What the update pass of the content routine decided from the notices.
struct TrackMixerUpdate {
  bool redrawStrips = false;         // every strip
  std::vector<int32_t> tracks;       // the strips of these tracks
  bool scrolledToRecordTrack = false;
  int32_t followedFolder = -1;       // a linked window switched to this folder
  int updatedStrips = 0;             // strips redrawn from their change words
};
// The update pass: the processed notices of the view's song in `buffer`
// (notices of other songs skipped) from the window `window`; a linked view
// follows the folder a link, selection or content notice names.  At the
// end, in a blink phase, the changed strips are updated.
TrackMixerUpdate TrackMixerNotices(TrackMixerView& view, uint32_t window, uint8_t* buffer, bool linked);
// The content routine: the full draw of the window (the fixed view flags
// and filter, the mixer areas, the label column and the strips).
int TrackMixerContent(TrackMixerView& view);

}  // namespace orvandel
