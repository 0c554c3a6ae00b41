#include "engine/sequencer_idle_poll.h"

#include "engine/record_area.h"
#include "engine/recording.h"
#include "forms/field_clicks.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"

namespace orvandel {
namespace {
IdlePollObserver observer = nullptr;
}  // namespace

IdlePollObserver SetIdlePollObserver(IdlePollObserver o) {
  IdlePollObserver old = observer;
  observer = o;
  return old;
}

void SequencerIdlePoll() {
  if (observer) observer();
  // Takes the engine made on its own (a cycle jump, a locate) are placed.
  if (TakePendingTakes() != 0) TakeRecording(0);
  RunPendingCompile();
  if (!FieldClickActive()) FlushCoalescedNotice();
}

}  // namespace orvandel
