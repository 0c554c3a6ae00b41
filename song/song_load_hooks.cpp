// ENTRY POINTS: see song_load_hooks.h.
#include "song/song_load_hooks.h"

#include "host/user/activation.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/documents.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

struct LoadHookState {
  std::string songName;
  int screenset = 1;
};

LoadHookState& LoadHooks() {
  static LoadHookState state;
  return state;
}

// The window a screenset without saved windows shows beside the transport.
uint16_t DefaultScreensetWindow(int number) {
  switch (number) {
    case 1: return WT_ARRANGE;
    case 2: return WT_EVENT_LIST;
    case 3: return WT_SCORE;
    case 5: return WT_HYPER;
    case 6: return WT_MATRIX;
    case 8: return WT_MIXER;
    default: return 0;
  }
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
void SaveScreenset() {}

int RestoreScreenset(int number) {
  if (!CurrentSong()) return 0;
  Document* document = ActiveDocument();
  SetScreensetRestoring(true);
  SendCloseToDocumentWindows(document);
  if (document) SendCloseToDocumentWindows(nullptr);
  ActivateDocument(document);
  // The restoring flag also keeps documents from the top; the remembered
  // one is made the top document before the windows open.
  SetScreensetRestoring(false);
  TopDocument(document);
  SetScreensetRestoring(true);
  int opened = 0;
  if (number <= 3 && OpenWindowOfType(WT_TRANSPORT, -1)) ++opened;
  if (uint16_t type = DefaultScreensetWindow(number)) {
    if (OpenWindowOfType(type, -1)) ++opened;
  }
  PostSongNotice(CN_POSITION);
  SetScreensetRestoring(false);
  if (host::HWND frame = FrameWindow()) host::SetActiveWindow(frame);
  return opened;
}

void ResetSongLoadHooksForTesting() { LoadHooks() = LoadHookState{}; }

}  // namespace orvandel
