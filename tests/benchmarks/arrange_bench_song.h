// The song the arrange mouse benchmarks share: a folder of `tracks` tracks
// with `perTrack` one-bar Launches each (every Launch playing a pattern of
// 32 notes), shown in an 800 x 440 arrange window with a port of its own.
#pragma once

#include <cstdio>
#include <string>

#include "editors/common/editor_colors.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "host/mem/bytes.h"
#include "host/user.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel::bench {

inline constexpr int kWidth = 800;
inline constexpr int kHeight = 440;
// Song positions count 256ths of a tick, so a bar of 3840 ticks is 0xF0000; Launch b then starts
// at kLaunchOrigin + b * 0xF0000, for b = 2 at 0xA50000.
inline constexpr int32_t kLaunchBar = 3840 << 8;
inline constexpr int32_t kLaunchOrigin = 0x870000;

// Answers each alert with its default button, so a run never waits for a click; the text still
// reaches stderr.
inline int QuietAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

// Make leaves the window's port entered, so what the caller draws afterwards goes to hwnd until
// Leave is called.
struct ArrangeBenchSong {
  int32_t folder = -1;
  EditorWindowPtr window = 0;
  host::HWND hwnd = 0;
  SavedWindowPort saved{};

  // False when the song could not be made.
  bool Make(int tracks, int perTrack, uint8_t zoomV, const char* className) {
    InitMemory();
    SetAlertObserver(&QuietAlert);
    // The block's end must be in its header and the block made current before InitNewSongInBlock,
    // which takes no argument and works on the current song.
    const uint32_t size = 16 * 1024 * 1024;
    Handle songHandle = NewHandleClear(size);
    HLock(songHandle);
    Ptr32 song = HandleData(songHandle);
    SongHeaderRef(song).SetBlockEnd(song + size - kBlockEndGap);
    SetCurrentSong(song);
    InitNewSongInBlock();
    ApplyWindowMetrics();
    folder = NewSequence();
    if (folder <= 0) return false;
    SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
    // Four bars longer than the Launches need: 200 per track give a folder of 204 bars.
    SequenceRef(GetSeqPtr(folder)).SetLength((perTrack + 4) * kLaunchBar);
    for (int t = 0; t < tracks; ++t)
      if (InsertTrack(folder, -1, 64) <= 0) return false;
    const int32_t pattern = NewSequence();
    if (pattern <= 0) return false;
    SequenceRef(GetSeqPtr(pattern)).SetLength(kLaunchBar);
    SequenceRef(GetSeqPtr(pattern)).SetMarkedName(' ', "Pattern");
    // Bar by bar across the tracks, so Launches are created in order of position; track numbers
    // start at 1.
    for (int b = 0; b < perTrack; ++b)
      for (int t = 1; t <= tracks; ++t)
        if (!CreateSeqOnTrack(folder, kLaunchOrigin + b * kLaunchBar, pattern, t, false)) {
          std::fprintf(stderr, "Launch %d on track %d not placed\n", b, t);
          return false;
        }
    // Cleared memory, so fields not set below start at zero; the lock keeps the address held in
    // `window` valid.
    Handle windowHandle = NewHandleClear(kEditorWindowSize);
    HLock(windowHandle);
    window = HandleData(windowHandle);
    EditorWindowRef w(window);
    w.SetKind(kEditorWindowKindLive);
    w.SetType(WT_ARRANGE);
    w.SetSequence(static_cast<int16_t>(folder));
    w.SetZoomH(12);
    w.SetZoomV(zoomV);
    w.SetWidth(kWidth);
    w.SetHeight(kHeight);
    AdoptEditorWindowForTesting(window);
    SetCurrentEditorWindow(window);
    host::WNDCLASSA wc{};
    wc.lpfnWndProc = &host::DefWindowProcA;
    wc.lpszClassName = className;
    host::RegisterClassA(&wc);
    hwnd = host::CreateWindowExA(0, className, "", host::WS_POPUP | host::WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0,
                                 0);
    // Reached only when the song was made: after a false return `saved` is still empty and Leave
    // has nothing to restore.
    saved = EnterWindowPort(nullptr, hwnd, 32);
    SetPortRect(0, 0, kWidth, kHeight);
    ClipToPort();
    return true;
  }
  // Call once after a successful Make; the song, the window record and hwnd stay as they are.
  void Leave() { LeaveWindowPort(saved); }
};

}  // namespace orvandel::bench
