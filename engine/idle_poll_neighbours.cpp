#include "engine/idle_poll_neighbours.h"

#include "engine/engine_flags.h"

namespace orvandel {
namespace {
IdlePollNeighbourCalls neighbourCalls;
}  // namespace


void CountTrackMixerUpdate() { ++neighbourCalls.updateTrackMixer; }
void AllowNextEventPreview() { ++neighbourCalls.allowPreview; }

void PlaySystemSound(int number) {
  ++neighbourCalls.systemSounds;
  neighbourCalls.lastSystemSound = number;
}

bool ProgramInBackground() { return false; }

bool KeyHandlingSuspended() { return false; }

void OpenWindowForSelection(int templateIndex) {
  ++neighbourCalls.openWindow;
  neighbourCalls.lastTemplateIndex = templateIndex;
}

void OpenKeyCommandsWindow() { ++neighbourCalls.openKeyCommands; }

const IdlePollNeighbourCalls& IdlePollNeighbours() { return neighbourCalls; }
void ResetIdlePollNeighbours() { neighbourCalls = IdlePollNeighbourCalls{}; }

}  // namespace orvandel
