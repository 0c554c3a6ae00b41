// Program windows of the test song opened over the window fixture's frame:
// the song's document open and active, its windows closed again at the end
// before the frame goes, and the state those windows leave behind cleared
// for the tests after them.
//
// Teardown runs in this order: StopInput (hooks and routines the test set),
// CloseWindows, the queue run until idle, ResetWindowState (the window
// kind's own state), the window fixture's teardown, the message queue
// emptied, and ORVANDEL_HOME put back as the test found it.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/transport_operations.h"
#include "engine/windows/track_mixer_window.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_form.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "song/change_queue.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {

class ProgramWindowFixture : public WindowFixture {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("ORVANDEL_HOME")) oldHome_ = home;
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
  }
  void TearDown() override {
    StopInput();
    CloseWindows();
    host::automation::RunUntilIdle();
    ResetWindowState();
    // A window that played a note opened the MIDI ports and started the
    // engine timer: both end with the test, or the next test's locates wait
    // for an engine that plays nothing of its song.
    if (MidiPortsOpen()) CloseMidiPorts();
    StopMidiTimer();
    // Commands the stopped engine never ran go with it.
    ResetEngineCommands();
    WindowFixture::TearDown();
    // Nothing the windows left queued reaches the tests after these.
    host::ResetMessageQueueForTesting();
    // The other tests of this program run with the home they started with.
    if (oldHome_.empty())
      ::unsetenv("ORVANDEL_HOME");
    else
      ::setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
  }

  // Before the windows close: the hooks and routines the test set, undone.
  virtual void StopInput() {}
  // The windows the test opened, closed.
  virtual void CloseWindows() = 0;
  // After they closed: the state of their kind back as a new program has it.
  virtual void ResetWindowState() {}

  // A pixel of a window's client area, and the pixels of a box of it row
  // by row.
  static host::COLORREF Pixel(WindowRecord* r, int x, int y) {
    host::HDC dc = host::GetDC(r->window);
    host::COLORREF c = host::GetPixel(dc, x, y);
    host::ReleaseDC(r->window, dc);
    return c;
  }
  static std::vector<host::COLORREF> Pixels(WindowRecord* r, int x, int y, int w, int h) {
    std::vector<host::COLORREF> out;
    host::HDC dc = host::GetDC(r->window);
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) out.push_back(host::GetPixel(dc, i, j));
    host::ReleaseDC(r->window, dc);
    return out;
  }
  // How many of the pixels differ from the first (none for no pixels).
  static int InkOf(const std::vector<host::COLORREF>& pixels) {
    int ink = 0;
    for (host::COLORREF c : pixels) ink += c != pixels.front();
    return ink;
  }

  std::string oldHome_;
  Document doc_;
};

// The transport window: its state starts empty, and the window, its redraw
// sink and resize routine and the transport's memory go at the end.
class TransportWindowFixture : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    TransportState() = TransportWindowState{};
  }
  void CloseWindows() override {
    if (WindowRecord* open = TransportWindowRecord()) CloseWindowRecord(open);
  }
  void ResetWindowState() override {
    SetTransportRedrawSink(nullptr);
    SetTransportResizeRoutine(nullptr);
    TransportState() = TransportWindowState{};
    ResetTransportForTesting();
  }

  WindowRecord* Open() {
    WindowRecord* r = OpenWindowOfType(WT_TRANSPORT, 0);
    EXPECT_NE(r, nullptr);
    host::automation::RunUntilIdle();
    return r;
  }
  // One notice of a song in the dispatch buffer, as a pass hands it out.
  void Dispatch(NoticeCode code, int32_t value = 0) { DispatchFor(song, code, value); }
  static void DispatchFor(SongPtr of, NoticeCode code, int32_t value = 0) {
    uint8_t* buffer = DispatchBuffer();
    NoticeRef n(buffer);
    n.setCode(code);
    n.setSize(kNoticeShortSize);
    n.setSmallValue(0);
    n.setWindow(0);
    n.setSong(of);
    n.setValue(value);
    NoticeRef(buffer + kNoticeShortSize).setCode(CN_END);
  }

  // Where the next press lands in the client area, and its click count.
  static inline int pressX = 0, pressY = 0, pressClicks = 1;
  // A left press at (pressX, pressY) as the window manager hands one to the
  // window: the input state of a press, its time stamped, then the click.
  static void HandleLeftPress(WindowRecord* r) {
    CallWindowHandler(r, [] {
      Input().eventKind = kEventMousePress;
      Input().buttons = kButtonLeft;
      Input().mouseX = static_cast<int16_t>(pressX);
      Input().mouseY = static_cast<int16_t>(pressY);
      StampMouseDown();
      TransportClick(pressX, pressY, false, 1);
    });
  }
};

// Track mixer windows of the root folder: the ones Open made are closed at
// the end and the mixer windows' state cleared.
class TrackMixerWindowFixture : public ProgramWindowFixture {
 protected:
  void CloseWindows() override {
    for (WindowRecord* r : opened_) {
      if (IsLiveWindowRecord(r)) CloseWindowRecord(r);
    }
  }
  void ResetWindowState() override { ResetTrackMixerWindowsForTesting(); }

  WindowRecord* Open() {
    WindowRecord* r = OpenWindowOfType(WT_MIXER, root);
    EXPECT_NE(r, nullptr);
    if (r) opened_.push_back(r);
    host::automation::RunUntilIdle();
    return r;
  }

  std::vector<WindowRecord*> opened_;
};

}  // namespace orvandel::testing
