#include "engine/track_instrument_refresh.h"

#include "engine/engine_window_hooks.h"
#include "song/environment_objects.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {

int32_t RefreshTrackInstrument(int32_t folder, int32_t track) {
  Ptr32 header = GetSeqHeader(kSequenceList, folder);
  if (!header) return 0;
  SequenceRef seq(header);
  // Tracks are numbered from 1; the table's length is checked first.
  int32_t count = seq.TrackTableLength() / static_cast<int32_t>(kTrackEntrySize);
  if (track < 1 || track > count) return 0;
  if (!InSongBlock(CurrentSong(), header + SequenceRef::TrackOffset(track), kTrackEntrySize)) return 0;
  int16_t instrument = seq.Track(track).Instrument();
  if (instrument <= 0) return instrument;
  // A number from the song: only a used slot of the list is an object.
  if (GetObjectSlotState(instrument) == 0) EngineWindowHooksTable().resendObject(instrument, true);
  return 0;
}

}  // namespace orvandel
