// ENTRY POINTS: see song_load_hooks.h.
#include "song/song_load_hooks.h"

namespace orvandel {
namespace {

struct LoadHookState {
  std::string songName;
  int screenset = 1;
  int windowRequests = 0;
  int lastWindowType = 0;
};

LoadHookState& LoadHooks() {
  static LoadHookState state;
  return state;
}

}  // namespace

bool ConvertBigEndianSong(host::Addr32, uint32_t) { return false; }
void GetFirstTempo() {}
void SetSongNameFromFile(const std::string& name) { LoadHooks().songName = name; }
const std::string& SongNameFromFile() { return LoadHooks().songName; }
void AfterSongLoadScore() {}
void LoadGlobalFormat() {}
void FreeAllScoreCaches() {}
void ResendRootInstruments() {}
void CheckTempoList() {}
void DrainRecordInput() {}

int CurrentScreensetNumber() { return LoadHooks().screenset; }
void SetCurrentScreensetNumber(int number) { LoadHooks().screenset = number; }
void ResetScreensetStateFlag() {}
bool RestoreSongScreenset(int) { return false; }
void SaveScreenset() {}

bool OpenDocumentWindowOfType(int windowType) {
  ++LoadHooks().windowRequests;
  LoadHooks().lastWindowType = windowType;
  return true;
}
void FindDocumentWindowOfType(int, int) {}
void CloseDocumentWindows(void*) {}

int DocumentWindowRequests() { return LoadHooks().windowRequests; }
int LastDocumentWindowType() { return LoadHooks().lastWindowType; }
void ResetSongLoadHooksForTesting() { LoadHooks() = LoadHookState{}; }

}  // namespace orvandel
