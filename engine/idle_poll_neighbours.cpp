#include "engine/idle_poll_neighbours.h"

#include "engine/engine_flags.h"
#include "platform/frame_handles.h"
#include "platform/program_sounds.h"
#include "platform/key_commands_window.h"
#include "platform/selection_windows.h"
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
  if (const uint16_t type = WindowTypeOfIndex(templateIndex)) OpenWindowForSelection(type);
}

void OpenKeyCommandsWindow() {
  ++neighbourCalls.openKeyCommands;
  OpenKeyCommandsListWindow();
}

const IdlePollNeighbourCalls& IdlePollNeighbours() { return neighbourCalls; }
void ResetIdlePollNeighbours() { neighbourCalls = IdlePollNeighbourCalls{}; }

}  // namespace orvandel
