// Deleting signature events, the clicks on signature regions by tool and
// the two signature dialogs' places, titles and OK rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/common/toolbox.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "platform/editor_windows.h"
#include "score/edit/signature_clicks.h"
#include "score/edit/signature_dialogs.h"
#include "score/layout/current_staff.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/event_edit.h"
#include "song/notice_codes.h"
#include "song/signature_events.h"
#include "song/signature_sequence.h"
#include "song/song_layout.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kEditTestBar = 0xF0000;

// The service lambdas capture nothing, so they reach the running test's log through this pointer.
// It is null outside SetUp and TearDown, and SignatureCall dereferences it unchecked, so a logging
// service must not run then.
std::vector<std::string>* g_signatureCalls = nullptr;
void SignatureCall(const std::string& s) { g_signatureCalls->push_back(s); }

// A press as the click routines read it: the tool, the modifiers and the
// click count.
struct SignaturePressCase {
  uint8_t tool = kToolPointer;
  uint16_t modifiers = 0;
  int clicks = 1;
};

class SignatureEditTest : public NotationFixture {
 protected:
  // The base fixture comes first because the staff and window set here build on it. SelectStaff
  // has to answer 1, or the test stops here. The mouse place (500, 300) is the base of the
  // coordinates expected in the dialog test.
  void SetUp() override {
    NotationFixture::SetUp();
    part_ = Staff({}, 4);
    Show(part_);
    SetCurrentEditorWindow(window->address());
    ASSERT_EQ(SelectStaff(0), 1);
    SetSignatureDialogMouseForTesting(500, 300);
    // What the routines hand on to other parts is only watched here.
    g_signatureCalls = &calls_;
    // The reset stands before the assignments so that it cannot undo them; services not replaced
    // below stay as the reset leaves them.
    ResetSignatureClicksForTesting();
    SignatureClickServices& s = SignatureClicks();
    s.rubberBand = [](EditorWindowPtr) { SignatureCall("band"); };
    s.goUpToFolder = [](EditorWindowPtr) {
      SignatureCall("up");
      return 0;
    };
    s.clickHeld = [] { return false; };
  }
  // Tool, modifiers, click count, dialog and current window are global state, so each is put back
  // here or the next test would start with it. The log pointer is cleared because calls_ dies with
  // the fixture object.
  void TearDown() override {
    ResetSignatureClicksForTesting();
    g_signatureCalls = nullptr;
    CurrentTool() = kToolPointer;
    Input().modifiers = 0;
    Input().clickCount = 0;
    CloseSignatureDialog();
    SetCurrentEditorWindow(0);
    NotationFixture::TearDown();
  }
  // The signature events of one status, in list order.
  static std::vector<Ptr32> Events(uint8_t status) {
    // Walks the list cell by cell while the span still holds the address, which bounds the walk by
    // the list itself. Cells with the top bit of their word set are passed over, even if their
    // status byte matches.
    std::vector<Ptr32> found;
    const Ptr32 first = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; span.Holds(c); c += kEventCellSize)
      if (!(CellWord(c) & 0x80000000u) && CellStatus(c) == status) found.push_back(c);
    return found;
  }
  static Ptr32 BarLineAt(int32_t position) {
    const Ptr32 first = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; span.Holds(c); c += kEventCellSize)
      if (IsBarLineEvent(c) && PositionOfWord(CellWord(c)) == position) return c;
    // Zero means no bar line event stands at exactly this position. Click turns such a zero into a
    // null pointer.
    return 0;
  }
  // Calls one click routine the way a mouse press would reach it, with no item and the point (0,
  // 0), so the outcome rests on the event and the global input state. That state goes back to a
  // plain pointer without clicks, so two calls in a row do not affect each other.
  void Click(int (*routine)(SpecItem*, int, int, DataPtr), Ptr32 event, SignaturePressCase press) {
    CurrentTool() = press.tool;
    Input().modifiers = press.modifiers;
    Input().clickCount = static_cast<int16_t>(press.clicks);
    routine(nullptr, 0, 0, event ? host::HostPtr(event) : nullptr);
    CurrentTool() = kToolPointer;
    Input().modifiers = 0;
    Input().clickCount = 0;
  }
  int32_t part_ = -1;
  std::vector<std::string> calls_;
};

TEST_F(SignatureEditTest, TheFirstTimeSignatureIsNotDeleted) {
  // A song starts with one time signature, and the delete must answer 0, raise one alert and leave
  // the count at 1. The alert string has the GEM form: icon number, text with | between lines,
  // then the button.
  Ptr32 first = Events(kStatusTimeSignature).at(0);
  EXPECT_EQ(DeleteSignatureEvent(0, first, true), 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Can't delete first|time signature][Cancel]");
  EXPECT_EQ(Events(kStatusTimeSignature).size(), 1u);
}

TEST_F(SignatureEditTest, TheFirstKeySignatureBecomesCMajorAndLaterOnesGo) {
  // Adding at position 0 replaces the key signature already there, which is why the count after
  // the second add is 2 and not 3. Key 10 makes the later change to C major visible.
  AddKeySignature(0, 0, 10, false);
  Ptr32 later = AddKeySignature(0, kPositionBar1 + 4 * kEditTestBar, 5, false);
  ASSERT_NE(later, 0u);
  ASSERT_EQ(Events(kStatusKeySignature).size(), 2u);
  // The later event goes first and the count falls to 1. Deleting the remaining one also answers
  // 1, yet the count stays 1: the event is kept and its key rewritten.
  EXPECT_EQ(DeleteSignatureEvent(0, Events(kStatusKeySignature)[1], false), 1);
  ASSERT_EQ(Events(kStatusKeySignature).size(), 1u);
  EXPECT_EQ(DeleteSignatureEvent(0, Events(kStatusKeySignature)[0], false), 1);
  ASSERT_EQ(Events(kStatusKeySignature).size(), 1u);
  EXPECT_EQ(KeyOfSignature(Events(kStatusKeySignature)[0]), kKeyCMajor);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(SignatureEditTest, ALaterTimeSignatureAndABarLineAreRemoved) {
  // The arguments 3 and 2 mean 3/4: the second is the power of two of the denominator, so 2 gives
  // 4 and 3 gives 8.
  AddTimeSignature(0, kPositionBar1 + 2 * kEditTestBar, 3, 2, 0, 0, false);
  ASSERT_EQ(Events(kStatusTimeSignature).size(), 2u);
  EXPECT_EQ(DeleteSignatureEvent(0, Events(kStatusTimeSignature)[1], false), 1);
  EXPECT_EQ(Events(kStatusTimeSignature).size(), 1u);
  // Three bars add 3 * 0xF0000 = 0x2D0000. The low 16 bits of that are zero, so whole bars change
  // just the upper part of a position.
  const int32_t at = kPositionBar1 + 3 * kEditTestBar;
  SetBarLineEvent(0, at, 8, false);
  ASSERT_NE(BarLineAt(at), 0u);
  // The eraser on a bar line deletes its event.
  Click(ClickBarLine, BarLineAt(at), {.tool = kToolEraser});
  EXPECT_EQ(BarLineAt(at), 0u);
  // Other tools leave it: the pointer's single click starts a band.
  SetBarLineEvent(0, at, 8, false);
  Click(ClickBarLine, BarLineAt(at), {.tool = kToolPointer});
  EXPECT_NE(BarLineAt(at), 0u);
  // The log holds exactly one entry, so the eraser click before it started no band.
  EXPECT_EQ(calls_, std::vector<std::string>{"band"});
  // Data outside any list is no event.
  EXPECT_EQ(DeleteSignatureEvent(0, 0, false), 0);
}

TEST_F(SignatureEditTest, TheEraserWithAModifierTogglesTheHideFlag) {
  Ptr32 e = AddTimeSignature(0, kPositionBar1 + 2 * kEditTestBar, 3, 2, 0, 0, false);
  ASSERT_NE(e, 0u);
  // Looks the second time signature up on each call, since a click may have edited the list. If
  // the click had deleted the event, at(1) would throw and fail the test.
  auto flags = [&] {
    Ptr32 t = Events(kStatusTimeSignature).at(1);
    return ReadTimeSignature(ListSpan(t), t).displayFlags;
  };
  // The first Shift click sets bit 0x01, the second clears it again, and the event survives both.
  Click(ClickTimeSignature, Events(kStatusTimeSignature)[1], {.tool = kToolEraser, .modifiers = kModShift});
  EXPECT_EQ(flags(), 0x01);
  Click(ClickTimeSignature, Events(kStatusTimeSignature)[1], {.tool = kToolEraser, .modifiers = kModShift});
  EXPECT_EQ(flags(), 0x00);
  // Without a modifier it is selected and cleared.
  Click(ClickTimeSignature, Events(kStatusTimeSignature)[1], {.tool = kToolEraser});
  EXPECT_EQ(Events(kStatusTimeSignature).size(), 1u);
}

TEST_F(SignatureEditTest, APointerSelectsAndADoubleClickOpensTheEditDialog) {
  Ptr32 e = Events(kStatusTimeSignature).at(0);
  // Deselected first, so the selection checked below can only come from the click.
  SetCellSelected(e, false);
  Click(ClickTimeSignature, e, {.tool = kToolPointer});
  EXPECT_TRUE(IsCellSelected(e));
  EXPECT_FALSE(SignatureDialog().open);
  // The dialog must take its values from the event clicked: 4 and code 2, the 4/4 the song starts
  // with.
  Click(ClickTimeSignature, e, {.tool = kToolSignatureSelect, .clicks = 2});
  ASSERT_TRUE(SignatureDialog().open);
  EXPECT_STREQ(SignatureDialog().title, "Edit Time Signature");
  EXPECT_EQ(SignatureDialog().numerator, 4);
  EXPECT_EQ(SignatureDialog().code, 2);
  Ptr32 key = Events(kStatusKeySignature).at(0);
  Click(ClickKeySignature, key, {.tool = kToolPointer, .clicks = 2});
  EXPECT_STREQ(SignatureDialog().title, "Edit Key Signature");
  // The eraser on the first key signature turns it into C major.
  EXPECT_EQ(AddKeySignature(0, 0, 9, false) != 0, true);
  Click(ClickKeySignature, Events(kStatusKeySignature).at(0), {.tool = kToolEraser});
  EXPECT_EQ(KeyOfSignature(Events(kStatusKeySignature).at(0)), kKeyCMajor);
}

TEST_F(SignatureEditTest, DialogsOpenAtTheMouseWithTheirTitlesAndSizes) {
  // The places follow from the mouse at (500, 300). Three dialogs open 110 left and 10 above it,
  // at (390, 290); editing a time signature opens 50 left and 56 above, at (450, 244), and is 20
  // narrower than inserting one.
  struct Case {
    bool key, isNew;
    const char* title;
    int x, y, w, h;
  } cases[] = {
      {false, true, "Insert Time Signature", 390, 290, 210, 90},
      {false, false, "Edit Time Signature", 450, 244, 190, 90},
      {true, true, "Insert Key Signature", 390, 290, 280, 90},
      {true, false, "Edit Key Signature", 390, 290, 280, 90},
  };
  // No dialog is closed between the cases, so each opening must also overwrite title, place and
  // size of the one before.
  for (const Case& c : cases) {
    Ptr32 e = Events(c.key ? kStatusKeySignature : kStatusTimeSignature).at(0);
    if (c.key) OpenKeySignatureDialog(0, e, c.isNew);
    else OpenTimeSignatureDialog(0, e, c.isNew);
    const SignatureDialogState& d = SignatureDialog();
    EXPECT_STREQ(d.title, c.title);
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, c.y);
    EXPECT_EQ(d.w, c.w);
    EXPECT_EQ(d.h, c.h);
  }
}

TEST_F(SignatureEditTest, TheSymbolFlagStaysOnlyForFourFourAndTwoTwo) {
  // Each case asks for flag 0x02. It is stored for 4/4 (4, code 2) and 2/2 (2, code 1) and dropped
  // for 3/4 and 6/8.
  struct Case {
    int numerator, code;
    int stored;
  } cases[] = {{3, 2, 0x00}, {4, 2, 0x02}, {2, 1, 0x02}, {6, 3, 0x00}};
  int bar = 2;
  for (const Case& c : cases) {
    // A 3/8 in between makes every case a change.
    AddTimeSignature(0, kPositionBar1 + kEditTestBar * bar++, 3, 3, 0, 0, false);
    OpenTimeSignatureDialog(0, Events(kStatusTimeSignature).at(0), true);
    // The counter rises twice per case and keeps the positions apart: the first case puts its 3/8
    // two bars after bar 1 and the dialog's event 12 * 3 = 36 bars after it, the second uses 4 and
    // 60.
    SignatureDialog().position = kPositionBar1 + kEditTestBar * 12 * bar++;
    SignatureDialog().numerator = c.numerator;
    SignatureDialog().code = c.code;
    SignatureDialog().flags = 0x02;
    Ptr32 e = TimeSignatureDialogOK();
    ASSERT_NE(e, 0u) << c.numerator << "/" << c.code;
    EXPECT_EQ(ReadTimeSignature(ListSpan(e), e).displayFlags, c.stored) << c.numerator << "/" << c.code;
    EXPECT_FALSE(SignatureDialog().open);
  }
}

TEST_F(SignatureEditTest, TheKeyDialogInsertsNewKeysAndReplacesAnEditedKeyByte) {
  OpenKeySignatureDialog(0, Events(kStatusKeySignature).at(0), true);
  SignatureDialog().position = kPositionBar1 + 4 * kEditTestBar;
  // Bit 0x10 marks minor and the low four bits hold the key, so 0x19 reads back as key 9 with
  // KeyIsMinor true.
  SignatureDialog().keyByte = 9 | 0x10;  // D major's signature as B minor
  Ptr32 e = KeySignatureDialogOK();
  ASSERT_NE(e, 0u);
  EXPECT_EQ(KeyOfSignature(e), 9);
  EXPECT_TRUE(KeyIsMinor(e));
  EXPECT_EQ(Events(kStatusKeySignature).size(), 2u);
  OpenKeySignatureDialog(0, Events(kStatusKeySignature).at(0), false);
  SignatureDialog().keyByte = 3;
  ResetChangeNotices();
  // An edit returns the address of the event it was opened on and the count stays 2, so the key
  // byte is replaced in place.
  EXPECT_EQ(KeySignatureDialogOK(), Events(kStatusKeySignature).at(0));
  EXPECT_EQ(KeyOfSignature(Events(kStatusKeySignature).at(0)), 3);
  EXPECT_EQ(Events(kStatusKeySignature).size(), 2u);
  // Closing without OK changes nothing.
  OpenKeySignatureDialog(0, Events(kStatusKeySignature).at(0), false);
  // Changed before the close, so a late OK that still stored the dialog's state would show up as
  // key 12. On a closed dialog OK answers 0.
  SignatureDialog().keyByte = 12;
  CloseSignatureDialog();
  EXPECT_EQ(KeySignatureDialogOK(), 0u);
  EXPECT_EQ(KeyOfSignature(Events(kStatusKeySignature).at(0)), 3);
}

TEST_F(SignatureEditTest, KeyNamesByKeyByte) {
  struct Case {
    int key;
    const char* name;
  } cases[] = {{0, "Cb"}, {7, "C "}, {14, "C#"}, {15, "??"}, {16, "Ab"}, {23, "A "}, {30, "A#"},
               {31, "??"}, {0x40 | 8, "G "}, {0xFF, "??"}};
  for (const Case& c : cases) EXPECT_STREQ(KeyName(c.key), c.name) << c.key;
}

}  // namespace
}  // namespace orvandel::testing
