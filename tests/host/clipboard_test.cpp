/*
 * The clipboard is driven directly with made-up window handles and real global memory blocks. The
 * usual path is open, empty to become the owner, set blocks, close, then open as another window
 * and read. The tests follow who owns a block at each step: a successful set hands it to the
 * clipboard, a refused one leaves it with the caller. Formats promised without data take a detour
 * through a render handler that supplies the block on the first request.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "host/kernel/errors.h"
#include "host/mem/global_heap.h"
#include "host/user/clipboard.h"

namespace host {
namespace {


// No window is created for these handles; the tests use them just to tell one opener from another.
constexpr HWND kEditor = 0x80100001u;
constexpr HWND kOther = 0x80100002u;

// The size counts the terminating zero, so "lost?" makes a block of 6 bytes. The block is returned
// unlocked and belongs to the caller until the clipboard accepts it; 0 means that the allocation
// failed.
HGLOBAL MakeText(const char* text) {
  DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return 0;
  std::memcpy(HostPtr(GlobalLock(h)), text, size);
  GlobalUnlock(h);
  return h;
}

// The text is copied before the unlock, so the result does not depend on the block staying alive.
// A handle that cannot be locked gives a marker text, which makes a failed comparison readable.
std::string ReadText(HGLOBAL h) {
  Addr32 a = GlobalLock(h);
  if (!a) return "<unlockable>";
  std::string out(reinterpret_cast<const char*>(HostPtr(a)));
  GlobalUnlock(h);
  return out;
}

// Clipboard contents, registered names and the render handler outlive a single test, so they are
// reset on both sides of it.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClipboardForTesting(); }
  void TearDown() override {
    SetClipboardRenderHandler(nullptr);
    ResetClipboardForTesting();
  }
};

TEST_F(ClipboardTest, OwnerSetsFormatsAnotherWindowReadsThem) {
  ASSERT_TRUE(OpenClipboard(kEditor));
  HGLOBAL text = MakeText("C4 E4 G4");
  ASSERT_NE(text, 0u);
  // Setting needs ownership, which EmptyClipboard gives.
  SetLastError(0);
  // The refused block is offered again below and accepted, which shows that the refusal did not
  // free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), kEditor);
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);

  UINT song = RegisterClipboardFormatA("Orvandel Events");
  EXPECT_GE(song, kFirstRegisteredClipboardFormat);
  HGLOBAL events = MakeText("events");
  EXPECT_EQ(SetClipboardData(song, events), events);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), song);
  // A zero answer can mean the end of the list or an error. The last error is made nonzero first,
  // so finding ERROR_SUCCESS proves that reaching the end clears it.
  SetLastError(5);
  EXPECT_EQ(EnumClipboardFormats(song), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GetOpenClipboardWindow(), kEditor);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), 0u);

  // Closed: availability can be asked, data cannot be taken.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

  ASSERT_TRUE(OpenClipboard(kOther));
  // The reader gets the very handle that was set, not a copy, and must not free it: the clipboard
  // still owns it.
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);
  EXPECT_EQ(ReadText(GetClipboardData(CF_TEXT)), "C4 E4 G4");
  EXPECT_EQ(GetClipboardData(CF_BITMAP), 0u);
  // The reader empties: the clipboard frees the blocks it owned.
  ASSERT_TRUE(EmptyClipboard());
  // A size of 0 is how these tests recognise a handle whose block has been freed.
  EXPECT_EQ(GlobalSize(text), 0u);
  EXPECT_EQ(GlobalSize(events), 0u);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardOwner(), kOther);
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ReplacingAFormatFreesTheOldBlock) {
  ASSERT_TRUE(OpenClipboard(kEditor));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = MakeText("first");
  HGLOBAL second = MakeText("second");
  ASSERT_EQ(SetClipboardData(CF_TEXT, first), first);
  ASSERT_EQ(SetClipboardData(CF_TEXT, second), second);
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(GetClipboardData(CF_TEXT), second);
  EXPECT_EQ(CountClipboardFormats(), 1);
  // Setting the same block again keeps it.
  ASSERT_EQ(SetClipboardData(CF_TEXT, second), second);
  EXPECT_EQ(ReadText(second), "second");
  // One block under a second format would be freed twice: refused.
  SetLastError(0);
  EXPECT_EQ(SetClipboardData(CF_OEMTEXT, second), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HGLOBAL spare = MakeText("x");
  EXPECT_EQ(SetClipboardData(0, spare), 0u);
  // Format 0 was refused, so the spare block is still the test's to free.
  GlobalFree(spare);
  EXPECT_EQ(SetClipboardData(CF_TEXT, 0x7654321u), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The failed attempts above must leave the earlier block in place.
  EXPECT_EQ(GetClipboardData(CF_TEXT), second);
  CloseClipboard();
}

TEST_F(ClipboardTest, OnlyOneOpenerAtATime) {
  ASSERT_TRUE(OpenClipboard(kEditor));
  EXPECT_TRUE(OpenClipboard(kEditor));  // the opener again
  SetLastError(0);
  EXPECT_FALSE(OpenClipboard(kOther));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // The results start as TRUE so that the other thread has to change them. It uses the same window
  // handle as the opener and is still refused: the open clipboard belongs to the thread as well.
  // The join comes before the results are read.
  BOOL openedElsewhere = TRUE, closedElsewhere = TRUE, emptiedElsewhere = TRUE;
  std::thread other([&] {
    openedElsewhere = OpenClipboard(kEditor);
    closedElsewhere = CloseClipboard();
    emptiedElsewhere = EmptyClipboard();
  });
  other.join();
  EXPECT_FALSE(openedElsewhere);
  EXPECT_FALSE(closedElsewhere);
  EXPECT_FALSE(emptiedElsewhere);

  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_TRUE(OpenClipboard(kOther));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnOpenerWithoutWindowCanEmptyButNotSet) {
  ASSERT_TRUE(OpenClipboard(kEditor));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, MakeText("keep")), 0u);
  ASSERT_TRUE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(0));
  ASSERT_TRUE(EmptyClipboard());
  // Emptying makes the opener's window the owner. With no window there is no owner, so the old
  // text is gone and nothing new can be set.
  EXPECT_EQ(GetClipboardOwner(), 0u);
  HGLOBAL h = MakeText("lost?");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0u);
  EXPECT_EQ(GlobalSize(h), 6u);  // still the caller's
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  GlobalFree(h);
}

TEST_F(ClipboardTest, RegisteredFormatsAreSharedByNameWithoutRegardToCase) {
  UINT a = RegisterClipboardFormatA("Orvandel Song");
  UINT b = RegisterClipboardFormatA("orvandel SONG");
  UINT c = RegisterClipboardFormatA("Orvandel Tempo");
  // The reset in SetUp also restarts the numbering, which is why the first name gets the first
  // number. The repeated name uses up none, so the next new one is a + 1.
  EXPECT_EQ(a, kFirstRegisteredClipboardFormat);
  EXPECT_EQ(b, a);
  EXPECT_EQ(c, a + 1);
  SetLastError(0);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);

  char name[32];
  EXPECT_EQ(GetClipboardFormatNameA(a, name, sizeof name), 13);
  EXPECT_STREQ(name, "Orvandel Song");
  // A buffer of 5 takes four characters and the terminating zero; the answer counts the characters
  // without the zero.
  EXPECT_EQ(GetClipboardFormatNameA(c, name, 5), 4);
  EXPECT_STREQ(name, "Orva");
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(GetClipboardFormatNameA(c + 1, name, sizeof name), 0);
}

// The render handler is a plain function and cannot capture the test's variables, so it reports
// through these globals.
HGLOBAL renderedBlock = 0;
HWND renderOwner = 0;
UINT renderFormat = 0;

void RenderText(HWND owner, UINT format) {
  renderOwner = owner;
  renderFormat = format;
  renderedBlock = MakeText("rendered");
  // The owner answers without opening the clipboard, as on WM_RENDERFORMAT.
  SetClipboardData(format, renderedBlock);
}

TEST_F(ClipboardTest, PromisedFormatsAreRenderedOnRequest) {
  SetClipboardRenderHandler(&RenderText);
  ASSERT_TRUE(OpenClipboard(kEditor));
  ASSERT_TRUE(EmptyClipboard());
  // A zero handle is a promise: the format counts as available at once, and the owner is asked for
  // the block when someone reads it.
  SetClipboardData(CF_TEXT, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(kOther));
  HGLOBAL got = GetClipboardData(CF_TEXT);
  // The request goes to the owner, although the other window has the clipboard open.
  EXPECT_EQ(renderOwner, kEditor);
  EXPECT_EQ(renderFormat, CF_TEXT);
  ASSERT_NE(got, 0u);
  EXPECT_EQ(got, renderedBlock);
  EXPECT_EQ(ReadText(got), "rendered");
  // Rendering happened once: the block is kept.
  renderFormat = 0;
  EXPECT_EQ(GetClipboardData(CF_TEXT), got);
  EXPECT_EQ(renderFormat, 0u);
  // Outside rendering, a non-owner still cannot set.
  HGLOBAL refused = MakeText("no");
  EXPECT_EQ(SetClipboardData(CF_OEMTEXT, refused), 0u);
  GlobalFree(refused);
  CloseClipboard();
}

TEST_F(ClipboardTest, SequenceNumberCountsChanges) {
  DWORD start = GetClipboardSequenceNumber();
  ASSERT_TRUE(OpenClipboard(kEditor));
  ASSERT_TRUE(EmptyClipboard());
  // Emptying counts as one change and setting as another; reading and closing add nothing.
  EXPECT_EQ(GetClipboardSequenceNumber(), start + 1);
  SetClipboardData(CF_TEXT, MakeText("a"));
  EXPECT_EQ(GetClipboardSequenceNumber(), start + 2);
  GetClipboardData(CF_TEXT);
  CloseClipboard();
  EXPECT_EQ(GetClipboardSequenceNumber(), start + 2);
}

}  // namespace
}  // namespace host
