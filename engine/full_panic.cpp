#include "engine/full_panic.h"

#include "engine/engine_commands.h"
#include "host/mem/global_heap.h"
#include "platform/cursors.h"
#include "platform/input_state.h"
#include "platform/interface_hooks.h"
#include "platform/tick_clock.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/song_layout.h"

namespace orvandel {
namespace {

constexpr int kPanicChannels = 16;

struct PanicState {
  int note = -1;
  bool running = false;
  bool stepped = false;  // a step ran: the next waits 9 ticks from it
  uint32_t lastStepTick = 0;
  host::Addr32 cells = 0;  // one note-off cell per channel and note of a step
  const char* fieldMessage = "";
};

PanicState& Panic() {
  static PanicState s;
  return s;
}

// The cells live in the 32-bit space, one per channel and note of a step,
// so a command the engine has not run yet never sees its cell rewritten by
// the one posted after it.
host::Addr32 PanicCells() {
  PanicState& s = Panic();
  if (!s.cells) s.cells = host::GlobalAlloc(host::GPTR, kPanicChannels * kFullPanicNotesPerStep * kEventCellSize);
  return s.cells;
}

void SendNoteOffs(int note, int slot) {
  host::Addr32 cells = PanicCells();
  if (!cells) return;
  for (int channel = 0; channel < kPanicChannels; ++channel) {
    host::Addr32 cell = cells + static_cast<uint32_t>((slot * kPanicChannels + channel) * kEventCellSize);
    EventCellRef(cell).Set(static_cast<uint32_t>(0x80 + channel), static_cast<uint16_t>((note << 8) | kFullPanicVelocity));
    PostEngineCommandPtr(9, cell);
    WaitEngineIdle();
  }
}

}  // namespace

void StartFullPanic() {
  PanicState& s = Panic();
  s.note = 127;
  s.running = true;
  s.stepped = false;
}

void FullPanicStep() {
  PanicState& s = Panic();
  if (!s.running) return;
  uint32_t now = TickCount();
  if (s.stepped && now - s.lastStepTick < static_cast<uint32_t>(kFullPanicStepTicks)) return;
  s.stepped = true;
  s.lastStepTick = now;
  for (int slot = 0; slot < kFullPanicNotesPerStep && s.note >= 0; ++slot) {
    SendNoteOffs(s.note, slot);
    --s.note;
  }
  if (s.note < 0) s.running = false;
}

bool FullPanicRunning() { return Panic().running; }
int FullPanicNote() { return Panic().running ? Panic().note : -1; }

void MidiResetButton() {
  SyncPlayTables();
  MidiResetCommand(0);
}

void MidiResetFieldPress() {
  PanicState& s = Panic();
  if (Input().clickCount >= 2) {
    s.fieldMessage = "Full Panic...";
    if (!s.running) StartFullPanic();
  } else {
    s.fieldMessage = "MIDI Reset...";
    MidiResetButton();
  }
  // The press is held until the button is up.
  while (InterfaceHooksTable().mouseButtons() != 0) {
  }
  ArrowCursor();
  s.fieldMessage = "";
}

const char* ActivityFieldMessage() { return Panic().fieldMessage; }

void ResetFullPanic() {
  PanicState& s = Panic();
  host::Addr32 cells = s.cells;
  s = PanicState{};
  s.cells = cells;
}

}  // namespace orvandel
