// Catch on play and on locate over real editor windows, and a key pressed
// in a window finding the command of the window's type.
#include <gtest/gtest.h>

#include "host/user/input.h"
#include "platform/catch_marks.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands.h"
#include "platform/preferences.h"
#include "platform/window_commands.h"
#include "platform/window_types.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

class CatchMarksTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The base SetUp has to run first: the song handle taken here is the last one in the list it
    // leaves behind.
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    // Cleared here and again in TearDown, since the record is shared and an option bit set by a
    // test would carry over into the next.
    ClearPreferencesRecord();
  }
  void TearDown() override {
    ClearPreferencesRecord();
    ResetKeyCommandsForTesting();
    WindowFixture::TearDown();
  }
  // Bit 0 of view byte 4 is the window's catch flag.
  static bool Catching(WindowRecord* r) { return EditorWindowRef(FindEditorWindow(r)).ViewByte(4) & 0x01; }
  static void ClearCatch(WindowRecord* r) {
    EditorWindowRef w(FindEditorWindow(r));
    // Only bit 0 is cleared and the other view flags stay: 0x13 becomes 0x12.
    w.SetViewByte(4, static_cast<uint8_t>(w.ViewByte(4) & ~0x01));
  }
  Document doc_;
};

TEST_F(CatchMarksTest, PlayAndLocateTurnCatchOnUnlessTheOptionOrTheWindowSaysNo) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, -1);
  ASSERT_NE(arrange, nullptr);
  ASSERT_NE(transport, nullptr);
  EditorWindowRef(FindEditorWindow(transport)).SetViewByte(1, 0x20);  // keeps its catch as it is
  // A mark routine and the setter of an option byte travel as pointers in each case, so one loop
  // can pair either event with either option.
  struct Case {
    const char* what;
    void (*mark)();
    void (PreferencesRef::*setOptions)(uint8_t) const;
    bool optionSet;
    bool arrangeCatches;
  };
  const Case cases[] = {
      {"play", MarkWindowsOnPlay, &PreferencesRef::SetSharedOptions, false, true},
      {"play, option off", MarkWindowsOnPlay, &PreferencesRef::SetSharedOptions, true, false},
      {"locate", MarkWindowsOnLocate, &PreferencesRef::SetOptionBits325, false, true},
      {"locate, option off", MarkWindowsOnLocate, &PreferencesRef::SetOptionBits325, true, false},
      // each option belongs to its own event
      {"play, the locate option set", MarkWindowsOnPlay, &PreferencesRef::SetOptionBits325, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPreferencesRecord();
    if (c.optionSet) (Preferences().*c.setOptions)(0x10);
    // Both flags start off, so a flag that is on afterwards was turned on by the mark routine; the
    // transport window must stay off in every case.
    ClearCatch(arrange);
    ClearCatch(transport);
    c.mark();
    EXPECT_EQ(Catching(arrange), c.arrangeCatches);
    EXPECT_FALSE(Catching(transport));
  }
}

TEST_F(CatchMarksTest, AKeyInAWindowRunsTheCommandOfItsType) {
  SetActiveSong(song);
  ReloadDefaultKeys();
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  SongHeaderRef header(CurrentSong());
  const int32_t folder = header.RecordFolder();
  while (GetTrackCount(folder) < 3) AppendTrack();
  // The step from track 2 to 3 needs a third track, which the loop above provides.
  SetRecordTrack(2);
  ASSERT_EQ(TranslateKey(host::VK_DOWN, 0x100), 1);  // the extended Down key
  // The call takes only the window, so the key it acts on is the one TranslateKey accepted just
  // before.
  EXPECT_EQ(HandleKeyCommand(arrange), 0);
  EXPECT_EQ(header.RecordTrack(), 3) << "Select next Track";
  // Without a window the same key has no command.
  ResetKeyCommandsForTesting();
  EXPECT_EQ(HandleKeyCommand(nullptr), -2);
  EXPECT_EQ(header.RecordTrack(), 3);
}

}  // namespace
}  // namespace orvandel
