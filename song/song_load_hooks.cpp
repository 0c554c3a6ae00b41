// ENTRY POINTS: see song_load_hooks.h.
#include "song/song_load_hooks.h"

#include "engine/input_ring.h"
#include "platform/screensets.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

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

void GetFirstTempo() {}
std::string SongNameOfFile(const std::string& fileName) {
  std::string name = fileName.substr(0, kSongNameFromFileChars);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void SetSongNameFromFile(const std::string& fileName) {
  const std::string name = SongNameOfFile(fileName);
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
  std::string named(1, old.empty() ? ' ' : old[0]);
  named += name;
  SetSeqName(header, named.c_str());
}
const std::string& SongNameFromFile() { return LoadHooks().songName; }
void AfterSongLoadScore() {}
void LoadGlobalFormat() {}
void FreeAllScoreCaches() {}
void DrainRecordInput() { PopRecordEvent(kPopAllInput); }

void ResetSongLoadHooksForTesting() {
  LoadHooks() = LoadHookState{};
  ResetScreensetsForTesting();
}

}  // namespace orvandel
