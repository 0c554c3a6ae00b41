// The keyboard window's keys: the key under a point (black key tops, white
// key bottoms, octave edges, points outside the item under capture), the
// notes sent through the record track's instrument on captured ports, a
// drag across keys, and the note ended by a lost capture or by the
// window's going.
#include "editors/keyboard/keyboard_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "editors/keyboard/keyboard_window.h"
#include "engine/recording.h"
#include "forms/mouse_input.h"
#include "host/user/activation.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "tests/engine/playback_fixture.h"
#include "tests/host/window_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing::keyboard_keys_test {
namespace {

TEST(KeyAtMouse, TheKeyUnderAPoint) {
  constexpr int kX = 10, kY = 20;
  struct Case {
    const char* what;
    int x, y;
    int note;
    KeyRect rect;
  };
  // An octave is 84 wide with white keys of 12, and its notes start at 36. A# of the second octave
  // is 36 + 12 + 10 = 58. Right and bottom edges are exclusive: column 14 is still C#, column 15
  // is D. A white key's rectangle is only its lower part, rows 29 to 43, even when the point lies
  // between two black keys. Points outside are pulled to the nearest edge, so x + 1000 gives the
  // last B, 36 + 59 = 95.
  const Case cases[] = {
      {"top edge of C#", kX + 8, kY, 37, {kX + 8, kY, kX + 15, kY + 29}},
      {"last column of C#", kX + 14, kY + 28, 37, {kX + 8, kY, kX + 15, kY + 29}},
      {"between C# and D#: D", kX + 15, kY + 5, 38, {kX + 12, kY + 29, kX + 24, kY + 44}},
      {"the top row of the white area", kX + 8, kY + 29, 36, {kX, kY + 29, kX + 12, kY + 44}},
      {"the bottom row of the white area", kX + 8, kY + 43, 36, {kX, kY + 29, kX + 12, kY + 44}},
      {"A# of the second octave", kX + 84 + 71, kY + 10, 58, {kX + 84 + 71, kY, kX + 84 + 78, kY + 29}},
      {"B at the octave's right edge", kX + 83, kY + 40, 47, {kX + 72, kY + 29, kX + 84, kY + 44}},
      {"C at the next octave's left edge", kX + 84, kY + 40, 48, {kX + 84, kY + 29, kX + 96, kY + 44}},
      {"F#", kX + 43, kY + 1, 42, {kX + 43, kY, kX + 50, kY + 29}},
      {"F below the black keys", kX + 40, kY + 30, 41, {kX + 36, kY + 29, kX + 48, kY + 44}},
      {"left of the item under capture", kX - 30, kY + 10, 36, {kX, kY + 29, kX + 12, kY + 44}},
      {"above the item under capture", kX + 22, kY - 50, 39, {kX + 22, kY, kX + 29, kY + 29}},
      {"right of the item", kX + 1000, kY + 40, 95, {kX + 336 + 72, kY + 29, kX + 336 + 84, kY + 44}},
      {"below the item", kX + 20, kY + 300, 38, {kX + 12, kY + 29, kX + 24, kY + 44}},
  };
  for (const Case& c : cases) {
    KeyRect r;
    EXPECT_EQ(KeyAtMouse(&r, c.x, c.y, kX, kY), c.note) << c.what;
    EXPECT_EQ(r, c.rect) << c.what;
  }
}

// A record track whose instrument plays on a captured port, and the mouse
// driven by a script while a press is tracked.
class KeyboardNotesTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    Instrument(kInstrument, 0, 1);
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(root));
    SongHeaderRef(song).SetRecordTrack(1);
    ASSERT_EQ(StoreTrackInstrument(1, root, kInstrument), 0);
    // Folder, track and instrument are set one by one above; this makes sure that they lead to the
    // instrument before a test depends on it.
    ASSERT_EQ(GetRecordTrackInstrument(), kInstrument);
    StartMidiTimer();
    // The captured ports are emptied, so the logs a test compares don't include messages from the
    // set-up.
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    start = host::ClockMicros();
  }
  void TearDown() override {
    // A test may leave a note sounding, so it is ended here while the song and the ports are still
    // up.
    SendKeyboardNote(0, 0, 0);
    SetMousePollRoutine(nullptr);
    Input() = InputState{};
    PlaybackFixture::TearDown();
  }
  // The bytes port 1 sent, one message a row.
  std::vector<std::vector<uint8_t>> Sent() {
    // The engine needs clock time to pass before the queued notes reach the port, so the log is
    // read only after running on.
    Run(20'000);
    std::vector<std::vector<uint8_t>> out;
    for (const PortMessage& m : Log(1)) out.push_back(m.bytes);
    return out;
  }
  static constexpr int32_t kInstrument = 64;
};

using Bytes = std::vector<std::vector<uint8_t>>;

TEST_F(KeyboardNotesTest, EachNoteEndsTheOneBeforeIt) {
  SendKeyboardNote(0x90, 60, 64);
  EXPECT_EQ(SoundingKeyboardNote(), 60);
  SendKeyboardNote(0x90, 62, 64);
  SendKeyboardNote(0, 0, 0);
  EXPECT_EQ(SoundingKeyboardNote(), -1);
  // A second stop with no note sounding sends nothing, which is why the expected list holds just
  // one note-off for 62.
  SendKeyboardNote(0, 0, 0);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 60, 64}, {0x90, 60, 0}, {0x90, 62, 64}, {0x90, 62, 0}}));
}

TEST_F(KeyboardNotesTest, NoRecordTrackInstrumentSendsNothing) {
  // Without an instrument the note is not only unsent but also not remembered as sounding, so no
  // stray note-off can follow later.
  SongHeaderRef(song).SetRecordTrack(40);  // no such track
  SendKeyboardNote(0x90, 60, 64);
  EXPECT_EQ(SoundingKeyboardNote(), -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyboardNotesTest, ANoteEndsThroughTheInstrumentItStartedOn) {
  Instrument(kInstrument + 4, 0, 2);
  SendKeyboardNote(0x90, 60, 64);
  // The track changes its instrument while 60 still sounds. The next key must send 60's note-off
  // to port 1, where the note began, and its own note-on to port 2.
  ASSERT_EQ(StoreTrackInstrument(1, root, kInstrument + 4), 0);
  SendKeyboardNote(0x90, 64, 64);
  Run(20'000);
  std::vector<std::vector<uint8_t>> second;
  for (const PortMessage& m : Log(2)) second.push_back(m.bytes);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 60, 64}, {0x90, 60, 0}}));
  // 64 has no note-off yet because it is still held at this point; TearDown ends it.
  EXPECT_EQ(second, (Bytes{{0x90, 64, 64}}));
}

// The mouse path of a press: one point a poll, then the release.
struct MousePath {
  std::vector<host::POINT> points;
  size_t next = 0;
  int releaseCaptureAt = -1;  // the poll at which the capture is taken away
};
// The poll routine is a plain function with no argument for a test's own data, so the path is kept
// in this one shared object and each test assigns it anew.
MousePath& Path() {
  static MousePath p;
  return p;
}
void FollowPath(InputState& in) {
  MousePath& p = Path();
  // Each poll moves the clock on, because the loop that tracks the press would otherwise run
  // without any time passing for the engine.
  host::AdvanceVirtualClock(5'000);
  // The index is compared before it moves on, so 3 takes the capture away at the fourth poll. The
  // default -1 never matches, since next starts at 0 and only grows.
  if (static_cast<int>(p.next) == p.releaseCaptureAt) host::ReleaseCapture();
  if (p.next < p.points.size()) {
    in.mouseX = static_cast<int16_t>(p.points[p.next].x);
    in.mouseY = static_cast<int16_t>(p.points[p.next].y);
    in.buttons = 1;
    ++p.next;
  } else {
    // Once the points are used up the button is up, which is what lets the tracking loop end.
    in.buttons = 0;
  }
}

TEST_F(KeyboardNotesTest, ADragAcrossTheKeysPlaysEachNewKeyOnce) {
  constexpr int kX = 4, kY = 1;
  // Relative to the item, the six points fall on C, C, D, D, C# and E. Staying on a key sends
  // nothing new, so four notes are played: 36, 38, 37 and 40.
  Path() = MousePath{{{kX + 3, kY + 40}, {kX + 5, kY + 42}, {kX + 15, kY + 40}, {kX + 16, kY + 35},
                      {kX + 10, kY + 10}, {kX + 26, kY + 40}}};
  SetMousePollRoutine(FollowPath);
  // The press, at the path's first point.
  Input().mouseX = kX + 3;
  Input().mouseY = kY + 40;
  PlayKeyboard(kX, kY);
  EXPECT_EQ(SoundingKeyboardNote(), -1);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 36, 64}, {0x90, 36, 0}, {0x90, 38, 64}, {0x90, 38, 0}, {0x90, 37, 64},
                           {0x90, 37, 0}, {0x90, 40, 64}, {0x90, 40, 0}}));
}

TEST_F(KeyboardNotesTest, AClickReleasedAtOncePlaysItsKey) {
  // With no points the very first poll reports the button up, so the note has to come from the
  // press itself. The point is 8 into the second octave and in the black key rows, which is C#, 36
  // + 12 + 1 = 49.
  Path() = MousePath{};
  SetMousePollRoutine(FollowPath);
  Input().mouseX = 4 + 84 + 8;
  Input().mouseY = 1 + 5;
  PlayKeyboard(4, 1);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 49, 64}, {0x90, 49, 0}}));
}

TEST_F(KeyboardNotesTest, ALostCaptureEndsTheNote) {
  host::testing_support::RegisterTestClass("OrvandelKeyboardTest");
  host::HWND window = host::CreateWindowExA(0, "OrvandelKeyboardTest", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                            440, 60, 0, 0, 0, 0);
  // The press needs a window to hold the capture, so the new window is made the current port
  // before the keyboard is played.
  SavedWindowPort saved = EnterWindowPort(nullptr, window, 32);
  Path() = MousePath{{{10, 40}, {10, 40}, {30, 40}, {30, 40}, {50, 40}}};
  Path().releaseCaptureAt = 3;
  SetMousePollRoutine(FollowPath);
  Input().mouseX = 10;
  Input().mouseY = 40;
  PlayKeyboard(4, 1);
  // The fourth poll takes the capture away and leaves next at 4 of 5. The last point, on F, is
  // never reached, so no 41 appears in the messages below.
  EXPECT_LT(Path().next, Path().points.size()) << "the loop ended with the button still down";
  EXPECT_EQ(SoundingKeyboardNote(), -1);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 36, 64}, {0x90, 36, 0}, {0x90, 40, 64}, {0x90, 40, 0}}));
  LeaveWindowPort(saved);
  host::DestroyWindow(window);
}

TEST_F(KeyboardNotesTest, TheWindowsGoingEndsItsNote) {
  TestEditorWindow window(-1, WT_KEYBOARD);
  AttachKeyboardState(window.address());
  SendKeyboardNote(0x90, 72, 64);
  // No stop is sent by the test itself, so the note-off expected below has to come from the
  // window's state being torn down.
  window.Reopen();  // the record, with the window's state, goes
  EXPECT_EQ(SoundingKeyboardNote(), -1);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 72, 64}, {0x90, 72, 0}}));
}

}  // namespace
}  // namespace orvandel::testing::keyboard_keys_test
