#include "editors/arrange/launch_track_checks.h"

#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {
constexpr uint8_t kCheckedTrackFlag = 0x01;
constexpr uint8_t kCheckedLaunchFlag = 0x10;
constexpr int kCheckedLaunchCells = 3;
}  // namespace

void CheckLaunchTrackNumbers(int32_t folderMinus4) {
  const int32_t folder = folderMinus4 + 4;
  SongPtr song = CurrentSong();
  if (!IsSong(song) || folder < 0) return;
  Ptr32 header = GetSeqPtr(folder);
  if (!header || header == NullObjectOf(song) || !SequenceRef(header).IsFolder()) return;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return;
  const int32_t count = TrackCount(header);
  int32_t withoutTrack = 0, tooHigh = 0;
  // The engine plays these Launches: they change under the edit lock.
  dirty();
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if ((CellStatus(c) & 0xF0) != kStatusLaunch) continue;
    // The track word ends the third cell, whose top bit marks it as the
    // event's continuation: a word that is not negative ends the event
    // before it, so such a Launch has no track number.
    if (CountEventCellsIn(span, c) < kCheckedLaunchCells) {
      ++withoutTrack;
      continue;
    }
    LaunchRef launch(c);
    const int16_t word = launch.TrackWord();
    if (word < kMarkedTrackWordLimit) continue;
    const int32_t track = TrackOfWord(word);
    if (track > count) {
      ++tooHigh;
      continue;
    }
    TrackEntryRef entry(GetTrackEntry(header, track));
    launch.SetInstrument(entry.Instrument() & ~3);
    const uint8_t mute = launch.Mute();
    const uint8_t wanted = (entry.Flags3() & kCheckedTrackFlag) ? (mute | kCheckedLaunchFlag)
                                                            : (mute & ~kCheckedLaunchFlag);
    if (wanted != mute) launch.SetMute(wanted);
  }
  EndSongEdit();
  if (withoutTrack > 0) Alert(1, kLaunchWithoutTrackAlert);
  if (tooHigh > 0) Alert(1, kLaunchTrackTooHighAlert);
}

}  // namespace orvandel
