/*
 * Keeps a movie in step with the song. The draw and update slots both lead to VideoWindowContent,
 * which opens the movie if the window has no player yet; in the update pass it then turns change
 * notices into start, stop and move calls. The song's settings hold the path, the SMPTE start and
 * the audio switch, while the window's state holds the player, a working copy of the start and the
 * closing flag. InstallVideoWindow has to run first, since the other functions do nothing for a
 * window without that state.
 */
#include "media/windows/video_window.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/engine_clock.h"
#include "engine/song_activation.h"
#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "media/movie_player.h"
#include "media/windows/video_settings_dialog.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/song_header.h"
#include "song/tempo_map.h"

namespace orvandel {
namespace {

constexpr int32_t kBar1Position = 0x960000;
// Tolerated distance in either direction: with a target of 5000 ms, a movie anywhere from 4800 to
// 5200 is left alone.
constexpr int32_t kDriftMs = 200;

// One flag for all windows: a draw that arrives while the file dialog or the player is still
// opening must not start a second open.
bool& OpeningVideo() {
  static bool opening = false;
  return opening;
}

// The chosen movie (1), a cancel (0).
int ChooseMovieFile(std::string* path) { return OpenFileDialog(path, nullptr, kMovieFilesFilter); }

bool SongPlays() {
  SongPtr song = PlayingSong();
  return song && SongHeaderRef(song).Playing() != 0;
}

bool Scrubbing() { return PositionLimit() != kDefaultPositionLimit; }

int32_t VideoDrawSlot(int32_t, int32_t, int32_t) {
  VideoWindowContent(CurrentWindowRecord(), false);
  return 0;
}

int32_t VideoMouseSlot(int32_t, int32_t, int32_t) {
  VideoWindowClick(Input().mouseX, Input().mouseY);
  return 0;
}

constexpr uint16_t kVideoPopupItem = 0x4400 | kKindMenuEntry;
struct VideoPopup {
  std::array<MenuCommandItem, 5> items{
      MenuCommandItem{SpecItem{kVideoPopupItem}, VideoZoomCommand, Text(" 0.5 Size"), 0},
      MenuCommandItem{SpecItem{kVideoPopupItem}, VideoZoomCommand, Text(" Original Size"), 1},
      MenuCommandItem{SpecItem{kVideoPopupItem}, VideoZoomCommand, Text(" 2x Size"), 2},
      MenuCommandItem{SpecItem{kVideoPopupItem}, nullptr, Text("-"), 0},
      MenuCommandItem{SpecItem{kVideoPopupItem}, VideoZoomCommand, Text(" Center"), 9},
  };
  // Members initialise in declaration order: run points into items and tree into run. Keep this
  // order, and do not copy the object.
  std::array<SpecItem*, 5> run{items[0].spec(), items[1].spec(), items[2].spec(), items[3].spec(), items[4].spec()};
  ButtonItem tree{SpecItem{kKindButton}, ItemRun(run), Text("Video"), 0};
};
// Never destroyed: a pending popup may name it at exit.
VideoPopup& Popup() {
  static auto* popup = new VideoPopup();
  return *popup;
}

int32_t VideoUpdateSlot(int32_t, int32_t, int32_t) {
  VideoWindowContent(CurrentWindowRecord(), true);
  return 0;
}

}  // namespace

// ---- the settings ---------------------------------------------------------------------

VideoSettingsRef GetVideoSettings() {
  if (!CurrentSong()) return VideoSettingsRef(0);
  // Made when missing; a shorter item (from an older song) grows to its
  // full size, zero-filled.
  Ptr32 item = GetOrCreateObject(kGlobalObjectList, kVideoSettingsItem, kVideoSettingsBytes);
  // The size is checked again after the request, so that no caller reads settings fields beyond a
  // short item.
  if (!item || ListItemRef(item).Size() < kVideoSettingsBytes) return VideoSettingsRef(0);
  VideoSettingsRef settings(item);
  settings.TerminatePath();
  return settings;
}

// ---- commands -------------------------------------------------------------------------

int VideoCommand(int flags) {
  if (flags & 0x100) return CurrentSong() ? 1 : 0;
  if ((flags & 0x7F) == 3) {
    VideoSettingsDialog();
    return 0;
  }
  VideoSettingsRef settings = GetVideoSettings();
  if (!settings) return 0;
  // The empty path is what makes OpenVideoForWindow ask for a file when the new window first
  // draws.
  settings.SetPath("");
  if (WindowRecord* open = VideoWindow()) CloseWindowRecord(open);
  if ((flags & 0x7F) == 1) RequestFloatingWindow();
  OpenWindowOfType(WT_VIDEO, 0);
  return 0;
}

int OpenMovieAgain() {
  if (!CurrentSong()) return 0;
  if (WindowRecord* open = VideoWindow()) {
    BringWindowToFront(open);
    return 0;
  }
  OpenWindowOfType(WT_VIDEO, 0);
  return 0;
}

// ---- the window -----------------------------------------------------------------------

VideoWindowState* VideoStateOf(WindowRecord* record) {
  if (!record || !IsLiveWindowRecord(record)) return nullptr;
  return record->native.Find<VideoWindowState>();
}

WindowRecord* VideoWindow() { return FindWindowOfType(WT_VIDEO, 0, 0); }

SpecItem* VideoPopupTree() { return Popup().tree.spec(); }

void VideoWindowClick(int x, int y) {
  const uint32_t start = host::timeGetTime();
  while (MouseButtons() != 0) {
    // Unsigned subtraction keeps the hold time right when the millisecond clock wraps: a start of
    // 0xFFFFFFF0 and a reading of 0x10 give 32. A release before the limit ends the loop with no
    // popup.
    if (host::timeGetTime() - start > 250) {
      PopupMenuAt(VideoPopupTree(), x - 24, y - 24, nullptr);
      return;
    }
  }
}

int VideoZoomCommand(int arg) {
  if (arg & 0x300) return 1;
  WindowRecord* record = VideoWindow();
  VideoWindowState* state = VideoStateOf(record);
  if (!state || !state->player) return 0;
  switch (arg & kMenuValueMask) {
    case 0: SetVideoZoom(state->player, 0.5); break;
    case 1: SetVideoZoom(state->player, 1.0); break;
    case 2: SetVideoZoom(state->player, 2.0); break;
    default: break;  // " Center": nothing
  }
  return 0;
}

void InstallVideoWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  // Creates the state that VideoStateOf later looks up.
  record->native.Part<VideoWindowState>();
  record->slots[kSlotDraw] = VideoDrawSlot;
  record->slots[kSlotMouseDown] = VideoMouseSlot;
  record->slots[kSlotUpdate] = VideoUpdateSlot;
}

int OpenVideoForWindow(WindowRecord* record, VideoSettingsRef settings, int flags) {
  VideoWindowState* state = VideoStateOf(record);
  if (!state || !settings) return 0;
  if (OpeningVideo()) return -1;
  OpeningVideo() = true;
  // Clears the flag on each return below, cancel and failure included; a flag left set would make
  // later opens return -1.
  struct Guard {
    ~Guard() { OpeningVideo() = false; }
  } guard;
  if ((flags & 1) || !state->player) {
    if ((flags & 1) || settings.Path().empty()) {
      std::string path;
      // A cancel returns 0, which VideoWindowContent answers by closing the window.
      if (!ChooseMovieFile(&path)) return 0;
      // A path its field cannot hold is refused, never cut.
      if (!settings.SetPath(path)) {
        FormatAlert(1, kMoviePathTooLongAlert, path.c_str());
        return 0;
      }
    }
    VideoPlayer* player = nullptr;
    const int32_t code = OpenVideo(settings.Path(), settings.AudioEnabled(), &player);
    if (code != 0) {
      // With the path emptied, the next opening asks for a file instead of trying the failed one
      // again.
      CloseVideo(&player);
      settings.SetPath("");
      ShowVideoError(code);
      return 0;
    }
    state->player = player;
    // A start of 0 counts as not set and becomes the song time of kBar1Position.
    if (settings.SmpteStart() == 0) settings.SetSmpteStart(static_cast<int32_t>(PositionToTime(kBar1Position)));
    state->smpteStart = settings.SmpteStart();
    SetVideoOwner(player, record->window);
    SetMovieOpen(true);
  }
  return state->player ? 1 : 0;
}

void VideoWindowContent(WindowRecord* record, bool update) {
  VideoWindowState* state = VideoStateOf(record);
  if (!state) return;
  VideoSettingsRef settings = GetVideoSettings();
  // Once an open has failed or been cancelled, further draws only post the close again; otherwise
  // each would bring up the file dialog anew while the close is pending.
  if (state->closing) {
    PostCloseOfWindow(record);
    return;
  }
  const int opened = OpenVideoForWindow(record, settings, 0);
  if (opened == 0) {
    state->closing = true;
    PostCloseOfWindow(record);
    return;
  }
  // A negative result means an outer call is still opening the movie, so there is nothing to sync
  // yet.
  if (opened < 0 || !state->player || !update) return;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    if (n.code() == CN_PLAY_STATE) SyncVideoPlayState(record);
    if (n.code() == CN_BLINK) SyncVideoPosition(record, 0);
    if (n.code() == CN_POSITION) {
      // The play state goes first, as it may start the movie and set positionAtStart, which the
      // mode 1 sync compares against. A notice with value 0 stops at the play state.
      SyncVideoPlayState(record);
      if (n.value() != 0) SyncVideoPosition(record, 1);
    }
  });
}

void SyncVideoPlayState(WindowRecord* record) {
  VideoWindowState* state = VideoStateOf(record);
  if (!state || !state->player) return;
  bool running = false;
  GetVideoState(state->player, &running);
  if (!SongPlays()) {
    if (running) StopVideo(state->player);
    return;
  }
  // Scrubbing prevents a start but not the stop above.
  if (!Scrubbing() && !running) {
    // A movie away from the song (no locate told it yet) is moved first.
    int32_t v = 0;
    GetVideoPosition(state->player, &v);
    const int32_t target = VideoTargetMs(record);
    if (target < v - kDriftMs || target > v + kDriftMs) SetVideoPosition(state->player, target);
    StartVideo(state->player);
    // Read after the start, so that SyncVideoPosition can tell a movie that has only just begun
    // from one well under way.
    GetVideoPosition(state->player, &state->positionAtStart);
  }
}

int32_t VideoTargetMs(WindowRecord* record) {
  VideoWindowState* state = VideoStateOf(record);
  SongPtr song = CurrentSong();
  if (!state || !song) return 0;
  // Subtracted in 64 bits and clamped before narrowing, so extreme times cannot overflow. The
  // result is negative while the song is before the movie's start.
  const int64_t time = static_cast<int64_t>(PositionToTime(SongHeaderRef(song).Position())) - state->smpteStart;
  return FrameTimeToMs(static_cast<int32_t>(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX)), AppliedSmpteFormat());
}

void SyncVideoPosition(WindowRecord* record, int mode) {
  VideoWindowState* state = VideoStateOf(record);
  if (!state || !state->player) return;
  VideoPlayer* p = state->player;
  int32_t v = 0;
  GetVideoPosition(p, &v);
  bool running = false;
  GetVideoState(p, &running);
  int32_t target = VideoTargetMs(record);
  // These cases move the movie without a drift test: scrubbing, a locate while stopped, and a
  // locate once it has run more than 200 ms. If it started at 1000, a mode 1 call at 1150 falls
  // through to the drift test, while one at 1300 moves it at once.
  if ((mode == 1 && running && v > state->positionAtStart + kDriftMs) || Scrubbing() || (mode == 1 && !running)) {
    SetVideoPosition(p, target);
    return;
  }
  if (target >= v - kDriftMs && target <= v + kDriftMs) return;
  // Song and movie may both have advanced since the first readings, so both are read again and a
  // jump is made only if they still disagree.
  target = VideoTargetMs(record);
  GetVideoPosition(p, &v);
  if (target < v - kDriftMs || target > v + kDriftMs) SetVideoPosition(p, target);
}

}  // namespace orvandel
