// The routines of the editors and the score that the song model calls.
//
// The song model includes none of their headers: it reaches them through
// change notices, or, where it needs an answer or a step done at once,
// through this table.  The editors and the score put their routines in it
// when the program starts (RegisterEditorHooks,
// editors/editor_hook_registration.h, and RegisterScoreHooks,
// score/window/score_hook_registration.h); the program's start-up and every
// test executable call both.  Until a routine is registered its slot
// answers as the editors' routine does while it is not built: no mouse
// over any window, no definitions, nothing to check, draw, free or play.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "song/song_block.h"

namespace orvandel {

struct EditorHooks {
  // ---- the sequence editors ----
  // The position under the mouse in a window, relative to its sequence's
  // start, at least 0xF0000.
  int32_t (*mousePosition)(uint32_t window) = [](uint32_t) -> int32_t { return 0xF0000; };
  // The 1-based track row of the arrange window under the mouse.
  int32_t (*trackRowAtMouse)() = []() -> int32_t { return 1; };
  // Drags the selected Launches of the current arrange window.
  void (*dragLaunches)(int mode) = [](int) {};
  // Checks every Launch of a folder (folder number minus 4) for a valid
  // track number.
  void (*checkLaunchTrackNumbers)(int32_t folderMinus4) = [](int32_t) {};
  // Selects a track of a folder (-1: the record folder) as the record
  // track, with its Launches unless Ctrl is among the modifiers; null
  // until registered (the record track alone is set then).
  void (*selectTrack)(int32_t track, int32_t folder, uint16_t modifiers) = nullptr;
  // The address of the two hyper-draw definition bytes of a sequence header
  // shown in a window (song/hyper_lane_definition.h); 0 for none.
  host::Addr32 (*laneDefinition)(host::Addr32 sequenceHeader, uint32_t window) =
      [](host::Addr32, uint32_t) -> host::Addr32 { return 0; };
  // Reorders a sequence's hyper-editor lanes; answers the steps taken.
  int (*sortHyperLanes)(int32_t sequence) = [](int32_t) { return 0; };
  // Loads the parameter box of the current window from a sequence.
  void (*loadSequenceParameterBox)(int32_t sequence, int32_t none) = [](int32_t, int32_t) {};
  // Deselects the events the current window does not show; answers how many.
  int (*deselectShownEvents)() = []() { return 0; };
  // Plays an event as a preview (0 ends the one sounding); whether the
  // preview sounding is due to end; the event list's creation state reset.
  void (*playSelectedEvent)(uint32_t event, int flags) = [](uint32_t, int) {};
  bool (*eventPreviewDue)() = []() { return false; };
  void (*resetCreateState)() = []() {};

  // ---- the score ----
  // Reads the processed change notices (the process buffer).
  void (*scoreChangeListener)(uint8_t* buffer) = [](uint8_t*) {};
  // Frees the display lists of a sequence's staves.
  void (*freeStyleCaches)(int32_t sequence) = [](int32_t) {};
  // Clears the score caches a copied sequence header took from its source.
  void (*clearStyleCachesOfCopy)(host::Addr32 sourceSong, host::Addr32 sourceHeader, host::Addr32 copiedHeader) =
      [](host::Addr32, host::Addr32, host::Addr32) {};
  // Transposes a chord symbol text event by semitones.
  void (*transposeChordSymbol)(Ptr32 event, int32_t semitones) = [](Ptr32, int32_t) {};
  // Runs note command `type` in the current score window; whether it ran.
  bool (*scoreNoteCommand)(int type) = [](int) { return false; };
  // Select All (mode 0) or Deselect All (1) in the current score window;
  // whether a score window took it.
  bool (*scoreSelectAll)(int mode) = [](int) { return false; };
  // Clear and Paste (at the clipboard's own positions) in the current
  // score window, as the event list runs them there.
  void (*scoreClear)() = []() {};
  void (*scorePasteAtOriginalPosition)() = []() {};
  // Makes sure the song's default score styles exist.
  void (*createDefaultStyles)() = []() {};
  // Loads the current song's global score format into the score's working
  // copy (creating or upgrading the song's item); 0 without a song.
  int (*loadGlobalFormat)() = []() { return 0; };
  // Disposes every score display list of the current song (before saving).
  void (*freeAllScoreCaches)() = []() {};
  // The score's start-up step, run once by the engine start.
  void (*initScoreFonts)() = []() {};
  // Marks a sequence for the score's next style pass.
  void (*markForStyleToSeq)(int32_t sequence) = [](int32_t) {};
  // The score's part of loading a song (upgrade, style repair, caches).
  void (*afterSongLoadScore)() = []() {};
  // Measures a text or lyric event with its font and stores the width in
  // the event (other events are left alone).
  void (*measureTextObject)(Ptr32 event) = [](Ptr32) {};
  // Measures every text and lyric of the current song again (no undo, no
  // notice).
  void (*remeasureAllTexts)() = []() {};
  // Whether the score shows sustain pedal marks that have no place of
  // their own (the score format's pedal height is not 0).
  bool (*pedalMarksShown)() = []() { return false; };
};

// The table the song model calls through.
EditorHooks& EditorHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetEditorHooksForTesting();

}  // namespace orvandel
