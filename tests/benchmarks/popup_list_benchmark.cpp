// Opening the popup value list of a field of 32,767 values and drawing its
// first screen (every entry drawn by the field's own item), then closing
// it.  Reports p50, p99 and max per opening; never fails on timing, exits 1
// when the list does not open with the current value's entry selected or
// draws no entry.
//   build/tests/popup_list_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/app_startup.h"
#include "forms/field_values.h"
#include "forms/popup_list_window.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/kernel/clock.h"
#include "host/user/control_constants.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/frame_window.h"
#include "platform/popup_choice.h"
#include "platform/port_switching.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {


int Run(bool quick) {
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("orvandel-popup-" + std::to_string(::getpid()));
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
  WindowRecord* window = NewWindow(0x20080008, host::RECT{10, 10, 410, 310}, "popup", 40, kNoSizeLimit, kNoSizeLimit);
  if (!window) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  MakeWindowPort(window);
  SetCurrentWindowRecord(window);
  SetFontSize(2);
  // A 16-bit field of 0 .. 32766 showing 16000.
  ValueItem field{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 32766, .format = 11, .bitPosition = 1,
                           .widthCode = 15}};
  uint8_t data[4] = {};
  const int32_t shown = 16000;
  std::memcpy(data, &shown, 2);
  const int rounds = quick ? 5 : 50;
  std::vector<double> ms;
  bool selected = true, open = true;
  for (int i = 0; i < rounds; ++i) {
    WalkContext& w = Walk();
    w.currentItem = field.spec();
    w.fieldData = data;
    w.x = 40;
    w.y = 150;
    w.w = 48;
    w.h = 14;
    w.fontIndex = 2;
    const auto start = std::chrono::steady_clock::now();
    OpenPopupList(field.spec(), 40, 150, data);
    host::automation::RunUntilIdle();  // the first screen drawn
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    open = open && IsPopupListOpen();
    selected = selected && host::SendMessageA(PopupListBox(), host::LB_GETCURSEL, 0, 0) == shown;
    if (host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0) != 32767) selected = false;
    CancelPopupList();
    host::automation::RunUntilIdle();
  }
  // The screen shows entries: the list's pixels are not all one colour.
  OpenPopupList(field.spec(), 40, 150, data);
  host::automation::RunUntilIdle();
  const host::Surface image = host::automation::WindowImage(PopupListBox());
  int ink = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) ink += (image.At(x, y) & 0xFFFFFF) == 0;
  CancelPopupList();
  std::printf("popup list of 32767 entries opened and its first screen drawn (target: under 20 ms)\n");
  Report("  an opening", ms);
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  std::filesystem::remove_all(home);
  if (!open || !selected || ink == 0) {
    std::fprintf(stderr, "wrong result: open %d selected %d ink %d\n", open, selected, ink);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, orvandel::Run); }
