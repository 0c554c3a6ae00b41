// The fields of the transport window: one placement record per field,
// binding a widget to the `DisplayHeader` byte range it shows (given as a
// song offset) and to the handler that runs when the field is used; the
// group labels; what the fields show as text; and the window's popups and
// local menu.
//
// The fields show the `DisplayHeader` copy of the transport values, so
// reading them never touches the bytes the engine writes.  A switch field
// toggles its shown bits first and then runs its handler, which applies the
// shown value to the song (engine/transport_operations.h); a value field's
// edit stores the new value in the shown copy and runs its handler the same
// way.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "forms/form_tree.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

enum class TransportField : uint8_t {
  kRecord,
  kPause,
  kPlay,
  kStop,
  kSmpteTime,
  kBarPosition,
  kPositionSlider,
  kToStartRight,  // the "to start" button beside the right locator
  kToStartLeft,   // the one beside the left locator
  kCycle,
  kPunch,
  kRewind,
  kForward,
  kClickPlay,    // the click button while not recording
  kClickRecord,  // the one while recording
  kLeftLocator,
  kRightLocator,
  kLeftLocatorButton,
  kRightLocatorButton,
  kRecordRestart,
  kSolo,
  kSync,
  kTempo,
  kNumerator,
  kDenominator,
  kDivision,
  kFreeEvents,
  kActivity,
  kPunchIn,
  kPunchOut,
  kSongEnd,
  kCount
};
inline constexpr int kTransportFieldCount = static_cast<int>(TransportField::kCount);

enum class TransportWidget : uint8_t {
  kGlyphButton,   // a square button with its glyph; pressed while its shown bits are on
  kPlainButton,   // a small button without caption
  kTimeField,     // the shown time as hours, minutes, seconds, frames and sub-frames
  kPositionField, // a position as bar, beat, division and tick
  kBarField,      // a position as its bar number (3 digits)
  kValueField,    // a number
  kSoloFace,      // the solo field's button face
  kSlider,        // the song position bar
  kActivity,      // the two activity lines
};

// What a use of a field knows: the mouse button and the click count.
struct TransportUse {
  bool rightButton = false;
  int clickCount = 1;
  // The left and right edge (client x) of the field pressed.
  int32_t left = 0;
  int32_t right = 0;
};
using TransportHandler = void (*)(const TransportUse& use);

// The shown value a field reads and writes: one `DisplayHeader` field,
// reached through the header view's accessors (a byte field's value is its
// byte, a 32-bit field's its value), and which field it is, for the redraw
// ranges that name it by place.
struct ShownValue {
  SongField field;
  int32_t (*read)(SongHeaderRef shown);
  void (*write)(SongHeaderRef shown, int32_t value);
};

// One placement record.
struct TransportPlacement {
  TransportField field;
  TransportWidget widget;
  const ShownValue* shown;  // the shown data (nullptr: the activity records)
  uint8_t mask;    // switch bits toggled before the handler (0: none)
  int widthChars;  // the field's width in characters (0: a square button)
  int glyph;       // the button's glyph (TransportGlyph), -1 for none
  TransportHandler handler;
  // The song offset of the shown data (-1: the activity records) and the
  // bytes of it the field reads.
  int32_t Offset() const;
  int32_t Length() const;
};
std::span<const TransportPlacement> TransportPlacements();
const TransportPlacement& PlacementOf(TransportField field);

// The group labels in drawing order and the window's title line.
inline constexpr const char* kTransportTitle = " Transport";
inline constexpr const char* kTransportLabels[] = {"SMPTE/Bar Position", "Cycle", "   Rew", "     FF",
                                                  "    Click",          " Locator", "Tempo", "Signature",
                                                  "MIDI Activity",      "Song End"};

// ---- What the fields show ----
// The bar position of a song position: bar, beat, division and tick, each
// counted from 1, by the signature in force.
struct BarPositionParts {
  int32_t bar = 1, beat = 1, division = 1, tick = 1;
};
BarPositionParts SplitBarPosition(int32_t position);
std::string BarPositionText(int32_t position);
// The shown time (FrameTime of the song's format) as "hh:mm:ss:ff.ss".
std::string SmpteTimeText(int32_t frameTime, int format);
// The division code shown as its note value (16 for code 7).
int32_t DivisionNoteValue(uint8_t code);
// The denominator code shown as its note value (4 for code 2).
int32_t DenominatorNoteValue(uint8_t code);
// The text of a field of the song's shown header (buttons have none).
std::string TransportFieldText(SongPtr song, TransportField field);
// Whether a switch button shows pressed.  The recording click button is
// on while the song clicks while recording (its bit 1 clear).
bool TransportFieldOn(SongPtr song, TransportField field);

// ---- Using a field ----
// A click on a field: switch bits toggled in the shown header, then the
// handler.  Nothing for a field without handler or without a song.
void UseTransportField(TransportField field, const TransportUse& use);
// A value typed into a value field: stored in the shown header (positions
// and numbers as the field shows them) and applied by the field's handler.
// Answers false for a field that takes no typed value.
bool EditTransportField(TransportField field, int32_t value);

// ---- Popups ----
// The Record popup's entries (1 Record, 2 Record Repeat, 3 Record Toggle,
// 4 Recording Options...; "-" a separator) and the click popup's.
inline constexpr const char* kRecordPopupEntries[] = {"Record", "Record Repeat", "Record Toggle", "-",
                                                     "Recording Options..."};
inline constexpr const char* kClickPopupEntries[] = {"Recording Options...", "MIDI Metronome Click..."};
// Runs the entry chosen from the Record popup (its index in the list).
void RecordPopupChoice(int index);
// Runs the entry chosen from the click popup.
void ClickPopupChoice(int index);
// The popup menu tree of the Record, click or Sync popup (for PopupMenuAt).
SpecItem* RecordPopupTree();
SpecItem* ClickPopupTree();
SpecItem* SyncPopupTree();
// What a chosen click-popup entry opened last (1 recording options, 2 the
// metronome's click object), for tests.
int LastClickPopupOpening();

// ---- The local menu ----
// The window's local menu bar: the size entries " 0" .. " 8", "smaller",
// "larger", a separator, "Legend" and "Position Slider".
SpecItem* TransportLocalMenu();
// The handlers the local menu runs on the program's transport window.
int TransportSizeMenuCommand(int value);
int TransportLevelMenuCommand(int value);
// Called after a size or option change of the window: re-measure done by
// the caller, the window resized and redrawn.  Installed by the window.
using TransportResizeRoutine = void (*)();
void SetTransportResizeRoutine(TransportResizeRoutine routine);

}  // namespace orvandel
