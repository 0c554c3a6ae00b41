// The arrange and transport windows of a new song driven by a script: their
// kinds and places as `list` shows them, a size-box drag, and a screenshot
// with both frames where those places put them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/windows/transport_window.h"
#include "host/automation/script.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::WindowFixture;

class WindowScriptTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The transport is placed at the first measurement of the run: this
    // test's, whatever opened a transport before it in the process.
    TransportState() = TransportWindowState{};
    ForgetTransportPlacement();
    host::MoveWindow(FrameWindow(), 0, 0, 1280, 1000, host::TRUE);
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
  }
  std::unique_ptr<host::automation::Script> Run(const std::string& text) {
    std::string error;
    auto script = host::automation::Script::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    if (script) script->RunToEnd();
    return script;
  }
  static std::string Quoted(host::HWND hwnd) {
    std::string text = "\"";
    text += host::WindowText(hwnd);
    text += '"';
    return text;
  }
  // The `list` line of a window: its title, class, screen place and size.
  static std::string ListLineOf(const std::vector<std::string>& lines, host::HWND hwnd) {
    std::string start = Quoted(hwnd) + " ";
    for (const std::string& line : lines) {
      size_t at = line.find_first_not_of(' ');
      if (at != std::string::npos && line.compare(at, start.size(), start) == 0) return line.substr(at);
    }
    return "";
  }
  static std::string Expected(host::HWND hwnd, const char* className) {
    host::RECT r{};
    host::GetWindowRect(hwnd, &r);
    return Quoted(hwnd) + " " + className + " " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
  }
  Document doc_;
};

TEST_F(WindowScriptTest, TheArrangeIsAnMdiChildAndTheTransportAFloatingToolWindow) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_TRUE(arrange && transport);
  automation::RunUntilIdle();

  // The arrange placed by its template: its client 800 x 440 at (10, 44) of
  // the MDI client.  The transport measured by its size level and options,
  // at its first measurement centred at the bottom of the screen, cascaded
  // by 8 pixels for the one window under the MDI client.
  host::RECT client = ClientOnScreen(arrange->window);
  host::POINT mdi{0, 0};
  host::ClientToScreen(MdiClientWindow(), &mdi);
  EXPECT_EQ(client.left - mdi.x, 10);
  EXPECT_EQ(client.top - mdi.y, 44);
  EXPECT_EQ(client.right - client.left, 800);
  EXPECT_EQ(client.bottom - client.top, 440);
  host::RECT transportClient = ClientOnScreen(transport->window);
  const TransportWindowState& measured = TransportState();
  ASSERT_GT(measured.clientWidth, 250);
  EXPECT_EQ(transportClient.left, measured.x + 8);
  EXPECT_EQ(transportClient.right - transportClient.left, measured.clientWidth);
  EXPECT_EQ(transportClient.bottom - transportClient.top, measured.clientHeight);
  host::RECT transportFrame{};
  host::GetWindowRect(transport->window, &transportFrame);
  const int screenH = host::GetSystemMetrics(host::SM_CYSCREEN);
  EXPECT_LE(transportFrame.bottom, screenH);
  EXPECT_GT(transportFrame.bottom, screenH - 16) << "at the bottom of the screen";
  EXPECT_EQ(host::GetParent(arrange->window), MdiClientWindow());
  EXPECT_TRUE(host::GetWindowLongA(transport->window, host::GWL_EXSTYLE) & host::WS_EX_TOOLWINDOW);
  EXPECT_EQ(host::GetWindow(transport->window, host::GW_OWNER), FrameWindow());

  // The size box in the arrange's bottom-right corner, dragged by 40, 30.
  const int boxX = client.right - 4, boxY = client.bottom - 4;
  std::string shot = (home_ / "windows.png").string();
  auto script = Run("list\n"
                    "drag " + std::to_string(boxX) + " " + std::to_string(boxY) + " " + std::to_string(boxX + 40) +
                    " " + std::to_string(boxY + 30) + "\n"
                    "log after\n"
                    "list\n"
                    "screenshot " + shot + "\n");
  ASSERT_TRUE(script);
  EXPECT_FALSE(script->Failed());
  const auto& log = script->LogLines();
  size_t split = 0;
  while (split < log.size() && log[split] != "after") ++split;
  ASSERT_LT(split, log.size());
  std::vector<std::string> before(log.begin(), log.begin() + static_cast<long>(split));
  std::vector<std::string> after(log.begin() + static_cast<long>(split) + 1, log.end());

  host::RECT window{};
  host::GetWindowRect(arrange->window, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const std::string sizeBefore = std::to_string(width - 40) + "x" + std::to_string(height - 30);
  const std::string sizeAfter = std::to_string(width) + "x" + std::to_string(height);
  EXPECT_NE(ListLineOf(before, arrange->window).find(" MdiChild "), std::string::npos);
  EXPECT_NE(ListLineOf(before, arrange->window).find(sizeBefore), std::string::npos) << ListLineOf(before, arrange->window);
  EXPECT_EQ(ListLineOf(after, arrange->window).rfind(Expected(arrange->window, "MdiChild"), 0), 0u)
      << ListLineOf(after, arrange->window);
  EXPECT_NE(ListLineOf(after, arrange->window).find(sizeAfter), std::string::npos);
  EXPECT_EQ(ListLineOf(after, transport->window).rfind(Expected(transport->window, "Dialog"), 0), 0u)
      << ListLineOf(after, transport->window);
  host::RECT grown = ClientOnScreen(arrange->window);
  EXPECT_EQ(grown.right - grown.left, 840);
  EXPECT_EQ(grown.bottom - grown.top, 470);
  EXPECT_EQ(EditorWindowRef(FindEditorWindow(arrange)).Width(), 840);
  EXPECT_EQ(EditorWindowRef(FindEditorWindow(arrange)).Height(), 470);

  // The screenshot: both windows' client areas drawn white where the places
  // put them, the frames of both around them, the MDI client's workspace
  // beside the arrange.
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  auto rgb = [&](int x, int y) { return screen.At(x, y) & 0xFFFFFFu; };
  auto same = [](uint32_t a, host::COLORREF b) {
    // The surface is 0x00RRGGBB, a COLORREF 0x00BBGGRR.
    return a == (((b & 0xFF) << 16) | (b & 0xFF00) | ((b >> 16) & 0xFF));
  };
  const uint32_t white = 0xFFFFFF;
  EXPECT_EQ(rgb(grown.left + 400, grown.top + 200), white);
  // The bottom-right corner holds the frame's size box, the content ends
  // at the scroll bars beside it.
  const int vBar = host::GetSystemMetrics(host::SM_CXVSCROLL), hBar = host::GetSystemMetrics(host::SM_CYHSCROLL);
  EXPECT_NE(rgb(grown.right - 10, grown.bottom - 10), white);
  EXPECT_EQ(rgb(grown.right - vBar - 10, grown.bottom - hBar - 10), white);
  host::RECT aw{};
  host::GetWindowRect(arrange->window, &aw);
  const host::COLORREF workspace = host::GetSysColor(host::COLOR_APPWORKSPACE);
  EXPECT_TRUE(same(rgb(aw.left - 2, aw.top + 100), workspace));
  EXPECT_FALSE(same(rgb(aw.left, aw.top + 100), workspace));  // the arrange's frame
  EXPECT_NE(rgb(aw.left + 50, aw.top + 2), white);           // its caption
  EXPECT_TRUE(same(rgb(aw.right + 3, aw.top + 100), workspace));
  host::RECT tc = ClientOnScreen(transport->window);
  EXPECT_EQ(rgb(tc.left + 100, tc.top + 30), white);
  host::RECT tw{};
  host::GetWindowRect(transport->window, &tw);
  EXPECT_NE(rgb(tw.left + 100, tw.top + 1), white);  // the transport's caption above its client
  EXPECT_LT(tw.top, tc.top);
}

}  // namespace
}  // namespace orvandel
