#include "engine/idle_poll_neighbours.h"

#include "engine/engine_flags.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {
namespace {
IdlePollNeighbourCalls calls;
}  // namespace

void StopRecording() {
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongHeaderRef(song).SetRecording(0);
  ++calls.stopRecording;
}
void PrepareRecording() { ++calls.prepareRecording; }
void RememberSyncMode() { ++calls.rememberSyncMode; }

void AssembleMtcTime() {
  SetMtcCycleWaiting(false);
  ++calls.assembleMtcTime;
}

void AdoptTimeCodeFrameRate() { ++calls.adoptFrameRate; }
void UpdateTrackMixerFlags() { ++calls.updateTrackMixer; }
void AllowNextEventPreview() { ++calls.allowPreview; }

void PlaySystemSound(int number) {
  ++calls.systemSounds;
  calls.lastSystemSound = number;
}

bool ProgramInBackground() { return false; }
void OpenPreferencesWindow() { ++calls.openPreferences; }

int HandleKeyCommand(int key) {
  ++calls.keyCommands;
  calls.lastKey = key;
  return -2;
}

bool KeyHandlingSuspended() { return false; }

void OpenWindowForSelection(int templateIndex) {
  ++calls.openWindow;
  calls.lastTemplateIndex = templateIndex;
}

void OpenKeyCommandsWindow() { ++calls.openKeyCommands; }

const IdlePollNeighbourCalls& IdlePollNeighbours() { return calls; }
void ResetIdlePollNeighbours() { calls = IdlePollNeighbourCalls{}; }

}  // namespace orvandel
