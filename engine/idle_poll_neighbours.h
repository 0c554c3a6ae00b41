// ENTRY POINTS: the neighbours the sequencer idle poll, the engine alerts
// and the transport's small commands call that are not built yet.
//
// Each does the least its callers need, said at its line, and counts its
// calls for tests; the work that owns it (the editors' preview, key commands, the
// window commands, the preferences window) replaces it.  User-interface
// thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Editors: the next event preview may sound.  Counted.
void AllowNextEventPreview();

// The system sound of a number.  Counted (nothing is heard yet).
void PlaySystemSound(int number);

// Whether the program is in the background: never yet (the frame's
// activation state is not kept).
bool ProgramInBackground();

// Whether key handling is suspended (a text field takes the keys): never
// yet.
bool KeyHandlingSuspended();

// Window commands: opens the window type of a template index for the
// selection.  Counted, with the last index.
void OpenWindowForSelection(int templateIndex);
// The key-commands window (window type 5).  Counted.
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
