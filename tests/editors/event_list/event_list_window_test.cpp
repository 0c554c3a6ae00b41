// The event list window on the screen: its procedure draws the header
// column, the captions and the rows (a selected row inverted, texts in
// their columns); the header offers its switches and buttons by mode; the
// filter buttons toggle their kinds; keys and the held arrow buttons step
// the list, selecting the focus row; notices redraw the rows they name,
// switch a linked window and close the window of a deleted sequence; the
// frame takes the list's vertical limits in rows.
#include "editors/event_list/event_list_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "editors/common/draw_flags.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_script.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_updates.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/list_edit_commands.h"
#include "editors/event_list/row_clicks.h"
#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/rubber_band.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/menu_model.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/key_commands.h"
#include "platform/local_menus.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/tick_clock.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"
#include "tests/editors/event_list/pictures_told_apart.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kQuarter = 0xF0000 / 4;

class EventListWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    std::vector<Cell> cells;
    for (int k = 0; k < 12; ++k) {
      cells.push_back(Note(kPositionBar1 + k * kQuarter, 60 + k, 100, k == 2));
      cells.push_back(Length(kQuarter / 2));
    }
    cells.push_back(Controller(kPositionBar1 + 12 * kQuarter, 7, 90));
    seq = NewSeqWith(cells);
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
  }
  void StopInput() override {
    // A clicked row's note sounds on past the test: it ends here, through
    // the object it started on, not in a later test's notice pass.
    PlaySelectedEvent(0, 0);
  }
  void CloseWindows() override {
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
  }
  WindowRecord* Open(int32_t sequence) {
    record = OpenWindowOfType(WT_EVENT_LIST, sequence);
    EXPECT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    return record;
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  EventListWindowRef W() const { return EventListWindowRef(Window()); }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  // The rows `event-list list` reports, by row number: their boxes in
  // client coordinates.
  struct Row {
    std::string text;
    bool selected = false;
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::map<int, Row> Rows() {
    std::map<int, Row> out;
    for (const std::string& line : EventListLines(Window(), 0, 0)) {
      int row = 0, selected = 0, x = 0, y = 0, w = 0, h = 0;
      const size_t q1 = line.find('"'), q2 = line.rfind('"');
      if (line.rfind("row ", 0) != 0 || q1 == std::string::npos || q2 <= q1) continue;
      std::sscanf(line.c_str(), "row %d", &row);
      std::sscanf(line.c_str() + q2 + 1, " selected %d box %d %d %d %d", &selected, &x, &y, &w, &h);
      out[row] = Row{line.substr(q1 + 1, q2 - q1 - 1), selected != 0, x, y, w, h};
    }
    return out;
  }
  // The colour most pixels of a box have.
  host::COLORREF Dominant(int x, int y, int w, int h) {
    std::map<host::COLORREF, int> count;
    for (host::COLORREF c : Pixels(record, x, y, w, h)) ++count[c & 0x00FFFFFF];
    host::COLORREF best = 0;
    int most = -1;
    for (auto [c, n] : count)
      if (n > most) best = c, most = n;
    return best;
  }
  int CharWidth() {
    SetFontSize(ListFontOfWindow(Window()));
    const int cw = Port().charWidth;
    SetFontSize(2);
    return cw;
  }

  int32_t seq = 0;
  WindowRecord* record = nullptr;
};

TEST_F(EventListWindowTest, TheProcedureDrawsTheCaptionsAndTheRowsWithTheSelectedOneInverted) {
  Open(seq);
  Redraw();
  EventListWindowRef w = W();
  EXPECT_EQ(w.HideContinuation() & 1, 1) << "every call sets the hide bit";
  SetFontSize(0);
  const int smallest = Port().lineHeight;
  SetFontSize(2);
  EXPECT_EQ(w.HeaderHeight(), smallest + 2);
  EXPECT_EQ(LastListPass().flags & kListDrawAll, kListDrawAll);
  EXPECT_GT(LastListPass().rows, 3);
  const std::map<int, Row> rows = Rows();
  ASSERT_TRUE(rows.count(2) && rows.count(3)) << "rows 2 and 3 in view";
  const Row& selected = rows.at(2);
  const Row& plain = rows.at(3);
  EXPECT_TRUE(selected.selected);
  EXPECT_FALSE(plain.selected);
  EXPECT_NE(selected.text.find("Note"), std::string::npos) << selected.text;
  // The selected row is drawn inverted: its main colour is not the plain
  // row's.
  EXPECT_NE(Dominant(selected.x, selected.y, selected.w, selected.h), Dominant(plain.x, plain.y, plain.w, plain.h));
  // Text stands in the kind column (14 to 21) and nothing right of the 48
  // characters.
  const int cw = CharWidth();
  ASSERT_GT(cw, 0);
  EXPECT_GT(InkOf(Pixels(record, plain.x + 14 * cw, plain.y, 7 * cw, plain.h)), 0);
  // Rows lie one under the other, a row height apart.
  EXPECT_EQ(plain.y - selected.y, w.RowHeight());
}

// Every item a walk that does not draw meets, in order.
struct ListMet {
  SpecItem* item;
  int x, y, w, h;
};
std::vector<ListMet>& ListItemsMet() {
  static std::vector<ListMet> met;
  return met;
}
int NoteListItem(SpecItem* item, int x, int y, DataPtr) {
  ListItemsMet().push_back({item, x, y, Walk().w, Walk().h});
  return 0;
}

TEST_F(EventListWindowTest, TheHeaderOffersItsSwitchesAndButtonsByMode) {
  Open(seq);
  EventListWindowRef w = W();
  struct Case {
    uint8_t view2, view3;
    int16_t width;
    size_t items;  // step buttons, catch, [link, thru], [six filters], [toolbox cells...]
    bool filters, toolbox;
  };
  const Case cases[] = {
      {0, 0, 70, 11, true, true},                      // a sequence list
      {0, kListView3TempoList, 70, 3, false, true},    // tempo list: no link, thru or filters
      {kListView2Objects, 0, 70, 9, true, false},      // object list: no link, thru or toolbox
      {0, 0, 0, 5, false, false},                      // no column: the switches off-screen
  };
  for (const Case& c : cases) {
    w.SetView2(c.view2);
    w.SetViewByte(3, c.view3);
    w.SetLeftHeaderWidth(c.width);
    WalkContext saved;
    SaveWalkContext(&saved);
    const EndItemCallback savedEnd = WalkEndItemCallback();
    WalkEndItemCallback() = NoteListItem;
    Walk().drawing = 0;
    Walk().mode = WALK_HIT;
    Walk().clipLeft = 0, Walk().clipTop = 0, Walk().clipRight = 2000, Walk().clipBottom = 2000;
    ListItemsMet().clear();
    DrawEventListHeader(Window(), 0, 20, nullptr);
    WalkEndItemCallback() = savedEnd;
    RestoreWalkContext(saved);
    const std::vector<ListMet> met = ListItemsMet();
    if (!c.toolbox) {
      EXPECT_EQ(met.size(), c.items) << int(c.view2) << " " << int(c.view3) << " " << c.width;
    } else {
      EXPECT_GT(met.size(), c.items) << "the toolbox follows";
    }
    ASSERT_GE(met.size(), 3u);
    // The step buttons, then the catch switch.
    const int top = c.width < 1 ? -10000 : 20, left = c.width < 1 ? -10000 : 0;
    EXPECT_EQ(met[0].x, left + kStepButtonX);
    EXPECT_EQ(met[0].y, top + kStepUpY);
    EXPECT_EQ(met[1].y, top + kStepDownY);
    EXPECT_EQ(met[0].w, kStepButtonSize);
    EXPECT_EQ(met[2].x, left + kCatchX);
    EXPECT_EQ(met[2].y, top + kCatchY);
    if (c.filters) {
      for (int k = 0; k < kFilterButtonCount; ++k) {
        const size_t first = c.view2 == kListView2Objects ? 3 : 5;
        const ListMet& b = met[first + static_cast<size_t>(k)];
        const HeaderBox want = FilterButtonBox(k, 0, 20);
        EXPECT_EQ(b.x, want.x) << k;
        EXPECT_EQ(b.y, want.y) << k;
        EXPECT_EQ(b.w, 28);
      }
      EXPECT_EQ(FilterButtonBox(5, 0, 20).y, 20 + 88 + 2 * 28);
    }
    if (c.toolbox) {
      EXPECT_GE(met.back().y, ToolboxTop(20)) << "the toolbox lies below the buttons";
    }
  }
}

TEST_F(EventListWindowTest, FilterButtonsToggleTheirKindsAndDeselectWhatTheyHide) {
  struct Case {
    int index;
    int16_t before, after;
  };
  const Case masks[] = {
      {0, 0, 0x03}, {0, 0x03, 0}, {0, 0x01, 0x03}, {2, 0x03, 0x0B}, {5, 0x40, 0}, {3, -1, static_cast<int16_t>(-1 & ~0x10)},
  };
  for (const Case& c : masks) EXPECT_EQ(ToggledFilter(c.before, c.index), c.after) << c.index << " " << c.before;
  EXPECT_TRUE(FilterButtonPressed(0x03, 0));
  EXPECT_FALSE(FilterButtonPressed(0x01, 0)) << "both note bits make the notes button";
  EXPECT_STREQ(FilterButtonCaption(0), "{A");
  EXPECT_STREQ(FilterButtonCaption(5), "{F");

  Open(seq);
  EventListWindowRef w = W();
  ASSERT_EQ(w.FilterMask(), 0) << "a new window hides nothing";
  ClickFilterButton(Window(), 0);
  EXPECT_EQ(w.FilterMask(), kFilterNotes);
  EXPECT_FALSE(IsCellSelected(EventAt(seq, 2))) << "the hidden selected note is deselected";
  host::automation::RunUntilIdle();
  Redraw();
  const std::map<int, Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u) << "only the controller is left";
  EXPECT_NE(rows.begin()->second.text.find("Control"), std::string::npos) << rows.begin()->second.text;
  ClickFilterButton(Window(), 0);
  EXPECT_EQ(w.FilterMask(), 0);
  host::automation::RunUntilIdle();
  EXPECT_GT(Rows().size(), 1u);
}

EditorWindowPtr& ClickedWindow() {
  static EditorWindowPtr window = 0;
  return window;
}
// The notes button clicked as the window's handler runs a click: with the
// window's port.
void ClickNotesButton() { ClickFilterButton(ClickedWindow(), 0); }

TEST_F(EventListWindowTest, AFilterButtonShowsPressedWhileItsKindsAreHidden) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  ClickedWindow() = window;
  FrameRect content;
  ASSERT_TRUE(GetContentRect(window, &content, 0));
  // The header column's top left in the client area.
  const int hx = content.x - W().LeftHeaderWidth(), hy = content.y - W().HeaderHeight();
  const HeaderBox notes = FilterButtonBox(0, hx, hy), control = FilterButtonBox(2, hx, hy);
  auto notesNow = [&] { return Pixels(record, notes.x, notes.y, notes.w, notes.h); };
  const std::vector<host::COLORREF> notesUp = notesNow();
  const std::vector<host::COLORREF> controlUp = Pixels(record, control.x, control.y, control.w, control.h);
  EXPECT_GT(InkOf(notesUp), 0) << "the button is drawn";
  CallWindowHandler(record, ClickNotesButton);
  const std::vector<host::COLORREF> notesDown = notesNow();
  EXPECT_NE(notesDown, notesUp) << "the click draws the button pressed";
  EXPECT_EQ(Pixels(record, control.x, control.y, control.w, control.h), controlUp) << "the others as they were";
  Redraw();
  EXPECT_EQ(notesNow(), notesDown) << "a redraw shows it pressed";
  CallWindowHandler(record, ClickNotesButton);
  EXPECT_EQ(notesNow(), notesUp) << "up again";
}

// Each filter button's picture tells its kind from the others': no picture
// is another turned, mirrored or moved, or drawn inside another; each lies
// on its button's face; and the window shows each at its button, its ink
// in one colour where the others' pictures have paper.
TEST_F(EventListWindowTest, EachFilterButtonsPictureTellsItsKindApart) {
  std::vector<OneBitImage> icons;
  std::vector<PictureInk> inks;
  for (int k = 0; k < kFilterButtonCount; ++k) {
    const char* caption = FilterButtonCaption(k);
    ASSERT_EQ(static_cast<uint8_t>(caption[0]), kCaptionPrefixE);
    const OneBitImage icon = CaptionIcon(CaptionIconSet::E, caption[1] - 'A');
    ASSERT_NE(icon.bits, nullptr) << k;
    ASSERT_EQ(icon.width, kFilterButtonSize);
    ASSERT_EQ(icon.height, kFilterButtonSize);
    PictureInk ink(28, std::vector<bool>(28, false));
    int count = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 28; ++x) {
        // Ink is a clear bit.
        ink[y][x] = (icon.bits[y * icon.rowBytes + x / 8] & (0x80 >> (x % 8))) == 0;
        if (!ink[y][x]) continue;
        ++count;
        // The face is 24 pixels square 2 pixels in; the picture stands a
        // pixel right of the button.
        EXPECT_TRUE(x + 1 >= 2 && x + 1 < 26 && y >= 2 && y < 26) << "button " << k << " ink off the face at " << x
                                                                    << " " << y;
      }
    EXPECT_GE(count, 30) << "button " << k;
    icons.push_back(icon);
    inks.push_back(ink);
  }
  for (int a = 0; a < kFilterButtonCount; ++a)
    for (int b = a + 1; b < kFilterButtonCount; ++b)
      EXPECT_EQ(WhyNotToldApart(inks[a], inks[b]), "") << "buttons " << a << " and " << b;

  Open(seq);
  Redraw();
  FrameRect content;
  ASSERT_TRUE(GetContentRect(Window(), &content, 0));
  const int hx = content.x - W().LeftHeaderWidth(), hy = content.y - W().HeaderHeight();
  for (int k = 0; k < kFilterButtonCount; ++k) {
    SCOPED_TRACE(k);
    const HeaderBox box = FilterButtonBox(k, hx, hy);
    const std::vector<host::COLORREF> shown = Pixels(record, box.x, box.y, box.w, box.h);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y * box.w + x + 1)] & 0xFFFFFFu; };
    std::optional<host::COLORREF> ink;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x + 1 < 28; ++x) {
        if (!inks[k][y][x]) continue;
        if (!ink) ink = at(x, y);
        EXPECT_EQ(at(x, y), *ink) << "its ink at " << x << " " << y;
      }
    ASSERT_TRUE(ink.has_value());
    for (int other = 0; other < kFilterButtonCount; ++other) {
      if (other == k) continue;
      int paper = 0;
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x + 1 < 28; ++x) paper += inks[other][y][x] && !inks[k][y][x] && at(x, y) != *ink;
      EXPECT_GE(paper, 8) << "paper where button " << other << "'s picture has ink";
    }
  }
}

// The link button through the real hit walk: a custom field whose value
// is "a link bit is set"; a click switches it, on meaning link bit 0x04
// alone, and leaves the other bits of the byte; its picture follows.
TEST_F(EventListWindowTest, TheLinkButtonSwitchesTheLinkBitsOfItsByte) {
  Open(seq);
  Redraw();
  FrameRect content;
  ASSERT_TRUE(GetContentRect(Window(), &content, 0));
  const int hx = content.x - W().LeftHeaderWidth(), hy = content.y - W().HeaderHeight();
  const host::POINT link{hx + kLinkX + kHeaderSwitchSize / 2, hy + kLinkY + kHeaderSwitchSize / 2};
  auto picture = [&] { return Pixels(record, hx + kLinkX, hy + kLinkY, kHeaderSwitchSize, kHeaderSwitchSize); };
  W().SetCatchAndLink(0);
  Redraw();
  const std::vector<host::COLORREF> off = picture();
  const uint8_t befores[] = {0, kListLinkPlaying, kListLinkPlaying | kListLinkSelection, kListLinkSelection,
                             kListCatch | kListThru, kListCatch | kListLinkPlaying};
  for (uint8_t before : befores) {
    SCOPED_TRACE(int(before));
    W().SetCatchAndLink(before);
    host::automation::ClickClient(record->window, link);
    host::automation::RunFor(600'000);  // apart from the next click: no double click
    EXPECT_EQ(W().CatchAndLink(), LinkBitsAfterClick(before));
    Redraw();
    if (W().CatchAndLink() & kListLinkPlaying) EXPECT_NE(picture(), off) << "the picture shows the link";
    else EXPECT_EQ(picture(), off);
  }
}

TEST_F(EventListWindowTest, KeysStepOneRowAndSelectTheFocusRow) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  SetCurrentEditorWindow(window);
  EventListWindowRef w = W();
  const int rh = w.RowHeight();
  const int32_t focus = ListFocusOffset(window);
  ASSERT_GT(rh, 0);
  const RowFilter filter = WindowRowFilter(window);
  const Ptr32 events = WindowEvents(window);
  // Down from the top: the first row comes to the focus row, then the next.
  w.SetScrollY(0);
  EXPECT_EQ(EventListStepKey(1), 0);
  const int32_t first = w.ScrollY();
  EXPECT_EQ((first + focus) % rh, 0) << "aligned to whole rows";
  const int32_t row = (first + focus) / rh - 1;
  EXPECT_TRUE(IsCellSelected(EventOfRow(events, row, filter)));
  EXPECT_EQ(EventListStepKey(1), 0);
  EXPECT_EQ(w.ScrollY(), first + rh);
  EXPECT_TRUE(IsCellSelected(EventOfRow(events, row + 1, filter)));
  EXPECT_FALSE(IsCellSelected(EventOfRow(events, row, filter))) << "the step's selection replaces the last";
  EXPECT_EQ(EventListStepKey(0), 0);
  EXPECT_EQ(w.ScrollY(), first);
  // Up past the first row stays there; down past the last stays there.
  for (int k = 0; k < 20; ++k) EventListStepKey(0);
  EXPECT_EQ(w.ScrollY(), rh - focus);
  EXPECT_TRUE(IsCellSelected(EventOfRow(events, 0, filter)));
  const int32_t rows = CountAllRows(events, filter);
  for (int k = 0; k < rows + 3; ++k) EventListStepKey(1);
  EXPECT_EQ(w.ScrollY(), rows * rh - focus);
  EXPECT_TRUE(IsCellSelected(EventOfRow(events, rows - 1, filter)));
  EXPECT_EQ(EventListStepKey(7), -2) << "no such code";
  SetCurrentEditorWindow(0);
  EXPECT_EQ(EventListStepKey(1), -2) << "no event list in front";
}

TEST_F(EventListWindowTest, TheHeldStepGrowsWithTheDistanceAndShrinksRowByRow) {
  struct Case {
    int step, mouseY;
    int expected;
  };
  // A button at y 100, 25 high.
  const Case held[] = {
      {1, 110, 1},  {-1, 110, -1}, {1, 125, 1},  {1, 150, 2},  {1, 200, 4},
      {-1, 99, -1}, {-1, 50, -3},  {-1, 20, -4}, {1, 20, -4},
  };
  for (const Case& c : held) EXPECT_EQ(HeldStep(c.step, c.mouseY, 100, 25), c.expected) << c.step << " " << c.mouseY;
  EXPECT_EQ(NextHeldStep(5, 1), 4) << "a larger step shrinks by one";
  EXPECT_EQ(NextHeldStep(2, 1), 1);
  EXPECT_EQ(NextHeldStep(1, 3), 3) << "a smaller one grows at once";
  EXPECT_EQ(NextHeldStep(-5, -1), -4);
  EXPECT_EQ(NextHeldStep(4, -2), -2) << "the other way at once";
}

// The mouse held at a point for a number of UI ticks: each poll is one
// tick later.
struct HeldScript {
  uint32_t start = 0;
  int releaseAfter = 0;
  int mouseY = 0;
};
HeldScript& Held() {
  static HeldScript s;
  return s;
}
void HeldPoll(InputState& in) {
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  in.mouseX = 40;
  in.mouseY = static_cast<int16_t>(Held().mouseY);
  in.buttons = static_cast<int>(TickCount() - Held().start) < Held().releaseAfter ? kButtonLeft : 0;
}

TEST_F(EventListWindowTest, HoldingTheDownButtonStepsUntilReleasedFartherWhenTheMouseIsFar) {
  std::vector<Cell> cells;
  for (int k = 0; k < 120; ++k) {
    cells.push_back(Note(kPositionBar1 + k * kQuarter, 40 + k % 40, 100));
    cells.push_back(Length(kQuarter / 2));
  }
  const int32_t many = NewSeqWith(cells);
  SequenceRef(GetSeqPtr(many)).SetParent(root);
  Open(many);
  Redraw();
  const EditorWindowPtr window = Window();
  EventListWindowRef w = W();
  const int rh = w.RowHeight();
  auto holdFor = [&](int ticks, int mouseY) {
    w.SetScrollY(0);
    Held() = HeldScript{TickCount(), ticks, mouseY};
    SetMousePollRoutine(&HeldPoll);
    Input().buttons = kButtonLeft;
    Input().mouseY = static_cast<int16_t>(mouseY);
    const StepButtonBox button{100, kStepButtonSize};
    StepListWhileHeld(window, 1, &button);
    SetMousePollRoutine(nullptr);
    Input().buttons = 0;
    return w.ScrollY();
  };
  const int32_t tap = holdFor(0, 110);
  const int32_t onButton = holdFor(200, 110);
  const int32_t far = holdFor(200, 100 + 25 + 4 * 25);
  EXPECT_GT(onButton, tap) << "holding repeats the step";
  EXPECT_GE(far - tap, 2 * (onButton - tap)) << "the mouse far below steps farther";
  EXPECT_EQ((far + ListFocusOffset(window)) % rh, 0);
  // The focus row's event is the one selected, and only it.
  const Ptr32 events = WindowEvents(window);
  const Ptr32 focused = EventOfRow(events, (far + ListFocusOffset(window)) / rh - 1, WindowRowFilter(window));
  EXPECT_TRUE(IsCellSelected(focused));
  EXPECT_EQ(CountSelected(events), 1);
}

TEST_F(EventListWindowTest, NoticesRedrawTheRowsTheyNameAndCloseForADeletedSequence) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  SetCurrentEditorWindow(window);
  const Ptr32 note = EventAt(seq, 2);
  struct Case {
    const char* what;
    NoticeCode code;
    uint32_t poster;
    uint32_t first, second;
    uint16_t flags;
    int rows;  // -1: every row in view
  };
  const Case cases[] = {
      {"own selection naming one event", CN_SELECTION, window, note, 0, kListDrawNamed, 1},
      {"own selection naming none", CN_SELECTION, window, 0, 0, kListDrawAll, -1},
      {"events", CN_EVENTS, window, 0, 0, kListDrawAll, -1},
      {"content of another window", CN_SEQUENCE_CONTENT, 0x1234, 0, 0, kListDrawAll, -1},
      {"interim content", InterimForm(CN_SEQUENCE_CONTENT), window, 0, 0, kListDrawSelected, 1},
  };
  const int inView = static_cast<int>(Rows().size());
  for (const Case& c : cases) {
    uint8_t buffer[2 * kNoticeLongSize] = {};
    NoticeRef n(buffer);
    n.setCode(c.code);
    n.setSize(kNoticeLongSize);
    n.setWindow(c.poster);
    n.setSong(song);
    n.setValue(seq);
    n.setFirst(c.first);
    n.setSecond(c.second);
    const uint32_t passes = LastListPass().passes;
    ApplyEventListReaction(window, n, EventListReactionTo(window, n));
    EXPECT_GT(LastListPass().passes, passes) << c.what;
    EXPECT_EQ(LastListPass().flags, c.flags) << c.what;
    EXPECT_EQ(LastListPass().rows, c.rows < 0 ? inView : c.rows) << c.what;
  }
  // The sequence goes: the removal notice closes the window.
  SetCurrentEditorWindow(0);
  int32_t gone = seq + 1;
  while (GetSeqPtr(gone) && gone < 0x7000) ++gone;
  ASSERT_EQ(GetSeqPtr(gone), 0u) << "a slot without sequence";
  W().SetSequence(static_cast<int16_t>(gone));
  PostChangeNotice(CN_EVENTS_REMOVED, 0, -1, 0, 0, 0);
  uperiodic();
  EXPECT_TRUE(IsLiveWindowRecord(record)) << "the close is deferred";
  RunDeferredCalls();
  EXPECT_FALSE(IsLiveWindowRecord(record)) << "the window of a deleted sequence closes";
}

// Opened in front, the window's Edit items take the places of the bar's
// own; after a Clear the bar names the step, the base Undo item's query
// finds the window's plain Undo item enabled, and the Undo key gives back
// the exact cells.
TEST_F(EventListWindowTest, TheWindowsEditItemsStandInTheBarsEditMenuAndUndoFromThere) {
  Open(seq);
  ASSERT_EQ(FrontWindow(), record);
  EXPECT_EQ(MergedMenuWindow(), record) << "merged when the window opened";
  auto barLabels = [] {
    std::vector<std::string> out;
    if (auto items = host::MenuItems(EditMenuHandle()))
      for (const host::MenuItemView& view : *items) out.push_back(view.separator() ? "-" : view.text);
    return out;
  };
  const std::vector<std::string> opened = barLabels();
  ASSERT_EQ(opened.size(), 8u);
  EXPECT_EQ(opened[0], "Undo");
  EXPECT_EQ(opened[5], "Clear");
  ResetUndoForTesting();
  ASSERT_TRUE(RunMenuItemNamed(record, "Select All"));
  const std::vector<Cell> before = Cells(seq);
  ASSERT_TRUE(RunMenuItemNamed(record, "Clear"));
  EXPECT_TRUE(Cells(seq).empty());
  EXPECT_NE(barLabels()[0].find("Undo Clear"), std::string::npos) << barLabels()[0];
  EXPECT_EQ(EditMenuCmd(0x100 | 0), 1) << "the base item asks the window's Undo item";
  alerts().clear();
  EXPECT_EQ(EditCommand(0), 1);
  EXPECT_EQ(Cells(seq), before) << ::testing::PrintToString(alerts());
  EXPECT_EQ(EditMenuCmd(0x100 | 4), 1) << "Clear as the window offers it";
}

// The window object's redraw routine: the parts a redraw names choose
// the rows (here the selected one alone); a redraw aimed at a frame scroll
// bar goes the frame's own way (every row, the default flags) with the
// self-redraw flag back afterwards.
TEST_F(EventListWindowTest, TheWindowItemsRedrawFollowsItsPartsOrTheFramesScrollBar) {
  Open(seq);
  Redraw();
  static EditorWindowPtr window;
  window = Window();
  const int inView = static_cast<int>(Rows().size());
  ASSERT_GT(inView, 1);
  ASSERT_NE(EditorFrameRef(window).FrameFlags() & kFrameSelfRedraw, 0u) << "the window redraws itself";
  struct Case {
    const char* what;
    bool scrollBar;
    uint16_t parts;
    uint16_t flags;
    int rows;  // -1: every row in view
  };
  const Case cases[] = {
      {"the selected rows with a frame part", false, 0x0108, kListDrawSelected, 1},
      {"every row with a frame part", false, 0x0105, kListDrawAll, -1},
      {"no part named: the whole window", false, 1, kListDrawAll, -1},
      {"aimed at the vertical scroll bar", true, 0x0108, kListDrawAll, -1},
  };
  static const Case* current;
  for (const Case& c : cases) {
    current = &c;
    const uint32_t passes = LastListPass().passes;
    CallWindowHandler(record, [] {
      SpecItem* savedItem = Walk().currentItem;
      Walk().currentItem = current->scrollBar ? FrameVScrollBarItem() : nullptr;
      const uint16_t savedParts = RedrawParts();
      RedrawParts() = current->parts;
      RedrawListItem(window, 5);
      RedrawParts() = savedParts;
      Walk().currentItem = savedItem;
    });
    EXPECT_GT(LastListPass().passes, passes) << c.what;
    EXPECT_EQ(LastListPass().flags, c.flags) << c.what;
    EXPECT_EQ(LastListPass().rows, c.rows < 0 ? inView : c.rows) << c.what;
    EXPECT_NE(EditorFrameRef(window).FrameFlags() & kFrameSelfRedraw, 0u) << c.what;
  }
}

TEST_F(EventListWindowTest, APointFindsItsRowAndColumn) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  const std::map<int, Row> rows = Rows();
  ASSERT_TRUE(rows.count(0) && rows.count(4));
  const int cw = CharWidth();
  const RowFilter filter = WindowRowFilter(window);
  struct Case {
    int row;     // -1: the start line above the rows
    int column;  // the character column aimed at
  };
  for (Case c : {Case{0, 0}, Case{0, 15}, Case{4, 29}, Case{4, 47}}) {
    const Row& r = rows.at(c.row);
    const RowHit hit = EventListRowAt(window, r.x + c.column * cw + cw / 2, r.y + r.h / 2);
    EXPECT_TRUE(hit.inList);
    EXPECT_EQ(hit.event, EventOfRow(WindowEvents(window), c.row, filter)) << c.row;
    EXPECT_EQ(hit.column, c.column) << c.row;
  }
  // The start line: in the list, no row.
  const RowHit above = EventListRowAt(window, rows.at(0).x + 4, rows.at(0).y - rows.at(0).h / 2);
  EXPECT_TRUE(above.inList);
  EXPECT_EQ(above.event, 0u);
  // The header column: not in the list.
  EXPECT_FALSE(EventListRowAt(window, 5, rows.at(0).y).inList);
  // A click on a row selects its event (and only it); a click on the
  // start line without Shift clears the selection.
  // (The form engine makes the clicked window the current one.)
  const Ptr32 fourth = EventOfRow(WindowEvents(window), 4, filter);
  SetCurrentEditorWindow(window);
  EXPECT_EQ(ClickEventRow(window, fourth, 15, 0), 1);
  EXPECT_TRUE(IsCellSelected(fourth));
  EXPECT_EQ(CountSelected(WindowEvents(window)), 1);
  EXPECT_EQ(ListContentClick(window, kModShift), 1);
  EXPECT_EQ(CountSelected(WindowEvents(window)), 1) << "Shift keeps the selection";
  EXPECT_EQ(ListContentClick(window, 0), 1);
  EXPECT_EQ(CountSelected(WindowEvents(window)), 0);
  SetCurrentEditorWindow(0);
}

TEST_F(EventListWindowTest, TheRubberBandFlipsTheRowsItMeetsAndGivesBackThoseItLeaves) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  const std::map<int, Row> rows = Rows();
  ASSERT_TRUE(rows.count(1) && rows.count(4));
  const int rh = rows.at(1).h;
  auto mid = [&](int row) { return static_cast<int16_t>(rows.at(row).y + rh / 2); };
  // The rows a span meets, in either order; none above the first row or
  // outside the list area.
  struct Span {
    int y0, y1;
    int32_t first, last;
  };
  for (const Span& c : {Span{mid(1), mid(3), 1, 3}, Span{mid(3), mid(1), 1, 3}, Span{mid(2), mid(2), 2, 2},
                        Span{rows.at(2).y, rows.at(2).y + rh - 1, 2, 2}, Span{rows.at(0).y - 2, rows.at(0).y - 1, 0, -1},
                        Span{-500, -400, 0, -1}}) {
    const RowRange r = EventListRowsBetween(window, c.y0, c.y1);
    const bool empty = c.first > c.last;
    if (empty) {
      EXPECT_GT(r.first, r.last) << c.y0 << " " << c.y1;
    } else {
      EXPECT_EQ(r.first, c.first) << c.y0 << " " << c.y1;
      EXPECT_EQ(r.last, c.last) << c.y0 << " " << c.y1;
    }
  }
  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  DeselectAll(events);
  auto selectedRows = [&] {
    std::vector<int> out;
    for (int row = 0; row < 13; ++row)
      if (IsCellSelected(EventOfRow(events, row, filter))) out.push_back(row);
    return out;
  };
  // The band grows from row 1 down to row 3: rows 2 and 3 flip on (the
  // row it started on stays as the click left it).
  RubberBandState band;
  band.parameter = static_cast<int32_t>(window);
  band.previous = BandRect{{20, mid(1)}, {20, mid(1)}};
  band.current = BandRect{{20, mid(1)}, {60, mid(3)}};
  SetCurrentEditorWindow(window);
  ListBandPass(band);
  EXPECT_EQ(selectedRows(), (std::vector<int>{2, 3}));
  // Back up to row 2: row 3 is given back.
  band.previous = band.current;
  band.current = BandRect{{20, mid(1)}, {60, mid(2)}};
  ListBandPass(band);
  EXPECT_EQ(selectedRows(), (std::vector<int>{2}));
  host::automation::RunUntilIdle();
  const std::map<int, Row> after = Rows();
  EXPECT_TRUE(after.at(2).selected);
  EXPECT_FALSE(after.at(3).selected);
}

TEST_F(EventListWindowTest, TheFrameTakesTheListsVerticalLimitsInRows) {
  Open(seq);
  Redraw();
  const EditorWindowPtr window = Window();
  UpdateScrollRanges(window);
  const ValueHead& v = *As<ValueHead>(FrameVScrollBarItem());
  const int rh = ListRowHeight(window);
  EXPECT_EQ(v.minimum, rh - ListFocusOffset(window)) << "one row less the focus offset";
  EXPECT_GT(v.maximum, 0);
}

}  // namespace
}  // namespace orvandel::testing
