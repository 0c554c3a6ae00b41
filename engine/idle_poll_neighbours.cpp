/*
 * Forwards small requests from the sequencer side to the sound, frame and window layers, counting
 * the actions in one shared record. Counts go up before the call is passed on, so they show
 * requests, not results. The two state queries are not counted.
 */
#include "engine/idle_poll_neighbours.h"

#include "engine/engine_flags.h"
#include "engine/engine_window_hooks.h"
#include "platform/frame_handles.h"
#include "platform/program_sounds.h"
#include "platform/window_hooks.h"

namespace orvandel {
namespace {
IdlePollNeighbourCalls neighbourCalls;
}  // namespace


void CountTrackMixerUpdate() { ++neighbourCalls.updateTrackMixer; }
void AllowNextEventPreview() { ++neighbourCalls.allowPreview; }

void PlaySystemSound(int number) {
  ++neighbourCalls.systemSounds;
  neighbourCalls.lastSystemSound = number;
  PlayProgramSound(number);
}

bool ProgramInBackground() { return FrameInBackground(); }

bool KeyHandlingSuspended() { return WindowHooksTable().textEditOpen(); }

void OpenWindowOfTemplateIndex(int templateIndex) {
  ++neighbourCalls.openWindow;
  neighbourCalls.lastTemplateIndex = templateIndex;
  EngineWindowHooksTable().openWindowOfTemplateIndex(templateIndex);
}

void OpenKeyCommandsWindow() {
  ++neighbourCalls.openKeyCommands;
  EngineWindowHooksTable().openKeyCommandsWindow();
}

// Hands out the live record, not a copy: a kept reference follows later calls and drops to the
// defaults on reset.
const IdlePollNeighbourCalls& IdlePollNeighbours() { return neighbourCalls; }
void ResetIdlePollNeighbours() { neighbourCalls = IdlePollNeighbourCalls{}; }

}  // namespace orvandel
