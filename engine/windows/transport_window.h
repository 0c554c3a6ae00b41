// The transport window (window type 10): its size level and option word,
// the local menu's commands, the measurement of the window, the notice
// table that decides which fields a notice redraws, the text of the MIDI
// activity lines, the solo field's face and the placement of the window's
// popups.
//
// The fields show the song's `DisplayHeader`, never the live engine values:
// everything here runs on the user-interface thread.  The only value the
// timer thread sets for the window, the time-code activity bits, is taken
// by exchange (`TakeMtcActivity`), so no bit is lost between set and clear.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sequencer_idle_poll.h"
#include "engine/windows/transport_layout.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {

// ---- Option word ----
inline constexpr uint16_t kTransportLegend = 0x01;
inline constexpr uint16_t kTransportSlider = 0x02;
inline constexpr uint16_t kTransportBit2 = 0x04;
inline constexpr uint16_t kTransportSmpteHidden = 0x20;
inline constexpr uint16_t kTransportBarHidden = 0x40;

// ---- Local menu commands ----
inline constexpr int kTransportQuery = 0x200;  // the menu asks whether an entry is checked
inline constexpr int kTransportSmaller = 3;
inline constexpr int kTransportToggleBit2 = 4;
inline constexpr int kTransportLarger = 5;
inline constexpr int kTransportToggleBar = 64;

// The levels offered, in menu order (" 0" .. " 8"), and the largest.
inline constexpr int kTransportLevels[] = {0, 1, 2, 17, 18, 19, 20, 21, 22};
inline constexpr int kTransportMaxLevel = 23;

// The layout flags of `DrawTransport`.
inline constexpr uint16_t kTransportWideGaps = 0x100;
inline constexpr uint16_t kTransportTallRows = 0x200;
inline constexpr uint16_t kTransportFullLayout = 0x400;
inline constexpr uint16_t kTransportActivity = 0x800;
inline constexpr uint16_t kTransportWindowLayout = 0x1F00;
// The flags of the editors' transport strips while they redraw a notice.
inline constexpr uint16_t kTransportStripRedraw = 0xC01;

struct TransportWindowState {
  int16_t sizeLevel = 2;
  uint16_t options = kTransportLegend;
  SongPtr shownSong = 0;
  // The client size of the last measurement.
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  // Where the first measurement of the run placed the window.
  int32_t x = 0, y = 0;
};
// The working state of the transport window being handled: loaded from
// the window's record before it is drawn or its menu runs, and stored back
// after a change (without an open window, the menu works on it alone).
TransportWindowState& TransportState();

// ---- The window's record ----
// The size level and the option word live in the window's `EditorWindow`,
// so that each window, the template the next one opens from, and every
// stored window layout keep their own: the option word at 126 (the
// template drops its bits 3-6, so a new window shows both positions) and
// the size level at 128.  Bit 15 of the stored option word says the record
// holds them; a record without it (a fresh template, a layout saved before)
// gives the defaults.  Both words may come from a song file: a level that
// is not offered gives the default level, unknown option bits are dropped,
// and both positions are never hidden at once.
inline constexpr uint16_t kTransportRecordKept = 0x8000;
inline constexpr uint16_t kTransportKnownOptions =
    kTransportLegend | kTransportSlider | kTransportBit2 | kTransportSmpteHidden | kTransportBarHidden;
inline constexpr int16_t kTransportDefaultLevel = 2;
inline constexpr uint16_t kTransportDefaultOptions = kTransportLegend;

class TransportRecordRef {
 private:
  static constexpr uint32_t kEwTransportOptions = 126;  // u16: options, bit 15 the kept mark
  static constexpr uint32_t kEwTransportLevel = 128;    // i16

 public:
  explicit TransportRecordRef(EditorWindowPtr window) : a_(window) {}
  explicit operator bool() const { return a_ != 0; }
  uint16_t StoredOptions() const { return static_cast<uint16_t>(host::Load16(a_, kEwTransportOptions)); }
  int16_t StoredLevel() const { return host::LoadS16(a_, kEwTransportLevel); }
  void Store(int16_t level, uint16_t options) const {
    host::Store16(a_, kEwTransportOptions, static_cast<uint32_t>(options | kTransportRecordKept));
    host::Store16(a_, kEwTransportLevel, static_cast<uint32_t>(level));
  }

 private:
  EditorWindowPtr a_;
};
// Whether the record holds a level and options (its mark is set).
bool TransportRecordHoldsState(EditorWindowPtr window);
// Whether a level is one the menu offers (0, 1, 2, 17..23).
bool IsOfferedTransportLevel(int level);
// The level and options a record holds (checked as above) into the state;
// nothing for a null record.
void ReadTransportRecord(EditorWindowPtr window, TransportWindowState& state);
// The state's level and options into the record.
void WriteTransportRecord(EditorWindowPtr window, const TransportWindowState& state);
// The template (or window) record measured by its own level and options:
// its client size, and at the first measurement of a run its place.
void MeasureTransportRecord(EditorWindowPtr window);

// Local menu: the option commands (see the option word) and "smaller" /
// "larger".  A command with `kTransportQuery` answers whether its entry is
// checked (command & 0x7F & options) and changes nothing; otherwise the
// window is measured again and 0 answered.
int TransportSize(TransportWindowState& state, int command);
// The size entries: `kTransportQuery` + level; a query answers whether the
// level is the current one, a plain call sets it and measures again.
int TransportSizeLevel(TransportWindowState& state, int command);

// The line height of a level's font, at least 12.
int TransportFontHeight(int level);
// The window's client size for the fonts' metrics and the option word.
// The drawn area is as wide as every group of the window's layout side by
// side (`TransportColumnsFor`): 51 W + 9 H + 10 w + 72 for the level
// font's character width W and line height H (at least 12) and the
// character width w of the legend's font, in which the activity display's
// ten characters are drawn (while those hold the switches under them);
// 4 H + 7 high, one line more with the position slider and two label lines
// less 1 with the legend.
struct TransportMeasure {
  int32_t width = 0, height = 0;              // the drawn area
  int32_t clientWidth = 0, clientHeight = 0;  // the window's client area
};
TransportMeasure TransportSizeFor(const TransportMetrics& metrics, uint16_t options);
// The same with the legend's font taken as wide as the level's.
TransportMeasure TransportSizeFor(int lineHeight, int charWidth, int labelLineHeight, uint16_t options);
// Measures the window with the level's font; the first measurement of a
// program run also places it centred at the bottom of the screen (never
// left of or above the screen's origin), and answers true then.
bool MeasureTransport(TransportWindowState& state);
// A new program run (tests): the next measurement places the window again.
void ForgetTransportPlacement();

// ---- The notice table ----
// One redraw request: a `DisplayHeader` range given as a song offset, or
// one of the fields without a header range.
inline constexpr int32_t kRedrawActivityRecords = -1;  // the activity lines, without frame drawing
inline constexpr int32_t kRedrawIconField = -2;        // the icon field of group 5
inline constexpr int32_t kRedrawSyncIndicator = -3;    // the activity indicator on the Sync button
// The Record button's blink attributes: all bits in the blink phase, else
// 512; 0 draws it normally.
inline constexpr int32_t kBlinkOnAttribute = 0xFFFF;
inline constexpr int32_t kBlinkOffAttribute = 512;
struct TransportRedraw {
  int32_t offset;
  int32_t length;
  int32_t attribute = 0;
  friend bool operator==(const TransportRedraw&, const TransportRedraw&) = default;
};
// Where redraw requests go: by default `RedrawFieldsForData` of the song's
// header range.  Tests install a recorder.
using TransportRedrawSink = void (*)(SongPtr song, TransportRedraw redraw);
TransportRedrawSink SetTransportRedrawSink(TransportRedrawSink sink);

// What the window knows while it handles one notice.
struct TransportNoticeContext {
  SongPtr song = 0;
  uint16_t options = 0;      // the window's option word
  bool transportWindow = true;  // window type 10 (its hide bits apply)
  bool blinkTick = false;    // the notice arrives in the blink tick
  bool blinkOn = false;      // the blink phase is on
};
// The attribute the Record button is drawn with while recording with punch
// on: normal inside the punch window, else blinking; -1 when the button
// does not blink (not recording or punch off).
int32_t RecordButtonBlink(SongPtr song, bool blinkOn);
// Redraws the fields one notice names.  Final forms (0x200) are skipped,
// the interim bit is ignored.  Answers the number of requests made.
int ProcessTransportJob(const TransportNoticeContext& context, NoticeCode code, int32_t value);
// The bits the Sync button's time-code light shows: the time-code activity
// the last position notice of a blink tick took (0: the light is out).
uint8_t LastSyncIndicatorBits();
// The light out (a new run; tests).
void ResetSyncIndicator();

// ---- Activity lines ----
// The text of one activity line: the data bytes of a SysEx cell (at most
// the 6 bytes of the cell), the empty text before any event, else channel,
// kind and the data bytes.
std::string ActivityLineText(const ActivityCell& cell, const char* emptyText);
inline constexpr const char* kNoInputText = "No In";
inline constexpr const char* kNoOutputText = "No Out";

// ---- Solo field ----
// The button face of the solo field for the song's solo byte: 1 off, 4 on,
// 7 with bit 1 set.
int SoloFieldFace(uint8_t soloByte);

// ---- Popups ----
// The top-left corner of a popup of `entries` entries opened under a field
// (its left edge and bottom), moved up to stay above the work area's bottom.
struct PopupOrigin {
  int32_t x, y;
};
PopupOrigin TransportPopupOrigin(int32_t fieldLeft, int32_t fieldBottom, int entries, int32_t workAreaBottom);

// ---- Start-up and the free-memory field ----
// The free-memory field shows something else now (the measured time-code
// frequency toggled): redraw it.  User-interface thread.
void RedrawTransportMemoryField();
int TransportMemoryFieldRedraws();

}  // namespace orvandel
