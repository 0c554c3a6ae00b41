#include "engine/sequencer_idle_poll.h"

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
  RunPendingCompile();
  if (!FieldClickActive()) FlushCoalescedNotice();
}

}  // namespace orvandel
