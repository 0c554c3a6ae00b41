#include "engine/sequencer_idle_poll.h"

#include "forms/field_clicks.h"
#include "host/mem/bytes.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/open_songs.h"
#include "song/song_layout.h"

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

void MarkSongModified(uint32_t song) {
  if (IsValidOpenSong(song)) host::Store8(song, kSongModified, 1);
}

}  // namespace orvandel
