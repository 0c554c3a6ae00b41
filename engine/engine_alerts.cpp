#include "engine/engine_alerts.h"

#include "engine/engine_flags.h"
#include "engine/engine_window_hooks.h"
#include "engine/idle_poll_neighbours.h"
#include "engine/play_nodes.h"
#include "engine/record_area.h"
#include "engine/transport_operations.h"
#include "host/mm/midi_faults.h"
#include "platform/alerts.h"
#include "platform/notices.h"
#include "platform/quit_request.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "song/memory_redistribution.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

void DeepNesting() {
  if (!TakeFolderNestingFlag()) return;
  StopSequencer(false);
  Alert(1, kDeepNestingAlert);
}

void SendFailure() {
  if (!host::TakeMidiSendFailure()) return;
  if (!SendFailureAlertEnabled() || QuitRequested()) return;
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongHeaderRef(song).SetPlaying(0);
  if (Alert(2, kSendFailureAlert) == 1) EngineWindowHooksTable().openPreferencesPage(-1);
}

void LostEvents() {
  int16_t status = TakeStatusAndClear();
  if (status == kTakeNothingRecorded) return;
  SongPtr song = CurrentSong();
  int32_t recording = 0, shownRecording = 0;
  if (IsSong(song)) {
    recording = SongBlockRef(song).Header().Recording();
    shownRecording = SongBlockRef(song).Display().Recording();
  }
  int answer = FormatAlert(1, kLostEventsAlert, int32_t{status}, recording, shownRecording);
  // A pass the take creator finished but the poll has not taken yet would
  // be lost with the record area: it becomes its take first.
  if (TakePendingTakes() != 0) TakeRecording();
  // Only an inconsistent area is rebuilt; a full one or one without a free
  // take number keeps what it recorded.
  if (status == kTakeAreaInconsistent && IsSong(song)) ClearRecordArea();
  if (answer == 2) RedistributeSongMemory();
}

void MidiErrorCode() {
  switch (host::TakeMidiErrorCode()) {
    case host::kMidiErrorInput:
      Alert(1, kMidiInErrorAlert);
      break;
    case host::kMidiErrorOutput:
      Alert(1, kMidiOutErrorAlert);
      break;
    case host::kMidiErrorJackServerGone:
      // A notice: the ports come back by themselves, and nothing waits for
      // the user to have read it.
      Notice(Text(kJackServerGoneText));
      break;
    default:
      break;
  }
}

}  // namespace

void ShowEngineAlerts() {
  DeepNesting();
  SendFailure();
  LostEvents();
  MidiErrorCode();
}

}  // namespace orvandel
