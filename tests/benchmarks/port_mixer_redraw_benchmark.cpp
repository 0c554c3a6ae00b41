// A full redraw of the port mixer's panel in its fader style with the skins:
// the textured background, sixteen strips of skin knobs and skin faders with
// their plates, the Wave strip and the master section, painted into the
// panel window of a new song.  Reports p50, p99 and max per redraw (the
// target: under 4 ms); never fails on timing, but exits 1 when the redraws
// were not full ones or the window does not show the texture.
//   build/tests/port_mixer_redraw_benchmark [--quick]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_panel.h"
#include "forms/bitmap_skins.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/dialog_window.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "run_figures.h"
#include "song/documents.h"
#include "song/song_block.h"
#include "song/song_header.h"

int main(int argc, char** argv) {
  using namespace orvandel;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 30 : 300;
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("orvandel-port-mixer-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("ORVANDEL_HOME", home.c_str(), 1);
  host::UseVirtualClock();
  FillDocumentTypesAndHooks();
  if (!InitWindowSystem() || !CreateFrameWindow()) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
  AllocWindowClasses();
  // A new song in a block of its own, the active document.
  constexpr uint32_t kSongBytes = 1u << 20;
  Handle song = NewHandleClear(kSongBytes);
  HLock(song);
  const Ptr32 block = HandleData(song);
  SongHeaderRef(block).SetBlockEnd(block + kSongBytes - kBlockEndGap);
  SetCurrentSong(block);
  InitNewSongInBlock();
  Document document;
  document.songHandle = song;
  OpenDocuments().push_back(&document);
  SetActiveDocument(&document);

  SelectMixerPort(1);
  OpenMidiMixer();
  host::automation::RunUntilIdle();
  SetMixerStyle(MixerStyle::Faders);
  host::automation::RunUntilIdle();
  WindowRecord* panel = DialogWindow();
  if (!panel || !panel->window || !UseBitmapSkins()) {
    std::fprintf(stderr, "no skinned panel\n");
    return 1;
  }
  auto redraw = [&] {
    InvalidateMixerPanel();
    host::InvalidateRect(panel->window, nullptr, host::FALSE);
    host::UpdateWindow(panel->window);
  };
  redraw();  // warm up: the pictures load
  std::vector<double> ms;
  bool full = true;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    redraw();
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    full = full && LastMixerPass().drawn && LastMixerPass().full;
  }
  // Left of the first strip, down the fader rows: the texture, not one grey.
  const MixerPanelLayout layout = CurrentMixerLayout();
  host::HDC dc = host::GetDC(panel->window);
  std::vector<host::COLORREF> seen;
  for (int y = layout.faderTop; y < layout.faderTop + 40; ++y) {
    const host::COLORREF c = host::GetPixel(dc, MixerStripX(layout, 0) - 2, y) & 0xFFFFFF;
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  host::ReleaseDC(panel->window, dc);

  std::printf("full port-mixer redraw, fader style with skins, %d redraws (target: p50 under 4 ms)\n", rounds);
  Report("port mixer redraw", ms);
  SetMixerStyle(MixerStyle::Standard);
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  OpenDocuments().clear();
  SetActiveDocument(nullptr);
  SetCurrentSong(0);
  std::filesystem::remove_all(home);
  if (!full || seen.size() < 2) {
    std::fprintf(stderr, "wrong result: full %d, colours behind the strips %zu\n", full, seen.size());
    return 1;
  }
  return 0;
}
