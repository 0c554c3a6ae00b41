// The popup value list through the real window layer, headless: where it
// opens, what the mouse and the keyboard do to it, what its entries show.
#include "forms/popup_list_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "forms/byte_value_field.h"
#include "forms/field_click_handling.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_lists.h"
#include "forms/text_edit_box.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "platform/deferred_calls.h"
#include "platform/monitor_functions.h"
#include "platform/popup_choice.h"
#include "platform/tick_clock.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/open_songs.h"
#include "tests/forms/form_test_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;

// Drives a popup value list through the headless window layer: a number field is set up in a
// window, its list is opened, and mouse or key input then picks an entry or leaves the value
// alone. The opening reads the field, its data and its change routine from the walk context, so
// that context has to be filled first. After input the tests run both the message loop and the
// deferred calls before they look at the field's byte and at the change calls counted here. Two
// tests go beyond the list itself, to scroll amounts and to what a press on a field starts.
struct PopupChangeSeen {
  int calls = 0;
  int32_t newValue = 0;
};
// The change routine is a plain function pointer with no room for a context, so it reports through
// this function-local static. SetUp assigns a fresh value, which keeps calls from one test out of
// the next.
PopupChangeSeen& PopupChanges() {
  static PopupChangeSeen seen;
  return seen;
}
// MakeCurrent installs this as the walk context's change routine. The count tells a single change
// from a repeated one, and the value kept is that of the latest call.
int RecordPopupChange(int32_t newValue, int32_t, int32_t) {
  ++PopupChanges().calls;
  PopupChanges().newValue = newValue;
  return 0;
}

// With a null pointer the comparison is skipped, while entries are still counted.
DataPtr g_songByteWhileDrawing = nullptr;
int g_songByteChanged = 0;
int g_entryValuesDrawn = 0;
// The song's byte holds 5; each entry's value drawn is checked against it.
void WatchSongByte(const char* primitive, int, int, int, int) {
  // The observer hears of drawing primitives by name; anything other than a drawn value is left
  // out, so the count stands for entry values and not for frames or backgrounds.
  if (std::strcmp(primitive, "DrawValue") != 0) return;
  ++g_entryValuesDrawn;
  if (g_songByteWhileDrawing && g_songByteWhileDrawing[0] != 5) ++g_songByteChanged;
}

constexpr int kPopupFieldX = 40;
// At 14 pixels an entry, the 16 entries before value 16 take 224 pixels, which is why most tests
// put the field at y 400.
constexpr int kPopupEntryHeight = 14;
constexpr int kPopupFieldWidth = 48;

// Owns one window record and one number field with its data, and resets the list, choice and value
// modules around each test, because their state is global and would outlive the fixture.
class PopupListWindowTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetFieldValuesForTesting();
    ResetValueListsForTesting();
    ResetPopupListsForTesting();
    ResetPopupChoiceForTesting();
    ResetPopupListWindowForTesting();
    PopupChanges() = PopupChangeSeen{};
    record_ = Plain(0x20080008, 40, 10, 10, 400, 300);
    ASSERT_NE(record_, nullptr);
    MakeWindowPort(record_);
    SetCurrentWindowRecord(record_);
    SetFontSize(2);
  }
  // GoogleTest runs TearDown even when SetUp stopped at its ASSERT, so the record is checked for
  // being live before its port is forgotten. The list is reset first, while the window it was
  // opened from still exists.
  void TearDown() override {
    ResetPopupListWindowForTesting();
    ResetPopupChoiceForTesting();
    ResetValueListsForTesting();
    if (IsLiveWindowRecord(record_)) ForgetPortWindow(record_);
    WindowFixture::TearDown();
  }

  // Fills the walk context by hand, as if a walk over the window had just reached the field. Tests
  // that need another item or other data overwrite single members afterwards; a later call puts
  // the fixture's own values back.
  void MakeCurrent(int y) {
    WalkContext& w = Walk();
    w.currentItem = field_.spec();
    w.fieldData = data_;
    w.containerData = data_;
    w.x = kPopupFieldX;
    w.y = static_cast<int16_t>(y);
    w.w = kPopupFieldWidth;
    w.h = kPopupEntryHeight;
    w.fontIndex = 2;
    w.currentWindow = 0;
    w.changeRoutine = &RecordPopupChange;
    w.changeIsClickFilter = false;
    w.activationRoutine = &NoActivation;
  }
  // Opens the field's list with the field at (kPopupFieldX, y) of the window.
  int32_t Open(int y) {
    MakeCurrent(y);
    // The value returned comes from the opening itself, before the loop runs; the loop then
    // handles the messages the new window has caused.
    const int32_t v = OpenPopupList(field_.spec(), kPopupFieldX, y, data_);
    automation::RunUntilIdle();
    return v;
  }
  // Runs the loop and the deferred calls (the program's idle hook).
  static void Settle() {
    // The first run handles the input, which may queue deferred calls; those may in turn post
    // messages, so the loop runs a second time.
    automation::RunUntilIdle();
    RunDeferredCalls();
    automation::RunUntilIdle();
  }
  // Past the double-click time since the opening.
  static void LetTheOpeningPressEnd() { automation::RunFor(int64_t{host::GetDoubleClickTime()} * 1000 + 1000); }

  host::POINT FieldOnScreen(int y) const {
    return automation::ClientToScreenPoint(record_->window, host::POINT{kPopupFieldX, y});
  }
  // The list box answers in its own client coordinates, so both corners are converted to the
  // screen, where the mouse input and the screenshot work. The list must be open.
  static host::RECT EntryOnScreen(int index) {
    host::HWND list = PopupListBox();
    host::RECT r{};
    // The message writes its rectangle through the lparam, so the block supplies the storage and
    // is read back after the call.
    host::MessageBlock<host::RECT> block;
    host::SendMessageA(list, host::LB_GETITEMRECT, static_cast<host::WPARAM>(index), block.lparam());
    r = *block;
    host::POINT a{r.left, r.top}, b{r.right, r.bottom};
    host::ClientToScreen(list, &a);
    host::ClientToScreen(list, &b);
    return host::RECT{a.x, a.y, b.x, b.y};
  }
  static host::POINT Middle(const host::RECT& r) { return host::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // With no entry selected the list box answers LB_ERR, which is -1.
  static int Selected() {
    return static_cast<int>(host::SendMessageA(PopupListBox(), host::LB_GETCURSEL, 0, 0));
  }
  // Measures the popup's outer window, whereas EntryOnScreen goes by the list box inside it.
  static host::RECT PopupRect() {
    host::RECT r{};
    host::GetWindowRect(PopupListWindow(), &r);
    return r;
  }
  // Asks for the monitor under a one-pixel rectangle at the window's top edge, so the placement
  // checks follow the real work area instead of a fixed screen size.
  host::RECT WorkArea() const {
    const host::POINT p = FieldOnScreen(0);
    return MonitorWorkAreaForRect(host::RECT{p.x, p.y, p.x + 1, p.y + 1});
  }

  WindowRecord* record_ = nullptr;
  // With a range that starts at 0 an entry's index equals its value, so the tests use the two
  // interchangeably.
  ValueItem field_{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 31, .format = 11}};
  uint8_t data_[4] = {16, 0, 0, 0};
};

// The list is shifted so that the entry for the current value, 16, covers the field exactly at its
// left and top; the entry is 48 + 4 = 52 pixels wide.
TEST_F(PopupListWindowTest, TheCurrentEntryLiesOverTheField) {
  const int y = 400;  // room for 16 entries above the field
  EXPECT_EQ(Open(y), 16);
  ASSERT_TRUE(IsPopupListOpen());
  EXPECT_EQ(PopupListCount(), 1);
  const auto info = automation::Info(PopupListWindow());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->className, "List");
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(host::GetDlgCtrlID(PopupListBox()), kPopupListBoxId);
  // Both ends of the range 0 to 31 are listed, which makes 32 entries.
  EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0), 32);
  EXPECT_EQ(Selected(), 16);
  EXPECT_EQ(host::GetCapture(), PopupListBox());
  const host::RECT entry = EntryOnScreen(16);
  const host::POINT field = FieldOnScreen(y);
  EXPECT_EQ(entry.top, field.y);
  EXPECT_EQ(entry.left, field.x);
  EXPECT_EQ(entry.bottom - entry.top, kPopupEntryHeight);
  EXPECT_EQ(entry.right - entry.left, kPopupFieldWidth + 4);
  // A second request while the list is open is refused with the value.
  data_[0] = 20;
  EXPECT_EQ(OpenPopupList(field_.spec(), kPopupFieldX, y, data_), 20);
  // A list placed anew for 20 would start four entries, or 56 pixels, higher; the same top shows
  // that the open one was not touched.
  EXPECT_EQ(automation::Info(PopupListWindow())->rect.top, info->rect.top);
}

// The three cases push the list against different limits. Value 16 needs 224 pixels above a field
// at y 5, 21 entries need 294 pixels below y 900, and 1000 entries would need 14000 pixels in one
// column.
TEST_F(PopupListWindowTest, PlacementStaysInsideTheWorkAreaAndTakesColumns) {
  struct Case {
    const char* name;
    int32_t maximum;
    uint8_t value;
    int y;  // the field in the window
    bool columns;
  };
  const Case cases[] = {
      {"near the top: moved down to the margin", 31, 16, 5, false},
      {"near the bottom: moved up by the overflow", 20, 0, 900, false},
      {"taller than the area: columns", 999, 200, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field_.head.maximum = c.maximum;
    data_[0] = c.value;
    Open(c.y);
    ASSERT_TRUE(IsPopupListOpen());
    const host::RECT r = PopupRect();
    const host::RECT work = WorkArea();
    EXPECT_GE(r.top, work.top + kPopupListMargin);
    // The bottom and side limits allow 4 pixels beyond the margin; the top limit above is exact.
    EXPECT_LE(r.bottom, work.bottom - kPopupListMargin + 4);
    EXPECT_GE(r.left, work.left + kPopupListMargin - 4);
    EXPECT_LE(r.right, work.right - kPopupListMargin + 4);
    const host::DWORD style = static_cast<host::DWORD>(host::GetWindowLongA(PopupListBox(), host::GWL_STYLE));
    EXPECT_EQ((style & host::LBS_MULTICOLUMN) != 0, c.columns);
    if (c.columns) {
      // One column is 52 pixels wide, so a popup wider than 104 must hold more than two.
      EXPECT_GT(r.right - r.left, 2 * (kPopupFieldWidth + 4)) << "several columns side by side";
    }
    if (c.y == 5) {
      EXPECT_EQ(r.top, work.top + kPopupListMargin);
    }
    // The next case could not open its list while this one is up, since a second request is
    // refused.
    CancelPopupList();
    EXPECT_FALSE(IsPopupListOpen());
  }
}

// The button goes down before the list exists and comes up over it. That release must not count as
// a choice, or a plain click on the field would open the list and close it again at once.
TEST_F(PopupListWindowTest, TheOpeningReleaseDoesNotChooseAndMovesThenAReleaseDo) {
  const int y = 400;
  // The press that opened the list is still down.
  const host::POINT field = FieldOnScreen(y);
  automation::MouseDown(automation::Button::Left, host::POINT{field.x + 3, field.y + 3});
  automation::RunUntilIdle();
  Open(y);
  automation::MouseUp(automation::Button::Left, host::POINT{field.x + 3, field.y + 3});
  Settle();
  EXPECT_TRUE(IsPopupListOpen()) << "the opening release is ignored";
  EXPECT_EQ(PopupChanges().calls, 0);
  // Three moves: from the third the selection follows the mouse.
  const host::POINT at = Middle(EntryOnScreen(13));
  // The entry is 14 pixels high with its middle at 7, so the moves land 11, 9 and 7 pixels below
  // its top, all inside entry 13. No waiting is needed here: the moves make the next release
  // count.
  for (int dy : {4, 2, 0}) automation::MouseMove(host::POINT{at.x, at.y + dy});
  Settle();
  EXPECT_EQ(Selected(), 13);
  automation::MouseUp(automation::Button::Left, at);
  Settle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(PopupListCount(), 0);
  EXPECT_EQ(data_[0], 13);
  EXPECT_EQ(PopupChanges().calls, 1);
  EXPECT_EQ(PopupChanges().newValue, 13);
}

// Runs four ways to end the list against the same starting value. Leaving by Escape or by a click
// outside must neither write the field nor call the change routine.
TEST_F(PopupListWindowTest, KeysAndClicksChooseOrLeaveTheField) {
  struct Case {
    const char* name;
    // A plain function pointer takes lambdas without captures, so the fixture is handed over as an
    // argument.
    void (*act)(PopupListWindowTest*);
    int expected;  // the field's value afterwards (16: unchanged)
  };
  const Case cases[] = {
      {"Down, Return", [](PopupListWindowTest*) {
         automation::KeyPress(host::VK_DOWN);
         automation::KeyPress(host::VK_DOWN);
         automation::KeyPress(host::VK_RETURN);
       }, 18},
      {"Down, Escape", [](PopupListWindowTest*) {
         automation::KeyPress(host::VK_DOWN);
         // Down has already moved the selection to 17, but the field is written on a choice, so 16
         // stays.
         automation::KeyPress(host::VK_ESCAPE);
       }, 16},
      {"a click on an entry", [](PopupListWindowTest*) {
         // A release soon after the opening may still belong to the press that opened the list and
         // be ignored, so virtual time is moved past the double-click time before clicking.
         LetTheOpeningPressEnd();
         automation::Click(Middle(EntryOnScreen(12)));
       }, 12},
      {"a click outside the list", [](PopupListWindowTest* t) {
         LetTheOpeningPressEnd();
         const host::RECT r = t->PopupRect();
         // Taken 40 pixels to the right of the popup's edge, so the click lands outside it.
         automation::Click(host::POINT{r.right + 40, r.top + 40});
       }, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have written its choice into the field.
    data_[0] = 16;
    PopupChanges() = PopupChangeSeen{};
    Open(400);
    ASSERT_TRUE(IsPopupListOpen());
    c.act(this);
    Settle();
    EXPECT_FALSE(IsPopupListOpen());
    EXPECT_EQ(data_[0], c.expected);
    EXPECT_EQ(PopupChanges().calls, c.expected == 16 ? 0 : 1);
  }
}

// A handler set before the opening receives the chosen value with code 0, and the field's own path
// is skipped altogether: no byte written, no change routine called.
TEST_F(PopupListWindowTest, APendingChoiceHandlerTakesTheValueInsteadOfTheField) {
  struct Taken {
    static void Handler(int32_t value, int32_t code, void*, int32_t, int32_t) {
      // A local struct cannot have static data members, so the values seen sit in statics inside
      // its functions.
      got() = value;
      codeSeen() = code;
    }
    static int32_t& got() {
      static int32_t v = -1;
      return v;
    }
    static int32_t& codeSeen() {
      static int32_t v = -1;
      return v;
    }
  };
  Taken::got() = -1;
  SetListChoiceHandler(&Taken::Handler);
  Open(400);
  automation::KeyPress(host::VK_UP);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  EXPECT_EQ(Taken::got(), 15);
  EXPECT_EQ(Taken::codeSeen(), 0);
  EXPECT_EQ(data_[0], 16) << "the field itself is left alone";
  EXPECT_EQ(PopupChanges().calls, 0);
}

// Return with no entry selected chooses nothing: a pending handler is
// cancelled (code 1), so it does not take the next list's choice.
TEST_F(PopupListWindowTest, AChoiceOfNothingCancelsThePendingHandler) {
  struct Taken {
    static void Handler(int32_t value, int32_t code, void*, int32_t, int32_t) {
      got() = value;
      codeSeen() = code;
    }
    static int32_t& got() {
      static int32_t v = -1;
      return v;
    }
    static int32_t& codeSeen() {
      static int32_t v = -1;
      return v;
    }
  };
  Taken::got() = -1;
  // Starts at -1 so that the code 1 seen later can come from nothing but a call made in this test.
  Taken::codeSeen() = -1;
  SetListChoiceHandler(&Taken::Handler);
  Open(400);
  ASSERT_TRUE(IsPopupListOpen());
  // An index of -1 clears the list box's selection, which leaves Return with nothing to choose.
  host::SendMessageA(PopupListBox(), host::LB_SETCURSEL, static_cast<host::WPARAM>(-1), 0);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(Taken::codeSeen(), 1) << "cancelled";
  EXPECT_FALSE(ListChoicePending());
  EXPECT_EQ(data_[0], 16) << "the field is left alone";
  // The next list's choice goes to its field.
  Open(400);
  automation::KeyPress(host::VK_UP);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  // One step up from 16 reaches the field as 15, which shows that the cancelled handler no longer
  // stands in the way.
  EXPECT_EQ(data_[0], 15);
  EXPECT_EQ(Taken::codeSeen(), 1) << "the handler was not called again";
}

// While the list is open the button query answers 0 and the held test answers false, although the
// button is physically down; cancelling the list brings the real state back.
TEST_F(PopupListWindowTest, MouseButtonsAndTheClickHeldTestStandAsideWhileOpen) {
  const host::POINT field = automation::ClientToScreenPoint(record_->window, host::POINT{20, 20});
  automation::MouseDown(automation::Button::Left, field);
  automation::RunUntilIdle();
  // The button stays held with nothing more to come: without the
  // automation's wait, a poll that finds no message does not take the end
  // of the input for a release.
  host::IdleWaitHandler wait = host::SetIdleWaitHandler(nullptr);
  Input().eventKind = kEventMousePress;
  // Establishes that the button reads as held beforehand; without this, the 0 below would prove
  // nothing about the list.
  ASSERT_NE(MouseButtons(), 0);
  Open(400);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_FALSE(IsClickHeld());
  CancelPopupList();
  EXPECT_NE(MouseButtons(), 0);
  // The wait handler goes back before the release, so that the rest of the test runs with the
  // automation's normal idle behaviour.
  host::SetIdleWaitHandler(std::move(wait));
  automation::MouseUp(automation::Button::Left, field);
  automation::RunUntilIdle();
}

// Compares the list's pixels with a reference drawing of the field, entry by entry. What is
// compared is where ink lies and not its colour, because the selected entry has a different
// background and text colour.
TEST_F(PopupListWindowTest, EntriesShowTheFieldsOwnDrawing) {
  Open(400);
  ASSERT_TRUE(IsPopupListOpen());
  // Taken once, before the loop changes the walk context and the port for its reference drawings.
  const host::Surface shot = automation::Screenshot();
  auto pixel = [&](int x, int y) { return shot.At(x, y) & 0x00FFFFFF; };
  // Each entry as the field draws itself with the entry's value, drawn
  // into a canvas of the entry's size.
  for (int index : {14, 15, 16, 17}) {
    SCOPED_TRACE(index);
    const host::RECT e = EntryOnScreen(index);
    const bool selected = index == 16;
    testing::PortCanvas canvas(e.right - e.left, e.bottom - e.top);
    // The reference is drawn from a separate copy, so data_ keeps 16 for the check at the end.
    uint8_t copy[4] = {static_cast<uint8_t>(index), 0, 0, 0};
    MakeCurrent(0);
    // Widens the field from 48 to the entry's 52 pixels, since the width may decide where the
    // number is placed.
    Walk().w = static_cast<int16_t>(e.right - e.left);
    Walk().textMode = 0;
    Port().fontSizeIndex = -1;
    SetFontSize(2);
    SetTextColorRgb(0);
    SetBackColorRgb(0x00FFFFFF);
    DrawSpecEnd(field_.spec(), 0, 0, copy);
    // The system colour (0x00BBGGRR) as a screen pixel (0x00RRGGBB).
    const uint32_t colour = host::GetSysColor(selected ? host::COLOR_HIGHLIGHT : host::COLOR_WINDOW);
    // Swaps red and blue: a system colour of 0x00D77800 becomes the pixel 0x000078D7.
    const uint32_t paper = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    // The entry inside its outermost pixels (where the focus frame lies).
    int ink = 0, mismatches = 0;
    for (int y = 1; y < e.bottom - e.top - 1; ++y)
      for (int x = 1; x < e.right - e.left - 1; ++x) {
        const bool canvasInk = canvas.At(x, y) != 0x00FFFFFF;
        const bool entryInk = pixel(e.left + x, e.top + y) != paper;
        ink += entryInk;
        mismatches += canvasInk != entryInk;
      }
    // Two blank images would also agree, so a minimum of ink is required before the match means
    // something.
    EXPECT_GT(ink, 10) << "the entry shows its number";
    EXPECT_EQ(mismatches, 0) << "the entry is the field's own drawing";
    if (selected) {
      // This pixel lies near the top right corner, inside the focus frame's border and clear of
      // the digits, so it shows the bare highlight colour.
      EXPECT_EQ(pixel(e.right - 2, e.top + 1), paper) << "the selected entry is highlighted";
    }
  }
  EXPECT_EQ(data_[0], 16) << "the real value is back in the field";
  EXPECT_EQ(PopupDrawDepth(), 0);
}

// Opens a list for a byte inside an open song, removes the song while the list is up, and checks
// that a choice made afterwards writes nothing and reports nothing.
TEST_F(PopupListWindowTest, AFieldInASongThatWentIsNotChanged) {
  // The field's data lies in the song's block.
  AddOpenSong(song);
  DataPtr inSong = host::HostPtr(song + 0x2000);
  inSong[0] = 5;
  const uint8_t before = inSong[0];
  MakeCurrent(400);
  // The opening is called directly further down because Open would run MakeCurrent again and point
  // the context back at data_.
  Walk().fieldData = inSong;
  Walk().containerData = inSong;
  OpenPopupList(field_.spec(), kPopupFieldX, 400, inSong);
  automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen());
  EXPECT_EQ(inSong[0], before) << "drawing the entries leaves the song's byte as it was";
  EXPECT_EQ(EditLockDepth(), 0);
  // While each entry is drawn the song's byte holds the real value: the
  // entries are drawn from a copy.
  g_songByteWhileDrawing = inSong;
  g_songByteChanged = 0;
  g_entryValuesDrawn = 0;
  // The observer is global, so the previous one is kept and put back once the forced repaint is
  // over.
  const ItemDrawObserver previous = SetItemDrawObserver(&WatchSongByte);
  host::InvalidateRect(PopupListBox(), nullptr, 1);
  automation::RunUntilIdle();
  SetItemDrawObserver(previous);
  // Without entries drawn, the count of changed bytes would be 0 for the wrong reason.
  EXPECT_GT(g_entryValuesDrawn, 10);
  EXPECT_EQ(g_songByteChanged, 0);
  // The song closes while the list is open.
  RemoveOpenSong(song);
  // With the song still open, Down and Return would have changed 5 to 6.
  automation::KeyPress(host::VK_DOWN);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(PopupChanges().calls, 0);
  EXPECT_EQ(inSong[0], before);
}

// Sends the opening message straight to the byte field's routine; its answer of 1 goes with a list
// that is open and preset to the field's value.
TEST_F(PopupListWindowTest, TheByteFieldOpensItsListForMessage143) {
  MessageItem byteField{.routine = &ByteValueFieldProc};
  data_[0] = 42;
  MakeCurrent(400);
  Walk().currentItem = byteField.spec();
  EXPECT_EQ(ByteValueFieldProc(kMsgPopupOpening, 0, 0, byteField.spec(), data_), 1);
  automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen());
  // The list runs from 0 to 127; at 14 pixels an entry, one column would be 1792 pixels high.
  EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0), 128);
  EXPECT_EQ(Selected(), 42);
  const host::DWORD style = static_cast<host::DWORD>(host::GetWindowLongA(PopupListBox(), host::GWL_STYLE));
  EXPECT_NE(style & host::LBS_MULTICOLUMN, 0u) << "128 entries are taller than the screen";
  EXPECT_EQ(Walk().currentItem, byteField.spec()) << "the current field is restored";
  automation::KeyPress(host::VK_DOWN);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  EXPECT_EQ(data_[0], 43);
}

// The same left press has three outcomes, decided by the modifier and the click count: a list, a
// step of one from 16 to 17, or typed entry.
TEST_F(PopupListWindowTest, APressOnAPopupFieldOpensItsListWithAltItStepsAndADoubleClickTypes) {
  struct Case {
    const char* name;
    uint16_t modifiers;
    int clicks;
    bool list, entry;
    uint8_t after;
  };
  const Case cases[] = {
      {"a press opens the list at once", 0, 1, true, false, 16},
      {"with Alt the press steps by the button", kModAlt, 1, false, false, 17},
      {"a double click starts typed entry", 0, 2, false, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field_.options = 0x10;
    data_[0] = 16;
    MakeCurrent(400);
    // The input state is written directly instead of being injected, which sets modifiers and
    // click count exactly.
    Input().buttons = kButtonLeft;
    Input().modifiers = c.modifiers;
    Input().clickCount = static_cast<uint8_t>(c.clicks);
    Input().eventKind = kEventMousePress;
    PrepareCurrentField(field_.spec());
    EXPECT_EQ(HandleFieldClick(), 0);
    // No loop has run since the click, so the list must already be open when the click handler
    // returns.
    EXPECT_EQ(IsPopupListOpen(), c.list);
    EXPECT_EQ(TextEditField() != 0, c.entry);
    EXPECT_EQ(data_[0], c.after);
    // Both are closed whichever one the case opened, so that neither is still up when the next
    // case presses.
    CancelPopupList();
    CloseTextEditBox();
  }
  // The input state is shared by the whole program, so the simulated press is wiped before other
  // tests run.
  Input() = InputState{};
}

TEST_F(PopupListWindowTest, AScrollPageIsTwoThirdsOfTheVisibleHeight) {
  host::RECT client{};
  host::GetClientRect(record_->window, &client);
  const int h = client.bottom - client.top, w = client.right - client.left;
  ASSERT_GT(h, 48);
  EXPECT_EQ(WindowVisibleHeight(), h);
  // The page is written as the height less a third, which rounds up: 300 gives 200 and 301 gives
  // 201. Amount 2 uses the width in the same way, while 4 and 5 are fixed steps of 8 pixels.
  EXPECT_EQ(ScrollStepAmount(0), -(h - h / 3));
  EXPECT_EQ(ScrollStepAmount(1), h - h / 3);
  EXPECT_EQ(ScrollStepAmount(2), -(w - w / 3));
  EXPECT_EQ(ScrollStepAmount(4), -8);
  EXPECT_EQ(ScrollStepAmount(5), 8);
}

// One tick of virtual time per mouse poll.
void PopupTickPerPoll() { host::AdvanceVirtualClock(kMsPerUiTick * 1000); }

// A list field decides between the two by polling the mouse while the button is down. Neither
// press length steps the value, even though a relative change of 1 is asked for.
TEST_F(PopupListWindowTest, AListFieldHeldDownOpensItsListAndAShortPressDoesNot) {
  CustomValueType t{.change = &StepOrPopupValue,
                    .inner = ValueItem{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 31}}};
  const host::POINT at = automation::ClientToScreenPoint(record_->window, host::POINT{20, 20});
  // Virtual time stands still by itself, so without a tick per poll the held press would not grow
  // any longer.
  SetMousePollObserver(&PopupTickPerPoll);
  struct Case {
    const char* name;
    bool held;
  };
  for (const Case c : {Case{"a short press", false}, Case{"a long press", true}}) {
    SCOPED_TRACE(c.name);
    // Nothing of the case before: every mouse message goes (the program's
    // flush keeps a press still queued), and the press comes later than a
    // double click would, which no poll takes for a held press.
    for (host::MSG m{}; host::PeekMessageA(&m, 0, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_REMOVE);) {
    }
    FlushMouseMessages();
    host::AdvanceVirtualClock((int64_t{host::GetDoubleClickTime()} + 1) * 1000);
    MakeCurrent(400);
    Walk().currentItem = t.spec();
    host::InjectMouseButton(0, true, at);
    Input().eventKind = kEventMousePress;
    Input().buttons = kButtonLeft;
    StampMouseDown();
    // For the short press the release is already waiting when the field starts polling, so the
    // hold ends early and no list opens.
    if (!c.held) host::InjectMouseButton(0, false, at);
    SetFieldValue(kSetRelative, 1);
    EXPECT_EQ(IsPopupListOpen(), c.held);
    EXPECT_EQ(data_[0], 16) << "a press that may become a long one does not step";
    if (c.held) {
      EXPECT_EQ(Selected(), 16);
      EXPECT_EQ(t.change, &StepOrPopupValue) << "the change routine is put back";
      host::InjectMouseButton(0, false, at);
      CancelPopupList();
    }
  }
  // The observer and the event kind are global and would otherwise affect later tests.
  SetMousePollObserver(nullptr);
  Input().eventKind = 0;
}

}  // namespace
}  // namespace orvandel
