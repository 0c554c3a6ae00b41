// Reading and writing a document shows the busy cursor for the whole read
// or write, its callbacks included, and gives the cursor back on every way
// out, a failed write too.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cursors.h"
#include "platform/song_document_commands.h"
#include "platform/window_commands.h"
#include "song/documents.h"

namespace orvandel {
namespace {

std::vector<uint32_t>& Seen() {
  static std::vector<uint32_t> seen;
  return seen;
}
int32_t Note(Document*, int32_t) {
  Seen().push_back(CurrentCursorShape());
  return 0;
}
int32_t NoteAndFail(Document*, int32_t) {
  Seen().push_back(CurrentCursorShape());
  return -36;  // an I/O error of the file system
}

TEST(DocumentBusyCursorTest, ReadsAndWritesRunUnderTheBusyCursor) {
  struct Case {
    const char* name;
    bool write;
    DocumentCallback callback;
    int32_t result;
  };
  const Case cases[] = {
      {"read", false, Note, 0},
      {"write", true, Note, 0},
      {"a failed read", false, NoteAndFail, -36},
      {"a failed write", true, NoteAndFail, -36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    const DocumentSlot slot = c.write ? kDocWrite : kDocRead;
    document.callbacks[slot] = c.callback;
    document.callbacks[kDocAfterReadOrWrite] = Note;
    if (c.write) document.callbacks[kDocPrepareSave] = Note;
    SetCursorShape(kCursorCross);
    const int top = CursorRingTop();
    Seen().clear();
    EXPECT_EQ(c.write ? WriteDocument(&document) : ReadDocument(&document), c.result);
    ASSERT_FALSE(Seen().empty());
    for (uint32_t shape : Seen()) EXPECT_EQ(shape, kCursorBusy) << "every callback ran under the busy cursor";
    EXPECT_EQ(CurrentCursorShape(), kCursorCross) << "the cursor before comes back";
    EXPECT_EQ(CursorRingTop(), top);
  }
  SetCursorShape(kCursorArrow);
}

}  // namespace
}  // namespace orvandel
