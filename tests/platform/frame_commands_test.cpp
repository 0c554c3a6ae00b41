// The frame's quit paths with documents open: a cancelled save question
// keeps the program running and the session from ending.
#include <gtest/gtest.h>

#include "platform/document_commands.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

class FrameCommandsTest : public WindowFixture {};

TEST_F(FrameCommandsTest, QuitAndSessionEndWaitForEveryDocumentToClose) {
  struct Case {
    bool viaSession;
    int answer;  // 1 Don't save, 2 Cancel
    bool quits;
  } cases[] = {{false, 2, false}, {true, 2, false}, {false, 1, true}, {true, 1, true}};
  for (const Case& c : cases) {
    ResetMainLoopForTesting();
    Document* doc = nullptr;
    ASSERT_EQ(NewDocument(&doc), 0);
    doc->changed = 1;
    SetActiveDocument(doc);
    alerts().clear();
    Answer(c.answer);
    if (c.viaSession) {
      EXPECT_EQ(host::SendMessageA(FrameWindow(), host::WM_QUERYENDSESSION, 0, 0), c.quits ? 1 : 0);
    } else {
      EXPECT_EQ(QuitCmd(0), c.quits ? 1 : 0);
    }
    EXPECT_EQ(QuitRequested(), c.quits) << c.viaSession << c.answer;
    EXPECT_EQ(OpenDocuments().empty(), c.quits);
    EXPECT_EQ(alerts().size(), 1u) << "one save question";
    if (!c.quits) {
      doc->changed = 0;
      EXPECT_EQ(CloseAllDocuments(), 0);
    }
    EXPECT_TRUE(OpenDocuments().empty());
  }
}

}  // namespace
}  // namespace orvandel::testing
