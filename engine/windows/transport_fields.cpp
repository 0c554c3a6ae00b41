/*
 * Binds the transport panel's fields to the shown song header and to the code that acts on them. A
 * click goes through UseTransportField, which finds the field's placement record, flips the shown
 * switch bits on a left press and then calls the record's handler. A typed value goes through
 * EditTransportField, which checks or clamps some fields and then applies it. Both work on the
 * current song, while the text and button-state queries take the song as an argument. The popups
 * and the local menu are static item trees, and the size commands keep the open window's record
 * and the working state in step.
 */
#include "engine/windows/transport_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/external_sync.h"
#include "engine/full_panic.h"
#include "engine/locate.h"
#include "engine/mtc_assembly.h"
#include "engine/recording.h"
#include "engine/recording_services.h"
#include "engine/transport_operations.h"
#include "engine/windows/instrument_box.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_glyphs.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "platform/editor_windows.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/tempo_map.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

// The shown (DisplayHeader) transport values, each through its accessors.
using H = SongHeaderRef;
// The accessors are template arguments, so the lambdas capture nothing and convert to the plain
// function pointers ShownValue holds. A write keeps the low byte alone: 256 would be stored as 0,
// so callers check the range first.
template <uint8_t (H::*Get)() const, void (H::*Set)(uint8_t) const>
constexpr ShownValue ByteValue(SongField f) {
  return ShownValue{f, [](H h) -> int32_t { return (h.*Get)(); },
                    [](H h, int32_t v) { (h.*Set)(static_cast<uint8_t>(v)); }};
}
// Same scheme as ByteValue for 32-bit fields, with no narrowing on the way in or out.
template <int32_t (H::*Get)() const, void (H::*Set)(int32_t) const>
constexpr ShownValue WordValue(SongField f) {
  return ShownValue{f, [](H h) -> int32_t { return (h.*Get)(); }, [](H h, int32_t v) { (h.*Set)(v); }};
}
constexpr ShownValue kShownRecording = ByteValue<&H::Recording, &H::SetRecording>(SongField::kRecording);
constexpr ShownValue kShownPaused = ByteValue<&H::Paused, &H::SetPaused>(SongField::kPaused);
constexpr ShownValue kShownRunning = ByteValue<&H::Running, &H::SetRunning>(SongField::kRunning);
constexpr ShownValue kShownPlaying = ByteValue<&H::Playing, &H::SetPlaying>(SongField::kPlaying);
constexpr ShownValue kShownCycle = ByteValue<&H::Cycle, &H::SetCycle>(SongField::kCycle);
constexpr ShownValue kShownPunch = ByteValue<&H::Punch, &H::SetPunch>(SongField::kPunch);
constexpr ShownValue kShownClick = ByteValue<&H::ClickSwitches, &H::SetClickSwitches>(SongField::kClickSwitches);
constexpr ShownValue kShownRestart = ByteValue<&H::RecordRestart, &H::SetRecordRestart>(SongField::kRecordRestart);
constexpr ShownValue kShownSolo = ByteValue<&H::Solo, &H::SetSolo>(SongField::kSolo);
constexpr ShownValue kShownSync = ByteValue<&H::SyncMode, &H::SetSyncMode>(SongField::kSyncMode);
constexpr ShownValue kShownNumerator =
    ByteValue<&H::SignatureNumerator, &H::SetSignatureNumerator>(SongField::kSignatureNumerator);
constexpr ShownValue kShownDenominator =
    ByteValue<&H::SignatureDenominator, &H::SetSignatureDenominator>(SongField::kSignatureDenominator);
constexpr ShownValue kShownDivision = ByteValue<&H::Division, &H::SetDivision>(SongField::kDivision);
// The wind byte is signed: its value is its byte, as the buttons read it.
constexpr ShownValue kShownWind{SongField::kWind, [](H h) -> int32_t { return static_cast<uint8_t>(h.Wind()); },
                                [](H h, int32_t v) { h.SetWind(static_cast<int8_t>(static_cast<uint8_t>(v))); }};
constexpr ShownValue kShownTime = WordValue<&H::ShownTime, &H::SetShownTime>(SongField::kShownTime);
constexpr ShownValue kShownPosition = WordValue<&H::Position, &H::SetPosition>(SongField::kPosition);
constexpr ShownValue kShownLeft = WordValue<&H::LeftLocator, &H::SetLeftLocator>(SongField::kLeftLocator);
constexpr ShownValue kShownRight = WordValue<&H::RightLocator, &H::SetRightLocator>(SongField::kRightLocator);
constexpr ShownValue kShownPunchIn = WordValue<&H::PunchIn, &H::SetPunchIn>(SongField::kPunchIn);
constexpr ShownValue kShownPunchOut = WordValue<&H::PunchOut, &H::SetPunchOut>(SongField::kPunchOut);
constexpr ShownValue kShownTempo = WordValue<&H::Tempo, &H::SetTempo>(SongField::kTempo);
constexpr ShownValue kShownEnd = WordValue<&H::End, &H::SetEnd>(SongField::kEnd);
// The count is unsigned but travels through the signed 32-bit value of ShownValue. A count above
// 2147483647 reads as negative here, and the cast in the write turns it back into the same bits.
constexpr ShownValue kShownFreeCells{
    SongField::kFreeEventCells, [](H h) -> int32_t { return static_cast<int32_t>(h.FreeEventCells()); },
    [](H h, int32_t v) { h.SetFreeEventCells(static_cast<uint32_t>(v)); }};

// Looks the header up anew on each call, from whichever song is current then. Callers test Song()
// first, as UseTransportField does before it runs a handler.
SongHeaderRef ShownHeader() { return SongBlockRef(CurrentSong()).Display(); }

bool Song() { return IsSong(CurrentSong()); }

// A left press held over 250 ms opens the Record popup in place of Record.
void RecordHandler(const TransportUse& use) { RecordButton(use.rightButton || IsClickHeld()); }
void PauseHandler(const TransportUse&) { PauseButton(); }
void PlayHandler(const TransportUse&) { PlayButton(); }
void StopHandler(const TransportUse&) { StopButton(); }
void ToStartHandler(const TransportUse&) { GoToBarOrStart(); }
// The first argument is true for a left press, which is also the case in which UseTransportField
// has already flipped the shown cycle byte.
void CycleHandler(const TransportUse& use) { CycleButton(!use.rightButton, false); }
// The button pressed makes no difference here, but a right press arrives with the shown punch byte
// unflipped.
void PunchHandler(const TransportUse&) { CycleCommand(); }
// A press on a wind button winds while it is held, by the mouse's distance
// from the button's edges.
void RewindHandler(const TransportUse& use) { RewindButton(WindFieldEdges{use.left, use.right}); }
void ForwardHandler(const TransportUse& use) { ForwardButton(WindFieldEdges{use.left, use.right}); }
// A left press held over 250 ms opens the click popup in place of a switch.
void ClickHandler(const TransportUse& use) { ClickButton(use.rightButton || IsClickHeld()); }
// Lends MemoryLocateButton a local copy, because the header is reached through accessors and
// offers no address to pass. The copy is written back whether or not the call changed it.
void MemoryButton(const ShownValue& locator) {
  int32_t stored = locator.read(ShownHeader());
  MemoryLocateButton(&stored);
  locator.write(ShownHeader(), stored);
}
void LeftMemoryHandler(const TransportUse&) { MemoryButton(kShownLeft); }
void RightMemoryHandler(const TransportUse&) { MemoryButton(kShownRight); }
void RestartHandler(const TransportUse&) { RecordRestartButton(); }
// The solo field: a click switches solo, a double click the solo lock.
void SoloHandler(const TransportUse& use) {
  // The solo record has mask 0, so the shown byte has not been flipped beforehand and still tells
  // the old state.
  uint8_t solo = ShownHeader().Solo();
  // A single click turns 0 into 1 and any other mode, the lock's 3 included, into 0. A double
  // click asks for 3 whatever the byte holds.
  SetSoloMode(use.clickCount >= 2 ? 3 : (solo ? 0 : 1));
}
void SyncHandler(const TransportUse&) { SyncButton(); }
void FreeEventsHandler(const TransportUse&) { MtcFieldClick(); }
void ActivityHandler(const TransportUse&) { MidiResetFieldPress(); }
// The slider's mask is 0 as well, so a use of it through UseTransportField changes nothing.
void SliderHandler(const TransportUse&) {}
// A left press moves the song end up by one, a right press down by one.
void SongEndHandler(const TransportUse& use) { SongEndFieldStep(use.rightButton ? -1 : 1); }

using W = TransportWidget;
using F = TransportField;
// The activity field reads the activity records, not the header.
constexpr int32_t kActivityRecords = 6;

// The placement records, in drawing order.
const TransportPlacement kPlacements[] = {
    {F::kRecord, W::kGlyphButton, &kShownRecording, 0, 0, kGlyphRecord, RecordHandler},
    {F::kPause, W::kGlyphButton, &kShownPaused, 0, 0, kGlyphPause, PauseHandler},
    {F::kPlay, W::kGlyphButton, &kShownRunning, 0, 0, kGlyphPlay, PlayHandler},
    {F::kStop, W::kGlyphButton, &kShownRunning, 0, 0, kGlyphStop, StopHandler},
    {F::kSmpteTime, W::kTimeField, &kShownTime, 0, 14, -1, nullptr},
    {F::kBarPosition, W::kPositionField, &kShownPosition, 0, 14, -1, nullptr},
    {F::kPositionSlider, W::kSlider, &kShownPosition, 0, 0, -1, SliderHandler},
    {F::kToStartRight, W::kPlainButton, &kShownPlaying, 0, 0, -1, ToStartHandler},
    {F::kToStartLeft, W::kPlainButton, &kShownPlaying, 0, 0, -1, ToStartHandler},
    {F::kCycle, W::kGlyphButton, &kShownCycle, 0xFF, 0, kGlyphCycle, CycleHandler},
    {F::kPunch, W::kGlyphButton, &kShownPunch, 0xFF, 0, kGlyphPunch, PunchHandler},
    {F::kRewind, W::kGlyphButton, &kShownWind, 0, 0, kGlyphRewind, RewindHandler},
    {F::kForward, W::kGlyphButton, &kShownWind, 0, 0, kGlyphForward, ForwardHandler},
    {F::kClickPlay, W::kGlyphButton, &kShownClick, 0x01, 0, kGlyphClick, ClickHandler},
    {F::kClickRecord, W::kGlyphButton, &kShownClick, 0x02, 0, kGlyphClick, ClickHandler},
    {F::kLeftLocator, W::kPositionField, &kShownLeft, 0, 14, -1, nullptr},
    {F::kRightLocator, W::kPositionField, &kShownRight, 0, 14, -1, nullptr},
    {F::kLeftLocatorButton, W::kPlainButton, &kShownLeft, 0, 0, -1, LeftMemoryHandler},
    {F::kRightLocatorButton, W::kPlainButton, &kShownRight, 0, 0, -1, RightMemoryHandler},
    {F::kRecordRestart, W::kGlyphButton, &kShownRestart, 0xFF, 0, kGlyphRestart, RestartHandler},
    {F::kSolo, W::kSoloFace, &kShownSolo, 0, 4, -1, SoloHandler},
    {F::kSync, W::kGlyphButton, &kShownSync, 0, 0, kGlyphSync, SyncHandler},
    {F::kTempo, W::kValueField, &kShownTempo, 0, 9, -1, nullptr},
    {F::kNumerator, W::kValueField, &kShownNumerator, 0, 2, -1, nullptr},
    {F::kDenominator, W::kValueField, &kShownDenominator, 0, 2, -1, nullptr},
    {F::kDivision, W::kValueField, &kShownDivision, 0, 3, -1, nullptr},
    {F::kFreeEvents, W::kValueField, &kShownFreeCells, 0, 8, -1, FreeEventsHandler},
    {F::kActivity, W::kActivity, nullptr, 0, 10, -1, ActivityHandler},
    {F::kPunchIn, W::kPositionField, &kShownPunchIn, 0, 14, -1, nullptr},
    {F::kPunchOut, W::kPositionField, &kShownPunchOut, 0, 14, -1, nullptr},
    {F::kSongEnd, W::kBarField, &kShownEnd, 0, 3, -1, SongEndHandler},
};
// This checks the number of records, not their order. PlacementOf indexes the table by the enum
// value, so a new field must go to the same place in both lists, or fields would get each other's
// handlers.
static_assert(sizeof kPlacements / sizeof kPlacements[0] == kTransportFieldCount);

// Stays 0 until an entry of the click popup has been chosen.
int clickPopupOpening = 0;
// Null until the window installs its routine; ChangeTransportState tests it before calling.
TransportResizeRoutine resizeRoutine = nullptr;

}  // namespace

int32_t TransportPlacement::Offset() const {
  return shown ? static_cast<int32_t>(SongBlockRef::DisplayOffsetOf(shown->field)) : -1;
}
int32_t TransportPlacement::Length() const {
  return shown ? static_cast<int32_t>(SongHeaderRef::BytesOf(shown->field)) : kActivityRecords;
}

std::span<const TransportPlacement> TransportPlacements() { return kPlacements; }

// Values from kCount up are held to the last record, the song end. Code that uses kCount as a
// marker must therefore sort it out before it asks here.
const TransportPlacement& PlacementOf(TransportField field) {
  return kPlacements[std::min(static_cast<int>(field), kTransportFieldCount - 1)];
}

// ---- What the fields show ----

BarPositionParts SplitBarPosition(int32_t position) {
  SignatureState st;
  GetSignatureState(position, kSignatureOfRoot, st);
  BarPositionParts parts;
  // Each length is raised to at least 1, so an empty signature state cannot cause a division by
  // zero below.
  int64_t bar = std::max<int64_t>(1, st.barLength), beat = std::max<int64_t>(1, st.beatLength);
  int64_t division = std::max<int64_t>(1, st.divisionLength);
  // Taken in 64 bits, since the difference of two 32-bit positions may not fit in 32.
  int64_t from = int64_t{position} - st.startAbsolute;
  // Rounds down also before the start of the signature, where plain division would round toward
  // zero. With a bar of 3840, a distance of -1 gives bar -1 and a rest of 3839, and -3840 gives
  // bar -1 and a rest of 0. The rest is thus never negative.
  int64_t bars = from >= 0 ? from / bar : -((-from + bar - 1) / bar);
  int64_t rest = from - bars * bar;
  parts.bar = static_cast<int32_t>(st.barIndex + bars + 1);
  // With a bar of 4096, a beat of 1024 and a division of 512, a distance of 5900 is one whole bar
  // and a rest of 1804. That is beat 2 with 780 left, then division 2 with 268 left, and so tick
  // 2.
  parts.beat = static_cast<int32_t>(rest / beat + 1);
  rest %= beat;
  parts.division = static_cast<int32_t>(rest / division + 1);
  // Positions count 256 units to a tick, so the part below a whole tick is dropped from the shown
  // number.
  parts.tick = static_cast<int32_t>((rest % division) / 256 + 1);
  return parts;
}

std::string BarPositionText(int32_t position) {
  BarPositionParts p = SplitBarPosition(position);
  char text[40];
  // The widths add up to 14 characters with the blanks, which is the widthChars of the position
  // fields. A larger number, such as bar 10000, makes the text longer.
  std::snprintf(text, sizeof text, "%4d %2d %2d %3d", p.bar, p.beat, p.division, p.tick);
  return text;
}

std::string SmpteTimeText(int32_t frameTime, int format) {
  SmpteTime t;
  SplitSmpte(frameTime, format, &t);
  char text[40];
  // The remainders keep each part to two digits, so hour 123 shows as 23 and the text keeps to the
  // 14 characters of its field.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d.%02d", t.hours % 100, t.minutes % 100, t.seconds % 100,
                t.frames % 100, t.subFrames % 100);
  return text;
}

int32_t DivisionNoteValue(uint8_t code) {
  // An unknown code answers 0, which also keeps the index inside the table.
  if (code >= sizeof kDivisionTicks / sizeof kDivisionTicks[0]) return 0;
  // A whole note has 3840 ticks, so a division of 240 ticks shows as 16.
  return 3840 / kDivisionTicks[code];
}

// Code 0 gives 1 and code 6 gives 64. The limit matches the codes EditTransportField accepts, and
// any higher code answers 0.
int32_t DenominatorNoteValue(uint8_t code) { return code <= 6 ? 1 << code : 0; }

std::string TransportFieldText(SongPtr song, TransportField field) {
  // No song gives an empty text, the same answer as for a field that shows none.
  if (!IsSong(song)) return {};
  SongHeaderRef shown = SongBlockRef(song).Display();
  char text[40];
  switch (field) {
    case F::kSmpteTime:
      return SmpteTimeText(shown.ShownTime(), shown.SmpteFormat());
    case F::kBarPosition:
      return BarPositionText(shown.Position());
    case F::kLeftLocator:
      return BarPositionText(shown.LeftLocator());
    case F::kRightLocator:
      return BarPositionText(shown.RightLocator());
    case F::kPunchIn:
      return BarPositionText(shown.PunchIn());
    case F::kPunchOut:
      return BarPositionText(shown.PunchOut());
    case F::kTempo: {
      int32_t tempo = shown.Tempo();
      // The tempo is kept in ten-thousandths: 1205000 shows as " 120.5000". The sign belongs to
      // the whole part, so the remainder is printed without it.
      std::snprintf(text, sizeof text, "%4d.%04d", tempo / 10000, std::abs(tempo % 10000));
      return text;
    }
    case F::kNumerator:
      std::snprintf(text, sizeof text, "%2d", shown.SignatureNumerator());
      return text;
    case F::kDenominator:
      // Left-aligned, unlike the numerator, so that both numbers stand close to the stroke between
      // them.
      std::snprintf(text, sizeof text, "%-2d", DenominatorNoteValue(shown.SignatureDenominator()));
      return text;
    case F::kDivision:
      std::snprintf(text, sizeof text, "%3d", DivisionNoteValue(shown.Division()));
      return text;
    case F::kFreeEvents:
      std::snprintf(text, sizeof text, "%8u", shown.FreeEventCells());
      return text;
    case F::kSongEnd:
      // The end is kept as a position, but its bar number alone is shown.
      std::snprintf(text, sizeof text, "%3d", SplitBarPosition(shown.End()).bar);
      return text;
    default:
      return {};
  }
}

bool TransportFieldOn(SongPtr song, TransportField field) {
  if (!IsSong(song)) return false;
  const TransportPlacement& p = PlacementOf(field);
  // The activity field has no shown value and so is never on.
  if (!p.shown) return false;
  // A field's first byte: a switch's byte (the buttons show only those).
  uint8_t value = static_cast<uint8_t>(p.shown->read(SongBlockRef(song).Display()));
  switch (field) {
    case F::kStop:
      // Play and Stop read the same running byte, Play through the default case, so one of the two
      // is on at any time.
      return value == 0;
    case F::kRewind:
      // The wind value was read as an unsigned byte, so its sign has to be restored: 254 becomes
      // -2 and lights Rewind. At 0 neither wind button is on.
      return static_cast<int8_t>(value) < 0;
    case F::kForward:
      return static_cast<int8_t>(value) > 0;
    case F::kClickPlay:
      return (value & p.mask) != 0;
    case F::kClickRecord:
      // Bit 1 set means no click while recording: the button is on while
      // the bit is clear, as the metronome clicks then.
      return (value & p.mask) == 0;
    default:
      return value != 0;
  }
}

// ---- Using a field ----

void UseTransportField(TransportField field, const TransportUse& use) {
  const TransportPlacement& p = PlacementOf(field);
  // The song test must come before the header is touched. Fields without a handler, such as the
  // locators, are changed through EditTransportField instead.
  if (!p.handler || !Song()) return;
  // A right press leaves the shown bits alone and just reaches the handler, which may open a popup
  // for it.
  if (p.mask && p.shown && !use.rightButton) {
    const auto value = static_cast<uint8_t>(p.shown->read(ShownHeader()));
    // Mask 0xFF marks a byte that is one switch: any value but 0 becomes 0, and 0 becomes 1. Other
    // masks flip their own bit and keep the rest, so click switches of 3 with mask 2 become 1.
    p.shown->write(ShownHeader(), p.mask == 0xFF ? (value ? 0 : 1) : static_cast<uint8_t>(value ^ p.mask));
  }
  p.handler(use);
}

bool EditTransportField(TransportField field, int32_t value) {
  if (!Song()) return false;
  const TransportPlacement& p = PlacementOf(field);
  const SongHeaderRef shown = ShownHeader();
  auto store = [&](int32_t v) {
    if (p.shown) p.shown->write(shown, v);
  };
  switch (field) {
    case F::kSmpteTime: {
      // A typed time leaves external sync and locates there.
      int32_t time = std::clamp<int32_t>(value, 0, kLargestShownTime);
      store(time);
      DropExternalSync();
      LocateSongPositionAndRemember(RealTimeToPos(time), 0);
      return true;
    }
    case F::kBarPosition:
      // The value is a position of 256 units per tick and the call takes whole ticks: 256000 is
      // passed on as 1000. The shown copy is not written here.
      SetTypedPosition(value >> 8);
      return true;
    case F::kLeftLocator:
    case F::kRightLocator:
    case F::kPunchIn:
    case F::kPunchOut: {
      // Must come before ApplyLocatorEdit, which is told which locator changed but not its new
      // value.
      store(value);
      static constexpr LocatorField kWhich[] = {LocatorField::kLeft, LocatorField::kRight, LocatorField::kPunchIn,
                                                LocatorField::kPunchOut};
      // The index has to follow the order of kWhich: left, right, punch in, punch out.
      int index = field == F::kLeftLocator ? 0 : field == F::kRightLocator ? 1 : field == F::kPunchIn ? 2 : 3;
      ApplyLocatorEdit(kWhich[index]);
      return true;
    }
    case F::kTempo:
      store(value);
      SetTransportTempo(value);
      return true;
    case F::kNumerator:
      // A refused value returns before the store, so the shown header keeps the old one.
      if (value < 1 || value > 99) return false;
      store(value);
      ApplySignatureEdit();
      return true;
    case F::kDenominator:
      // The value is a code, not the note value: 2 stands for a denominator of 4. A caller with a
      // typed note value has to convert it first.
      if (value < 0 || value > 6) return false;
      store(value);
      ApplySignatureEdit();
      return true;
    case F::kDivision:
      // Also a code, the index into kDivisionTicks.
      if (value < 0 || value >= static_cast<int32_t>(sizeof kDivisionTicks / sizeof kDivisionTicks[0])) return false;
      store(value);
      ApplyDivisionEdit();
      return true;
    case F::kSongEnd:
      SetSongEnd(value);
      return true;
    default:
      return false;
  }
}

// ---- Popups ----

void RecordPopupChoice(int index) {
  // Index 3 is the separator's place in the list and falls to the default, as does any index past
  // the end.
  switch (index) {
    case 0:
      RecordCommand(0);
      break;
    case 1:
      RecordCommand(1);
      break;
    case 2:
      ToggleRecording();
      break;
    case 4:
      OpenRecordingOptions();
      break;
    default:
      break;
  }
}

// Notes the choice before the window is opened. Any other index does nothing and leaves the last
// note as it was.
void ClickPopupChoice(int index) {
  if (index == 0) {
    clickPopupOpening = 1;
    OpenRecordingOptions();
  } else if (index == 1) {
    clickPopupOpening = 2;
    OpenClickWindow();
  }
}

int LastClickPopupOpening() { return clickPopupOpening; }

namespace {

constexpr uint16_t kPopupItemFlags = kKindMenuEntry;
// Entries with this flag have their handler asked for a check mark, so the handler must be able to
// answer without carrying out the command.
constexpr uint16_t kCheckedItemFlags = kKindMenuEntry | kItemAskCheck;
constexpr uint16_t kSeparatorFlags = 0x4400 | kKindMenuEntry;

int RecordMenu(int value) {
  // A value with a bit of 0x300 set is answered with 1 and runs nothing. Thus 0x102 answers 1,
  // while a plain 2 runs the third entry.
  if (value & 0x300) return 1;
  RecordPopupChoice(value & 0x7F);
  return 0;
}
int ClickMenu(int value) {
  if (value & 0x300) return 1;
  ClickPopupChoice(value & 0x7F);
  return 0;
}
// The value goes on whole, so SyncMenuItem sees the upper bits that the other popup handlers
// filter out.
int SyncMenu(int value) { return SyncMenuItem(static_cast<uint32_t>(value)); }
// The tempo list entry of the Sync popup (its value is its index).
int TempoListMenu(int value) {
  if (value & 0x300) return 1;
  SyncPopupChoice(value & 0x7F);
  return 0;
}

MenuCommandItem Entry(MenuHandler handler, const char* label, uint16_t value, uint16_t flags = kPopupItemFlags) {
  return MenuCommandItem{SpecItem{flags}, handler, Text(label), value};
}
MenuCommandItem Separator() { return MenuCommandItem{SpecItem{kSeparatorFlags}, nullptr, Text("-"), 0}; }

// Takes the items by reference, since the pointers handed out refer to the caller's array and not
// to a copy. That array must stay in place as long as the tree is used.
template <size_t N>
std::array<SpecItem*, N> Pointers(std::array<MenuCommandItem, N>& items) {
  std::array<SpecItem*, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = items[i].spec();
  return out;
}

// Each item array is defined before its pointer run, and the run before its tree, because they are
// initialized in this order. The values are the list indexes that RecordPopupChoice switches on,
// with 3 left to the separator.
std::array<MenuCommandItem, 5> recordItems = {Entry(RecordMenu, kRecordPopupEntries[0], 0),
                                              Entry(RecordMenu, kRecordPopupEntries[1], 1),
                                              Entry(RecordMenu, kRecordPopupEntries[2], 2), Separator(),
                                              Entry(RecordMenu, kRecordPopupEntries[4], 4)};
std::array<SpecItem*, 5> recordRun = Pointers(recordItems);
// A popup is built from a menu entry: each tree is one entry whose items
// become the popup's list.
ButtonItem recordTree{SpecItem{kKindButton}, ItemRun(recordRun), Text("Record"), 0};

std::array<MenuCommandItem, 2> clickItems = {Entry(ClickMenu, kClickPopupEntries[0], 0),
                                             Entry(ClickMenu, kClickPopupEntries[1], 1)};
std::array<SpecItem*, 2> clickRun = Pointers(clickItems);
ButtonItem clickTree{SpecItem{kKindButton}, ItemRun(clickRun), Text("Click"), 0};

// The Sync popup is built from the sync model's entries on first use.
std::array<MenuCommandItem, 16> syncItems{};
std::array<SpecItem*, 16> syncRun{};
// An empty list here means that SyncPopupTree has not filled the entries yet.
ButtonItem syncTree{SpecItem{kKindButton}, ItemRun(), Text("Sync"), 0};

// The local menu.
int SizeMenu(int value) { return TransportSizeMenuCommand(value); }
int LevelMenu(int value) { return TransportLevelMenuCommand(value); }
// The size labels and the values sent part ways after 2: label 3 sends 17 and label 8 sends 22.
// Changing a label therefore does not change the level, and the reverse.
std::array<MenuCommandItem, 14> localItems = {
    Entry(LevelMenu, " 0", 0, kCheckedItemFlags),  Entry(LevelMenu, " 1", 1, kCheckedItemFlags),
    Entry(LevelMenu, " 2", 2, kCheckedItemFlags),  Entry(LevelMenu, " 3", 17, kCheckedItemFlags),
    Entry(LevelMenu, " 4", 18, kCheckedItemFlags), Entry(LevelMenu, " 5", 19, kCheckedItemFlags),
    Entry(LevelMenu, " 6", 20, kCheckedItemFlags), Entry(LevelMenu, " 7", 21, kCheckedItemFlags),
    Entry(LevelMenu, " 8", 22, kCheckedItemFlags), Entry(SizeMenu, "smaller", kTransportSmaller),
    Entry(SizeMenu, "larger", kTransportLarger),   Separator(),
    Entry(SizeMenu, "Legend", kTransportLegend, kCheckedItemFlags),
    Entry(SizeMenu, "Position Slider", kTransportSlider, kCheckedItemFlags),
};
std::array<SpecItem*, 14> localRun = Pointers(localItems);
ButtonItem localEntry{SpecItem{0x4400 | kKindButton}, ItemRun(localRun), Text("Transport"), 0};
std::array<SpecItem*, 1> localEntryRun = {localEntry.spec()};
MenuContainerItem localBar{SpecItem{kKindMenuBar}, ItemRun(localEntryRun), Text(), 0};

}  // namespace

SpecItem* RecordPopupTree() { return recordTree.spec(); }
SpecItem* ClickPopupTree() { return clickTree.spec(); }

SpecItem* SyncPopupTree() {
  // The filled list doubles as the mark that the tree is built, so later calls return the same
  // entries without asking the sync model again.
  if (syncTree.menu.empty()) {
    size_t n = 0;
    for (const SyncPopupEntry& e : SyncPopupEntries()) {
      // Entries past the sixteenth are left out, as the arrays cannot grow without moving the
      // items the pointers refer to.
      if (n == syncItems.size()) break;
      // Tested ahead of the sign check, so this entry gets its own handler whatever its code. It
      // carries its index, while ordinary entries carry their code.
      if (e.code == kSyncPopupTempoList)
        syncItems[n] = Entry(TempoListMenu, e.text, static_cast<uint16_t>(n));
      else if (e.code < 0)
        syncItems[n] = Separator();
      else
        syncItems[n] = Entry(SyncMenu, e.text, static_cast<uint16_t>(e.code), kCheckedItemFlags);
      syncRun[n] = syncItems[n].spec();
      ++n;
    }
    // The run covers just the n entries filled, not the whole array.
    syncTree.menu = ItemRun(syncRun.data(), n);
  }
  return syncTree.spec();
}

SpecItem* TransportLocalMenu() { return localBar.spec(); }

namespace {

// The record of the open transport window (0 when none is open): the menu
// works on its level and options.
EditorWindowPtr MenuWindowRecord() {
  // An answer of 0 makes ChangeTransportState work on the working state alone.
  WindowRecord* record = TransportWindowRecord();
  return record ? FindEditorWindow(record) : 0;
}

// A size or option change of the open window, or of the working state
// alone when no window is open.
template <typename Change>
int ChangeTransportState(int value, Change change) {
  const bool query = (value & kTransportQuery) != 0;
  EditorWindowPtr record = MenuWindowRecord();
  // Loads the open window's own level and options first, so the change starts from what that
  // window has.
  if (record) ReadTransportRecord(record, TransportState());
  // The value is passed on with its query bit, so the change routine can tell a query from a
  // command.
  int answer = change(TransportState(), value);
  // A query ends here: nothing is written back and no window is resized.
  if (query) return answer;
  // Written before the resize routine runs, so that the record already holds the new state by
  // then.
  if (record) WriteTransportRecord(record, TransportState());
  if (resizeRoutine) resizeRoutine();
  return answer;
}

}  // namespace

int TransportSizeMenuCommand(int value) { return ChangeTransportState(value, TransportSize); }

int TransportLevelMenuCommand(int value) {
  // Answered before the working state is read or changed.
  if (value & 0x100) return 1;
  return ChangeTransportState(value, TransportSizeLevel);
}

// There is one routine at a time: a new one replaces the last, and null turns the call off.
void SetTransportResizeRoutine(TransportResizeRoutine routine) { resizeRoutine = routine; }

}  // namespace orvandel
