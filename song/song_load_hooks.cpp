/*
 * Brings a loaded song into step with its tempo list and its file name, and passes the emptying of
 * the record input on to the engine hooks. The tempo check and the naming work on the current
 * song, so it has to be set first. The file's name is held in one static state, apart from the
 * song.
 */
#include "song/song_load_hooks.h"

#include "platform/song_pointers.h"
#include "song/engine_hooks.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/tempo_operations.h"

namespace orvandel {
namespace {

struct LoadHookState {
  std::string songName;
};

LoadHookState& LoadHooks() {
  static LoadHookState state;
  return state;
}

}  // namespace

// Events of every kind are counted, but only a tempo event of at least three cells is remembered,
// because the tempo sits in the third. Two three-cell events answer 36, the bytes before the end
// marker.
int32_t GetFirstTempo() {
  constexpr int32_t kDefaultTempo = 1200000;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 first = ListItemEvents(song, kTempoList, 0);
  if (!first) return 0;
  CellSpan span = ListSpan(first);
  int events = 0;
  Ptr32 only = 0;
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    ++events;
    if ((CellStatus(c) & 0xF0) == kStatusTempo && CountEventCellsIn(span, c) >= 3) only = c;
  }
  // Another number of events: the list's size in bytes, nothing changed.
  if (events != 1 || !only) {
    const Ptr32 end = ListEndMarker(span);
    return end > first ? static_cast<int32_t>(end - first) : 0;
  }
  SongHeaderRef header(song);
  const Ptr32 tempoCell = only + 2 * kEventCellSize;
  const int32_t eventTempo = static_cast<int32_t>(CellWord(tempoCell) & ~kContinuationBit);
  const int32_t songTempo = header.Tempo();
  // With the event at 1200000 and the song at 1400000, the cell takes 1400000. A song tempo out of
  // range fails this test, and the event's value replaces it below.
  if (eventTempo == kDefaultTempo && songTempo != kDefaultTempo && songTempo >= kMinTempoValue &&
      songTempo <= kMaxTempoValue) {
    // The continuation bit was masked off for reading and must go back in, so that the cell still
    // counts as part of its event.
    SetCellWord(tempoCell, static_cast<uint32_t>(songTempo) | kContinuationBit);
    return songTempo;
  }
  if (eventTempo < kMinTempoValue || eventTempo > kMaxTempoValue) return songTempo;
  header.SetTempo(eventTempo);
  return eventTempo;
}
std::string SongNameOfFile(const std::string& fileName) {
  // The cut comes first, so only a dot among the kept characters is found.
  std::string name = fileName.substr(0, kSongNameFromFileChars);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void SetSongNameFromFile(const std::string& fileName) {
  const std::string name = SongNameOfFile(fileName);
  // Kept before the song is checked, so the name can be asked for even when no song takes it.
  LoadHooks().songName = name;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const int32_t root = SongHeaderRef(song).RootFolder();
  if (root <= 0) return;
  Ptr32 header = GetSongItem(song, kSequenceList, root);
  if (!header) return;
  // The root's name keeps its flag character; the name field cuts what
  // does not fit.
  std::string old = SeqName(header);
  // An old name "-Old" and the file name "Tune" give "-Tune"; an empty old name gives a blank as
  // the flag.
  std::string named(1, old.empty() ? ' ' : old[0]);
  named += name;
  SetSeqName(header, named.c_str());
}
const std::string& SongNameFromFile() { return LoadHooks().songName; }
void DrainRecordInput() { EngineHooksTable().drainRecordInput(); }

void ResetSongLoadHooksForTesting() {
  LoadHooks() = LoadHookState{};
}

}  // namespace orvandel
