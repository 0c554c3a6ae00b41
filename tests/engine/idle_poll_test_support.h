// The idle poll's fixture pieces: every flag and count the poll reads put
// back to rest, the notices one poll posted, and events handed to the
// Sequencer Input as if they had been received.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/engine_flags.h"
#include "engine/external_sync.h"
#include "engine/full_panic.h"
#include "engine/idle_poll_neighbours.h"
#include "engine/midi_ports.h"
#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "engine/record_area.h"
#include "engine/sequencer_idle_poll.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mem/global_heap.h"
#include "host/mm/midi_faults.h"
#include "platform/input_state.h"
#include "platform/preferences.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/pending_sequence_update.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel::testing {

// A notice record copied out of the fill buffer.
struct PolledNotice {
  NoticeCode code = 0;
  uint16_t size = 0;
  int16_t smallValue = 0;
  uint32_t window = 0;
  uint32_t song = 0;
  int32_t value = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};

inline std::vector<PolledNotice> PolledNotices(uint8_t* buffer) {
  std::vector<PolledNotice> out;
  ForEachNotice(buffer, [&](NoticeRef n) {
    out.push_back(PolledNotice{n.code(), n.size(), n.smallValue(), n.window(), n.song(), n.value(), n.first(),
                               n.second()});
  });
  return out;
}

// Everything the poll reads from outside the song back to rest.
inline void ResetIdlePollWorld() {
  ResetSequencerIdlePoll();
  ResetEngineFlags();
  ResetIdlePollNeighbours();
  ResetFullPanic();
  ResetPendingSequenceUpdate();
  ResetTransportForTesting();
  ResetMidiPortWarnings();
  ResetExternalSync();
  host::TakeMidiSendFailure();
  host::TakeMidiErrorCode();
  TakeFolderNestingFlag();
  TakeLocatorApplyRequest();
  TakeEndPreviewRequest();
  SetTakeStatus(0);
  TakePendingTakes();
  FieldClickActive() = false;
  Input().buttons = 0;
  Input().eventKind = 0;
  Input().clickCount = 0;
  Preferences().SetSharedOptions(0);
}

// One poll with an empty fill buffer; answers the notices it posted.
inline std::vector<PolledNotice> PollOnce() {
  SetFillIndex(0);
  SequencerIdlePoll();
  return PolledNotices(FillBuffer());
}

inline int CountCode(const std::vector<PolledNotice>& records, NoticeCode code) {
  int n = 0;
  for (const PolledNotice& r : records) n += r.code == code;
  return n;
}

inline const PolledNotice* FindCode(const std::vector<PolledNotice>& records, NoticeCode code) {
  for (const PolledNotice& r : records) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

// Hands one event (a cell and the end marker behind it) to the Sequencer
// Input as an event from playback would reach it: the last input event the
// activity display reads.
inline void ReceiveEvent(uint32_t word, uint16_t data) {
  static host::Addr32 cells = host::GlobalAlloc(host::GPTR, 2 * kEventCellSize);
  ASSERT_NE(cells, 0u);
  EventCellRef(cells).Set(word, data);
  EventCellRef(cells).Next().Set(kEndMarker, 0);
  SequencerInputHandler(cells, 0);
}

}  // namespace orvandel::testing
