// The sample player window (window type WT_WAVEPLAYER): the editor of the
// song's sample player object (object 32), one row per key from 71 down to
// 60 with the note name (over a keyboard picture when Keyboard is on), the
// wave file's name and, by the view switches, the key's parameters (Tune,
// Start, Length), its file's format, the waveform with the region and the
// trigger mode.
//
// Every change (a file chosen or removed, a field edited, the region
// dragged) is written into the key's record in the song first and then
// applied to the sample player, so the voices follow the records.  The
// window's local menus are "Initialize" and "View".
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "media/wave/wave_key_record.h"
#include "media/windows/wave_player_layout.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;
struct SpecItem;

inline constexpr char kWavePlayerTitle[] = "WAVEPLAYER";
inline constexpr char kWaveFilesFilter[] = "Wave Files (*.WAV)\0*.wav\0";
inline constexpr char kRemoveFileAlert[] = "[1][Remove File |& ?][OK|Cancel]";
inline constexpr char kWavePathTooLongAlert[] = "[1][The path of this file is too long:|&][Cancel]";

// The bytes of an `EditorWindow` the sample player window owns: its view
// switches (view byte 3).  The zooms and scroll are the window's own.
class WavePlayerWindowRef : public EditorWindowRef {
 public:
  explicit WavePlayerWindowRef(EditorWindowPtr window) : EditorWindowRef(window) {}
  uint8_t Switches() const { return ViewByte(kSwitchesByte); }
  void SetSwitches(uint8_t v) const { SetViewByte(kSwitchesByte, v); }
  // The view as the layout reads it (vertical zoom held to 0..2).
  WavePlayerView View() const;

 private:
  static constexpr int kSwitchesByte = 3;
};

// The Options menu command "&WavePlayer...": with 0x100 answers whether a
// song is open; else makes object 32 a sample player object when that slot
// is free, opens or fronts the window and waits for the mouse button.
int WavePlayerCommand(int flags);
// The "View" menu: 1 Wave Display, 2 Parameters, 4 File Info, 8 Keyboard
// toggled and the window redrawn; with 0x200 answers the switch, with
// 0x100 always enabled.
int ViewCommand(int flags);
// The "Initialize" menu: 0 "Default Parameters", 1 "Delete All
// Assignments".
int InitializeCommand(int arg);

// The sample player object of the current song (object 32 when it is one),
// and a key's record in it (invalid below 128: the key has none).
host::Addr32 WavePlayerObject();
WaveKeyRecordRef WaveKeyRecordOf(int key);

// A click on a key's file name: with the right button the remove alert,
// else the open dialog.
void WaveFileClick(int key, bool rightButton);
// Sends the key's note on, waits for the release, sends its note off.
void AuditionKey(int key);
// A field of a key's row changed; `fieldClass` 1 region (Tune, Start,
// Length, waveform), 2 trigger.
inline constexpr int kWaveParRegion = 1;
inline constexpr int kWaveParFilter = 2;
inline constexpr int kWaveParAlias = 4;
void WaveParChanged(int key, int fieldClass);
// The region snapped to zero crossings (ends: 2 the start, 1 the end).
void SnapRegionToZeroCrossing(WaveKeyRecordRef record, int key, int ends);
// A press in a key's waveform box (window client coordinates of the box).
void WaveDisplayClick(int key, int boxX, int boxY, int boxW, int boxH);
// Frees the cached waveform picture.
void FreeWaveformCache();
// Whether a picture is cached, and for which key (tests).
bool WaveformCached(int* key = nullptr);

// Draws the waveform of a key into the current port, in a box.
void DrawWaveDisplay(int key, WaveKeyRecordRef record, int x, int y, int w, int h, bool dragging);

// The window's content routine: the header, the left column and the rows.
void WavePlayerWindowContent(WindowRecord* record);
// Gives a window of type WT_WAVEPLAYER its routines and local menus.
void InstallWavePlayerWindow(WindowRecord* record);
// The open sample player window of the active document (null: none).
WindowRecord* WavePlayerWindow();
// The layout of the window's rows as drawn now.
WaveRowLayout WavePlayerRowLayout(WindowRecord* record, int* rowHeight);
// The local menu bar (built on first use).
SpecItem* WavePlayerLocalMenuBar();
// Sets a value field of a key as typed entry does (the value held to the
// field's range, then WaveParChanged).  False for a key without a file.
bool SetWaveField(int key, WaveField field, int32_t value);

// Tests: the cache freed and the deferred calls forgotten.
void ResetWavePlayerWindowForTesting();

}  // namespace orvandel
