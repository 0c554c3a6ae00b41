// ENTRY POINTS: see song_load_hooks.h.
#include "song/song_load_hooks.h"

#include "engine/input_ring.h"
#include "platform/screensets.h"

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
void SetSongNameFromFile(const std::string& name) { LoadHooks().songName = name; }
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
