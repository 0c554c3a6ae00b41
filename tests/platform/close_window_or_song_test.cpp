// The Close Window or Song key command: the front window alone while
// another window shows its song, else the song with its save question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/deferred_calls.h"
#include "platform/editor_windows.h"
#include "platform/key_command_routines.h"
#include "platform/song_document_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "tests/platform/document_windows_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int kCloseWindowOrSong = 3;  // the code of the window commands' routine

class CloseWindowOrSongTest : public DocumentWindowsFixture {
 protected:
  static int WindowsOf(const Document* doc) {
    int n = 0;
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) n += r->document == doc ? 1 : 0;
    return n;
  }
};

TEST_F(CloseWindowOrSongTest, ClosesTheFrontWindowWhileAnotherShowsTheSongThenTheSong) {
  EXPECT_EQ(CloseWindowOrSongCmd(0x100), 0) << "no window and no song";
  ASSERT_EQ(NewSongCommand(true), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, 0, 0);
  ASSERT_NE(arrange, nullptr);
  WindowRecord* list = OpenWindowOfType(WT_TEMPO_LIST, -1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(FrontWindow(), list);
  ASSERT_EQ(list->document, doc);
  ASSERT_EQ(WindowsOf(doc), 2);
  EXPECT_EQ(CloseWindowOrSongCmd(0x100), 1);
  // Another window shows the song: only the front one goes.
  WindowKeyCommand(kCloseWindowOrSong);
  RunDeferredCalls();
  host::automation::RunUntilIdle();
  EXPECT_EQ(FindWindowOfType(WT_TEMPO_LIST, 0, kFindAnyDocument), nullptr);
  ASSERT_EQ(OpenDocuments().size(), 1u) << "the song stays open";
  EXPECT_EQ(WindowsOf(doc), 1);
  ASSERT_EQ(FrontWindow(), arrange);
  // The song's last window in front: the song closes, with its windows.
  doc->changed = 0;
  alerts().clear();
  WindowKeyCommand(kCloseWindowOrSong);
  RunDeferredCalls();
  EXPECT_TRUE(OpenDocuments().empty());
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, 0, kFindAnyDocument), nullptr);
  EXPECT_TRUE(alerts().empty()) << "nothing to ask without changes";
}

// A changed song asks first; Cancel keeps it and its window, Don't save
// closes it.
TEST_F(CloseWindowOrSongTest, ClosingTheSongAsksTheSaveQuestion) {
  ASSERT_EQ(NewSongCommand(true), 0);
  Document* doc = ActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(WindowsOf(doc), 1);
  struct Case {
    int answer;  // 1 Don't save, 2 Cancel
    int32_t result;
    size_t documents;
  };
  for (Case c : {Case{2, kDocCancelled, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.answer);
    doc->changed = 1;
    alerts().clear();
    Answer(c.answer);
    EXPECT_EQ(CloseWindowOrSongCmd(0), c.result);
    RunDeferredCalls();
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "[2][Save Changes to \"^0\" before closing?][Don't save||Cancel|Save]"});
    EXPECT_EQ(OpenDocuments().size(), c.documents);
    if (c.documents) {
      EXPECT_EQ(WindowsOf(doc), 1) << "a cancelled close keeps the window";
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
