// The neighbours the sequencer idle poll, the engine alerts and the
// transport's small commands call.  Each counts its calls for tests.
//
// The preview permission is an entry point, marked at its line: it does
// the least its callers need until the editors' preview owns it.  The
// others pass on to the frame, the text fields and the window commands.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// ENTRY POINT.  Editors: the next event preview may sound.  Counted.
void AllowNextEventPreview();

// Plays the program's WAVE resource of the number through the frame
// (asynchronously, not at all while the sound device is busy).  Counted.
void PlaySystemSound(int number);

// Whether the program is in the background (the frame's activation state).
bool ProgramInBackground();

// Whether key handling is suspended: while a text field is being edited
// (the open text entry of a live window) the field takes the keys.
bool KeyHandlingSuspended();

// Window commands: opens the window type of a template index (0: the
// event list) for the selection.  Counted, with the last index.
void OpenWindowOfTemplateIndex(int templateIndex);
// Brings up the key-commands window (window type 5).  Counted.
void OpenKeyCommandsWindow();

// The poll counts the track-mixer updates it runs (tests).
void CountTrackMixerUpdate();

struct IdlePollNeighbourCalls {
  // The track mixer's flag updates (engine/track_mixer) the poll ran.
  int updateTrackMixer = 0;
  int allowPreview = 0;
  int systemSounds = 0;
  int lastSystemSound = 0;
  int openWindow = 0;
  int lastTemplateIndex = -1;
  int openKeyCommands = 0;
};
const IdlePollNeighbourCalls& IdlePollNeighbours();
void ResetIdlePollNeighbours();

}  // namespace orvandel
