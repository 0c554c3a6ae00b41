// Editing texts in the score window: a text or lyric opened in place in its
// own font, the box widening as it is typed into, Tab and Return writing it
// back, an emptied text deleted, the special-text question, the navigation
// keys of the edit, the text tool putting a new lyric under a note, and
// the clicks on a text by tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/text_edit_box.h"
#include "host/automation.h"
#include "host/mem/bytes.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "platform/text_edit_fields.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_points.h"
#include "score/edit/score_text_edit.h"
#include "score/edit/score_text_menus.h"
#include "score/edit/staff_clicks.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/model/global_format.h"
#include "score/model/score_styles.h"
#include "score/model/score_text_events.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/model/text_event_record.h"
#include "score/model/text_styles.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/score/model/text_event_support.h"
#include "tests/score/score_window_fixture.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

// Drives in-place text editing through a real score window, with key presses and pointer moves
// sent through the host's message queue. A test builds a song with Open(), leaves its arguments in
// Seen(), and has CallWindowHandler run a plain function inside the window; that function prepares
// the window through g_window and leaves its result in Seen(). The test then types, lets the queue
// run dry, and reads the event lists again. The undo fixtures built on the same base compare the
// lists byte for byte before an edit and after DoUndo(), for the shown sequence, the signature
// list and the global texts.
constexpr int32_t kOneBar = 0xF0000;

// What the test's routines run inside the window saw.
struct EditRun {
  // The event is named by list, item and byte offset instead of by address, because an edit can
  // insert or remove cells and move what lies behind them. OpenEditInWindow turns the three into
  // an address at the last moment.
  SongListId list = kSequenceList;
  int32_t item = 0;
  uint32_t offset = 0;
  int x = 0, y = 0;
  bool opened = false;
  std::vector<int> keys;
  std::vector<std::string> commits;
};
// A function-local static, since the routines run in the window take no arguments and could not
// reach a fixture's members. It outlives each test, so SetUp assigns a fresh EditRun.
EditRun& Seen() {
  static EditRun run;
  return run;
}
// Set at the end of Open(), so the window routines below may run only after Open() has succeeded.
EditorWindowPtr g_window = 0;

// The window is prepared before the event's address is worked out, and the address is computed
// here, not in the test, so that it belongs to the list as it stands when the edit opens.
void OpenEditInWindow() {
  EditRun& r = Seen();
  PrepareScoreWindow(g_window, false);
  const Ptr32 event = ItemEventList(r.list, r.item) + r.offset;
  r.opened = EditTextObject(r.list, r.item, event, r.x, r.y);
}
// Stands in for the score's own key routine, which would end the edit on Tab. The edit stays open
// when this returns 0, so one edit can serve a whole table of keys.
int RecordKey(int code) {
  Seen().keys.push_back(code);
  return 0;
}
int RecordCommit(const char* text) {
  Seen().commits.push_back(text);
  return 1;
}
// Opens a bare edit that belongs to no event, with the two recorders as its routines. What the
// field passes on can then be checked without a write to the song.
void OpenRecordingEdit() {
  PrepareScoreWindow(g_window, false);
  FontDescription font{0, 0, 14, 0};
  Seen().opened = score::OpenScoreTextEdit(60, 80, "abc", font, RecordKey, RecordCommit);
}
// InsertText takes no position: it works from the pointer, so the test must have placed that over
// the staff with PointerOnStaff() first.
void InsertTextInWindow() {
  PrepareScoreWindow(g_window, false);
  Seen().opened = InsertText();
}

// Base of the fixtures here. A test calls Open() before anything that uses seq or g_window, and
// fetches event addresses anew through FirstText() after each step that may write to the list.
class TextObjectEditTest : public ScoreWindowFixture {
 protected:
  // The base comes first because root is used right after it. The root folder is made four bars
  // long, 4 * 0xF0000 = 0x3C0000, which leaves room for the one-bar sequence Open() puts in it.
  void SetUp() override {
    ScoreWindowFixture::SetUp();
    SequenceRef(GetSeqPtr(root)).SetLength(4 * kOneBar);
    Seen() = EditRun{};
    ResetTextObjectEditForTesting();
    // The Text menu's checked size and face start from none: a face an
    // earlier test chose would make the face menu take it off again.
    CurrentTextMenuValues() = TextMenuValues{};
    // A fixed scale of 72 ppi at 100 percent, so that sizes and box widths don't depend on a zoom
    // an earlier test left in this shared state.
    ScoreScale().ppi = 72;
    ScoreScale().sizePercent = 100;
  }
  // The box, the edit state, the menu values and the tool are globals that would carry over into
  // the next test. The box is closed first, while the edit state that goes with it is still there.
  void StopInput() override {
    CloseTextEditBox();
    ResetTextObjectEditForTesting();
    score::ResetScoreTextEditForTesting();
    CurrentTextMenuValues() = TextMenuValues{};
    CurrentTool() = 0;
  }
  // A sequence on track 1 of the root folder with the cells (a text first,
  // then a note), shown in a score window.
  void Open(const std::vector<Cell>& cells) {
    // Order matters here: the sequence gets its style and length, is placed on the track, and the
    // arrangement is compiled before the window is opened and its staves built from it.
    seq = NewSeqWith(cells);
    ASSERT_EQ(StyleToSeq(12, seq), 1);
    SetSeqLength(GetSeqPtr(seq), kOneBar);
    ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), seq, 1, false), 0u);
    CompileArrangement();
    // A fatal failure inside a helper returns from that helper alone. The macro makes Open() stop
    // as well, before g_window is set to a window whose staves were not built.
    ASSERT_NO_FATAL_FAILURE(OpenScoreWindowOf(root));
    ASSERT_NO_FATAL_FAILURE(BuildTheStaves());
    g_window = Window();
  }
  // The sequence's text or lyric events (decoded) in order.
  std::vector<std::string> Texts() {
    // Walks event by event with the span as its bound, so a text's continuation cells are not
    // taken for events. Notes give a result below 0 and are passed over; the buffer has one char
    // more than the longest text, for the terminator.
    std::vector<std::string> out;
    Ptr32 list = Events(seq);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      char text[kMaxTextCodes + 1];
      if (GetTextObjectString(span, c, text, sizeof text) >= 0) out.push_back(text);
    }
    return out;
  }
  // Returns 0 when the list holds no text. Callers ask again after each write instead of keeping
  // the address, since writing a longer or shorter text changes the list's cells.
  Ptr32 FirstText() {
    Ptr32 list = Events(seq);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (TextEventHeaderRef::IsTextObject(span, c)) return c;
    return 0;
  }
  // x and y are where the text's top left is to stand in the window. The offset is taken from the
  // start of the event list, the same base OpenEditInWindow adds it to.
  void EditFirstText(int x = 120, int y = 100) {
    Seen().list = kSequenceList;
    Seen().item = seq;
    Seen().offset = FirstText() - Events(seq);
    Seen().x = x;
    Seen().y = y;
    CallWindowHandler(record, OpenEditInWindow);
  }
  // A repeat ending labelled "1." at bar 1 in the signature list; the
  // label's event in `*written`.
  void PutLabelledEnding(Ptr32* written) {
    // The ending is put in directly in front of the end marker, so the list's last cell stays the
    // marker.
    Ptr32 end = ListEndMarker(ListSpan(ItemEventList(kSignatureList, 0)));
    dirty();
    ASSERT_EQ(InsertEventSpace(end, 2), 0);
    EndSongEdit();
    // The insertion pushed the marker two cells on, so it is looked up again; the two new cells
    // are then the ones right before it.
    end = ListEndMarker(ListSpan(ItemEventList(kSignatureList, 0)));
    const Ptr32 ending = end - 2 * kEventCellSize;
    // The low byte 0x70 is the event's status and the bits above it the position. The 76 written
    // to the high byte of the data is the kind that RepeatEnding() and HasEnding() look for, and
    // bit 31 marks the second cell as a continuation of the first.
    SetCellWord(ending, static_cast<uint32_t>(kBarOnePosition) | 0x70u);
    SetCellData(ending, 76 << 8);
    SetCellWord(ending + kEventCellSize, 0x80000000u);
    SetCellData(ending + kEventCellSize, 0);
    *written = SetEventText(Window(), kSignatureList, 0, ending, "1.", false);
    // The label takes cells of its own, so callers must go on with the address SetEventText
    // returned and not with the one the ending was built at.
    ASSERT_NE(*written, 0u);
  }
  // Gives an empty string when no edit is open, so a comparison fails with a readable message
  // instead of reading through a missing field. The text is copied, so the result outlives the
  // field.
  static std::string FieldText() {
    const host::HWND field = score::ScoreTextEditField();
    return field ? std::string(*TEGetText(field)) : std::string();
  }
  // Equal values place the caret, different ones select: (2, 2) stands behind "la", (0, 2) selects
  // it.
  static void Caret(int start, int end) { TESetSelect(start, end, score::ScoreTextEditField()); }
  // Text and note share the position of bar 1, with the text in front. TextEventCells takes the
  // position without the status byte, hence the shift by 8, while the note's word is put together
  // here with status 0x90. Its length, 960 * 256, is a quarter of kOneBar: 4 * 245760 = 983040 =
  // 0xF0000.
  static std::vector<Cell> TextThenNote(const TextEventSpec& spec) {
    std::vector<Cell> cells = TextEventCells(spec, static_cast<uint32_t>(kBarOnePosition) >> 8);
    cells.push_back({static_cast<uint32_t>(kBarOnePosition) | 0x90u, 60 << 8 | 100});
    cells.push_back({MakeNoteLengthCell(960 * 256, 0x80), 0});
    return cells;
  }

  // The pointer at the note, at the lowest point of the staff's band from
  // which the template, 6 pixels lower, still lands on the staff.
  bool PointerOnStaff() {
    const EditorWindowPtr window = Window();
    // The laid-out height the point search reads, as the score point tests
    // set it.
    EditorWindowRef(window).SetCachedHeight(100000);
    // Two pixels right of the note's own x, so the lyric test also shows that a new lyric snaps to
    // the note's position.
    const int x = ClockToX(window, kBarOnePosition) + 2;
    int y = -1;
    FrameRect box;
    GetContentRect(window, &box, 0);
    // Goes on to the bottom of the content box and keeps the last row that passed. If rows 40 to
    // 70 passed, y would end as 70, with row 76 the one tested on the staff.
    for (int at = box.y; at < box.y + box.h; ++at) {
      ScorePoint p;
      if (ScorePointFromWindow(window, x, at + 6, &p, -1, 0, 0) == 1) y = at;
    }
    // No row passed. The tests assert on the result, because an insertion with the pointer
    // elsewhere would check nothing about the staff.
    if (y < 0) return false;
    // The search works in window coordinates and the mouse in screen coordinates. The queue is run
    // so that the move has been handled before a test reads the pointer or inserts at it.
    host::automation::MouseMove(host::automation::ClientToScreenPoint(record->window, host::POINT{x, y}));
    host::automation::RunUntilIdle();
    return true;
  }

  // The item number of the sequence Open() made, 0 until then. Unlike an event address it stays
  // good while cells are inserted and removed.
  int32_t seq = 0;
};

// Follows one lyric from opening to writing back. Typing changes the field and the box; the event
// itself is rewritten by Tab, which is why the header, the measured width and the undo name are
// checked after it.
TEST_F(TextObjectEditTest, ALyricOpensInItsOwnFontAndTheBoxWidensWhileTyping) {
  Open(TextThenNote({.kind = 61, .text = "la", .sizeChange = 4, .alignment = 1}));
  const Ptr32 lyric = FirstText();
  char text[128];
  FontDescription font;
  // The result is the number of characters, 2 for "la". The font obtained here is the yardstick
  // for the field's size and, later, for the width of the box.
  ASSERT_EQ(UnpackEventText(ListSpan(lyric), lyric, text, &font), 2);
  EditFirstText(120, 100);
  ASSERT_TRUE(Seen().opened);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  const host::HWND field = score::ScoreTextEditField();
  EXPECT_EQ(host::GetParent(field), record->window) << "laid over the score window";
  EXPECT_EQ(FieldText(), "la");
  EXPECT_EQ(TEGetFontSpec(field).size, font.size) << "the lyric's own size";
  EXPECT_EQ(TextBeingEdited(), FirstText());
  EXPECT_TRUE(IsScoreTextEntry());
  const TextBounds before = score::ScoreTextEditBounds();
  EXPECT_EQ(before.left, 120) << "the text's top left at the object's";
  EXPECT_EQ(before.top, 100);

  // The caret goes behind the two letters first; otherwise the typed " la la" could land in front
  // of them or replace them.
  Caret(2, 2);
  host::automation::TypeText(" la la");
  host::automation::RunUntilIdle();
  EXPECT_EQ(FieldText(), "la la la");
  const TextBounds after = score::ScoreTextEditBounds();
  EXPECT_GT(after.right - after.left, before.right - before.left) << "the box widens with the text";
  TextBounds measured;
  // Measured at 0, 0 because only the difference of right and left is compared, and that does not
  // depend on where the text stands.
  MeasureTextAt(0, 0, "la la la", font, &measured);
  EXPECT_EQ(after.right - after.left, measured.right - measured.left);

  // Tab writes it back.
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(score::ScoreTextEditOpen());
  EXPECT_FALSE(host::IsWindow(field));
  EXPECT_FALSE(IsScoreTextEntry());
  EXPECT_EQ(TextBeingEdited(), 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"la la la"}));
  // Fetched again, since the text grew from 2 to 8 characters and was written back into the list.
  const Ptr32 written = FirstText();
  EXPECT_EQ(TextEventHeaderRef(written).Kind(), 61);
  EXPECT_EQ(TextEventHeaderRef(written).SizeChange(), 4) << "the header stays";
  FontDescription layout;
  // The stored width belongs to the layout resolution, not to the window's 72 ppi, so the font for
  // the comparison has to be built at kLayoutResolution.
  ASSERT_TRUE(TextObjectFont(ListSpan(written), written, &layout, kLayoutResolution));
  int width = 0;
  MeasureString("la la la", layout, &width, nullptr);
  EXPECT_EQ(TextEventHeaderRef(written).MeasuredWidth(), width) << "measured again at 1024";
  EXPECT_STREQ(GetUndoName(), kTextEditUndoName);
}

// A single blank counts as empty, just like no text at all. The note stands directly behind the
// text in the list, so after the deletion its status 0x90 must be found in the first event.
TEST_F(TextObjectEditTest, AnEmptiedOrBlankTextIsDeletedAndTheNoteStays) {
  for (const char* typed : {"", " "}) {
    SCOPED_TRACE(::testing::Message() << "'" << typed << "'");
    Open(TextThenNote({.kind = 60, .text = "Verse"}));
    const int32_t shown = seq;
    EditFirstText();
    ASSERT_TRUE(score::ScoreTextEditOpen());
    TESetText(typed, score::ScoreTextEditField());
    host::automation::KeyPress(host::VK_RETURN);
    host::automation::RunUntilIdle();
    EXPECT_FALSE(score::ScoreTextEditOpen());
    EXPECT_TRUE(Texts().empty());
    Ptr32 first = Events(shown);
    EXPECT_EQ(CellStatus(first) & 0xF0, 0x90) << "the note is the first event now";
    // The next pass makes a sequence and a window of its own, so this pass's window is closed and
    // its messages handled first.
    CloseWindows();
    host::automation::RunUntilIdle();
  }
}

// The question comes when the edit is opened, and Cancel stops it there. After OK the mark is
// cleared when the text is written back, even though Tab follows with nothing typed.
TEST_F(TextObjectEditTest, ASpecialTextAsksBeforeItBecomesAStandardOne) {
  Open(TextThenNote({.kind = 60, .text = "Tempo"}));
  TextEventHeaderRef(FirstText()).SetSpecialKind(3);
  Answer(2);  // Cancel
  EditFirstText();
  EXPECT_FALSE(Seen().opened);
  EXPECT_FALSE(score::ScoreTextEditOpen());
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kSpecialTextQuestion);
  EXPECT_EQ(TextEventHeaderRef(FirstText()).SpecialKind(), 3) << "Cancel changes nothing";
  Answer(1);  // OK
  EditFirstText();
  ASSERT_TRUE(Seen().opened);
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Tempo"}));
  EXPECT_EQ(TextEventHeaderRef(FirstText()).SpecialKind(), 0) << "writing it made it a standard text";
}

// An arrow key is passed on where the caret can't go further in the field's one line. "abc" has 3
// characters, so Left is reported at 0 and Right at 3; inside the text, over a selection or with
// Shift it is not. Up and Down have no line to go to and are reported from the middle too.
TEST_F(TextObjectEditTest, NavigationKeysReachTheKeyRoutine) {
  Open(TextThenNote({.kind = 60, .text = "x"}));
  struct Case {
    const char* what;
    int start, end;
    host::UINT key;
    bool shift;
    std::vector<int> codes;
  } cases[] = {
      {"left at the start", 0, 0, host::VK_LEFT, false, {score::kTextKeyLeftEdge}},
      {"left inside", 1, 1, host::VK_LEFT, false, {}},
      {"left over a selection", 0, 2, host::VK_LEFT, false, {}},
      {"right at the end", 3, 3, host::VK_RIGHT, false, {score::kTextKeyRightEdge}},
      {"right inside", 1, 1, host::VK_RIGHT, false, {}},
      {"shift-left at the start", 0, 0, host::VK_LEFT, true, {}},
      {"up", 1, 1, host::VK_UP, false, {score::kTextKeyUp}},
      {"down", 1, 1, host::VK_DOWN, false, {score::kTextKeyDown}},
      {"shift-up is only swallowed", 1, 1, host::VK_UP, true, {}},
      {"tab", 1, 1, host::VK_TAB, false, {score::kTextKeyTab}},
  };
  CallWindowHandler(record, OpenRecordingEdit);
  ASSERT_TRUE(Seen().opened);
  for (const Case& c : cases) {
    // One edit serves every case, so the codes of the case before are dropped and the caret is
    // placed anew.
    Seen().keys.clear();
    Caret(c.start, c.end);
    if (c.shift) host::automation::KeyDown(host::VK_SHIFT);
    host::automation::KeyPress(c.key, c.key != host::VK_TAB);
    if (c.shift) host::automation::KeyUp(host::VK_SHIFT);
    host::automation::RunUntilIdle();
    EXPECT_EQ(Seen().keys, c.codes) << c.what;
    // (A consumed Tab's character still reaches the field; the score's own
    // key routines end the edit on Tab, so it never shows.)
    if (c.key != host::VK_TAB) {
      EXPECT_EQ(FieldText(), "abc") << c.what;
    }
  }
  EXPECT_TRUE(Seen().commits.empty()) << "none of the keys ended the edit";
  // The Tab case may have left its character in the field, so the text is set again before Return
  // hands it to the commit routine.
  TESetText("abc", score::ScoreTextEditField());
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Seen().commits, (std::vector<std::string>{"abc"}));
}

// The first parameter gathered, true, asks for a lyric. The blank shown at the start is replaced
// by the typing: the text written is "Hal", not " Hal".
TEST_F(TextObjectEditTest, TheTextToolPutsANewLyricUnderTheNote) {
  Open(TextThenNote({.kind = 60, .text = "Title"}));
  SetGatheredTextParametersForTesting(GatheredTextParams{true, 0});
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, InsertTextInWindow);
  ASSERT_TRUE(Seen().opened) << "released over the staff";
  EXPECT_EQ(FieldText(), " ") << "an empty edit shows one blank";
  host::automation::TypeText("Hal");
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(score::ScoreTextEditOpen());
  std::vector<std::string> texts = Texts();
  // Lyric and title stand at the same position, so their order in the list is not what is being
  // tested; sorting takes it out of the comparison.
  std::sort(texts.begin(), texts.end());
  ASSERT_EQ(texts, (std::vector<std::string>{"Hal", "Title"}));
  Ptr32 list = Events(seq);
  CellSpan span = ListSpan(list);
  Ptr32 lyric = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (TextEventHeaderRef::IsTextObject(span, c) && TextEventHeaderRef(c).Kind() == kTextKindLyric) lyric = c;
  ASSERT_NE(lyric, 0u);
  // The status byte is left out of the comparison, because the lyric and the constant need not
  // agree in it.
  EXPECT_EQ(PositionOfWord(CellWord(lyric)), PositionOfWord(static_cast<uint32_t>(kBarOnePosition)))
      << "snapped to the note";
  EXPECT_EQ(TextEventHeaderRef(lyric).Alignment(), 1) << "a lyric is centred";
  EXPECT_TRUE(IsCellSelected(lyric)) << "the new lyric is selected";
  EXPECT_GT(TextEventHeaderRef(lyric).MeasuredWidth(), 0);

  // A new text left empty inserts nothing.
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, InsertTextInWindow);
  ASSERT_TRUE(Seen().opened);
  // Return with the blank untouched. The list must still hold two texts, \"Hal\" and \"Title\".
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Texts().size(), 2u);
}

// Checks which services a click calls, in what order, and whether an edit opens. The pointer tool
// selects first, then drags if the button is held, or waits for the release and edits on a double
// click. The text tool edits on a single click, and the pencil inserts without selecting.
TEST_F(TextObjectEditTest, ClicksOnATextByTool) {
  Open(TextThenNote({.kind = 60, .text = "cresc."}));
  std::vector<std::string> calls;
  // The replaced services capture nothing, so they reach the test's local list through a static
  // pointer. It must be cleared before the test returns, when that list is gone.
  static std::vector<std::string>* seen = nullptr;
  seen = &calls;
  ScoreClickServices& s = ScoreClicks();
  s.selectObject = [](DataPtr) { seen->push_back("select"); };
  s.clearSelection = [] { seen->push_back("clear"); };
  s.dragScoreObject = [](DataPtr) { seen->push_back("drag"); };
  s.insertPaletteObject = [](int, int) { seen->push_back("insert"); };
  s.waitMouseUp = [] { seen->push_back("wait"); };
  static bool held = false;
  s.clickHeld = [] { return held; };
  struct Case {
    uint8_t tool;
    int clicks;
    bool held;
    std::vector<std::string> calls;
    bool edits;
  } cases[] = {
      {kToolEraser, 1, false, {"clear"}, false},  // selected alone by the score's selection
      {kToolPointer, 1, false, {"select"}, false},
      {kToolPointer, 1, true, {"select", "drag"}, false},
      {kToolPointer, 2, false, {"select", "wait"}, true},
      {kToolScorePalette, 2, false, {"select", "wait"}, true},
      {kToolText, 1, false, {"select"}, true},
      {kToolPencil, 1, false, {"insert"}, false},
  };
  for (const Case& c : cases) {
    calls.clear();
    held = c.held;
    CurrentTool() = c.tool;
    Input().clickCount = static_cast<int16_t>(c.clicks);
    // A local struct gives the handler a plain function that stands next to its use. Not being
    // able to capture, it takes the event from Seen() and computes its address inside the window.
    struct Click {
      static void InWindow() {
        PrepareScoreWindow(g_window, false);
        SelectStaff(0);
        TextObjectClick(nullptr, 120, 100, host::HostPtr(Seen().offset + Events0()));
      }
      static Ptr32 Events0() { return ItemEventList(kSequenceList, Seen().item); }
    };
    Seen().item = seq;
    Seen().offset = FirstText() - Events(seq);
    CallWindowHandler(record, Click::InWindow);
    EXPECT_EQ(calls, c.calls) << "tool " << int{c.tool} << " clicks " << c.clicks;
    EXPECT_EQ(score::ScoreTextEditOpen(), c.edits) << "tool " << int{c.tool} << " clicks " << c.clicks;
    // An edit left open would make the next case's check of ScoreTextEditOpen() meaningless.
    CloseTextEditBox();
    host::automation::RunUntilIdle();
  }
  Input().clickCount = 0;
  // The eraser with Shift held still selects the text alone: a selected
  // note is not cleared with it, and a selected text is not toggled off.
  const Ptr32 note = NextEvent(ListSpan(Events(seq)), FirstText());
  for (const bool textSelected : {false, true}) {
    SCOPED_TRACE(textSelected ? "the text selected before" : "the text not selected before");
    calls.clear();
    // With the note marked and Shift down, an ordinary click would add to the selection.
    // clearSelection is a recorder here, so both events are still in the list afterwards and their
    // marks can be read.
    SetCellSelected(note, true);
    SetCellSelected(FirstText(), textSelected);
    Input().modifiers = kModShift;
    CurrentTool() = kToolEraser;
    struct ShiftClick {
      static void InWindow() {
        PrepareScoreWindow(g_window, false);
        SelectStaff(0);
        const Ptr32 events = ItemEventList(kSequenceList, Seen().item);
        TextObjectClick(nullptr, 120, 100, host::HostPtr(events + Seen().offset));
      }
    };
    CallWindowHandler(record, ShiftClick::InWindow);
    Input().modifiers = 0;
    EXPECT_EQ(calls, (std::vector<std::string>{"clear"}));
    EXPECT_TRUE(IsCellSelected(FirstText()));
    EXPECT_FALSE(IsCellSelected(NextEvent(ListSpan(Events(seq)), FirstText()))) << "the note is left out";
  }
  // The services are put back before the pointer is cleared, since the recorders write through it.
  ResetScoreClicksForTesting();
  seen = nullptr;
}

// The size is changed in the event directly, so nothing but the explicit ReopenTextEdit() call can
// bring it into the field. The text comes from the field instead: the event still says "mi" when
// the reopened edit shows "mine".
TEST_F(TextObjectEditTest, AnEditReopensInTheTextsNewFontAndAFirstStateEditEnds) {
  Open(TextThenNote({.kind = 61, .text = "mi", .alignment = 1}));
  EditFirstText(120, 100);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  const int before = TEGetFontSpec(score::ScoreTextEditField()).size;
  const TextBounds small = score::ScoreTextEditBounds();
  Caret(2, 2);
  host::automation::TypeText("ne");
  host::automation::RunUntilIdle();
  // The text menus made the lyric larger.
  TextEventHeaderRef(FirstText()).SetSizeChange(12);
  struct Reopen {
    static void InWindow() { ReopenTextEdit(); }
  };
  CallWindowHandler(record, Reopen::InWindow);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  // Asked for again after reopening instead of using a handle from before, as the edit may have a
  // new field.
  const host::HWND field = score::ScoreTextEditField();
  EXPECT_GT(TEGetFontSpec(field).size, before);
  EXPECT_EQ(FieldText(), "mine") << "the typed text stays";
  EXPECT_GT(score::ScoreTextEditBounds().bottom - score::ScoreTextEditBounds().top, small.bottom - small.top);
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"mine"}));

  // A new text's edit whose blank is still selected is simply ended.
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, InsertTextInWindow);
  ASSERT_TRUE(Seen().opened);
  // Nothing has been typed over the blank, so there is no text worth carrying into a new edit, and
  // none may reach the song.
  CallWindowHandler(record, Reopen::InWindow);
  EXPECT_FALSE(score::ScoreTextEditOpen());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"mine"})) << "nothing was inserted";
}

// Setting the text from code leaves the box as it was; an Edit command fits it. Copy shows this
// best, since it changes no text and the box still grows to the longer text set before.
TEST_F(TextObjectEditTest, AnEditCommandFitsTheBoxToTheNewText) {
  Open(TextThenNote({.kind = 60, .text = "p"}));
  EditFirstText(120, 100);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  const TextBounds before = score::ScoreTextEditBounds();
  TESetText("poco a poco crescendo", score::ScoreTextEditField());
  EXPECT_EQ(score::ScoreTextEditBounds().right, before.right) << "setting the text alone fits nothing";
  TESelectAll(score::ScoreTextEditField());
  ASSERT_EQ(TextEditBoxCommand(2, 0), 0);  // Copy
  const TextBounds after = score::ScoreTextEditBounds();
  EXPECT_GT(after.right, before.right) << "after an Edit command the box fits its text";
  // Copy left the whole text selected, so this empties the field, and the box must come out
  // narrower than it was for the long text.
  ASSERT_EQ(TextEditBoxCommand(4, 0), 0);  // Clear the selection
  EXPECT_LT(score::ScoreTextEditBounds().right, after.right) << "and shrinks with it";
  EXPECT_EQ(after.left, before.left);
}

TEST_F(TextObjectEditTest, OpeningAnotherTextCommitsTheOpenEditAndFindsTheOtherTextAgain) {
  // Two texts at bar 1, the first in front of the second.
  std::vector<Cell> cells = TextThenNote({.kind = 60, .text = "A"});
  std::vector<Cell> second = TextEventCells({.kind = 60, .text = "B", .horizontal = 32},
                                            static_cast<uint32_t>(kBarOnePosition) >> 8);
  // B goes in behind A's cells and ahead of the note, so a longer A moves B along the list.
  cells.insert(cells.begin() + 5, second.begin(), second.end());
  Open(cells);
  ASSERT_EQ(Texts(), (std::vector<std::string>{"A", "B"}));
  EditFirstText();
  ASSERT_TRUE(score::ScoreTextEditOpen());
  // The first text grows by two cells while the second is opened.
  TESetText("A much longer first text", score::ScoreTextEditField());
  // B's offset is taken before A is written. Opening B commits A first, which adds cells in front
  // of B, so the offset given no longer points at B by the time its edit starts.
  Ptr32 list = Events(seq);
  CellSpan span = ListSpan(list);
  const Ptr32 b = NextEvent(span, FirstText());
  Seen().offset = b - list;
  CallWindowHandler(record, OpenEditInWindow);
  ASSERT_TRUE(Seen().opened);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A much longer first text", "B"})) << "the first edit was written";
  EXPECT_EQ(FieldText(), "B") << "the second text is the one being edited";
  ASSERT_NE(TextBeingEdited(), 0u);
  // The offset of 32 was given to B alone, so it proves that the edit holds B's event and not
  // merely a field showing \"B\".
  EXPECT_EQ(TextEventHeaderRef(TextBeingEdited()).HorizontalOffset(), 32);
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A much longer first text", "B"}));
}

// Differs from Tab and Return in that the field's text is thrown away: "lost" was in the field,
// and the sequence must still say "kept".
TEST_F(TextObjectEditTest, AnEditWhoseWindowClosesIsDroppedAndWritesNothing) {
  Open(TextThenNote({.kind = 61, .text = "kept"}));
  EditFirstText();
  ASSERT_TRUE(score::ScoreTextEditOpen());
  TESetText("lost", score::ScoreTextEditField());
  CloseWindows();
  host::automation::RunUntilIdle();
  EXPECT_FALSE(score::ScoreTextEditOpen());
  EXPECT_FALSE(IsScoreTextEntry());
  EXPECT_EQ(TextBeingEdited(), 0u) << "the text is drawn again";
  EXPECT_EQ(Texts(), (std::vector<std::string>{"kept"}));
}

// A left of 100 and a width of 80 put the right edge at 180. Within 4 pixels counts as near: 104
// is still the left edge and 105 is not, 176 is already the right edge and 175 is not. A press
// beyond the edge, as at 190, counts as well.
TEST(SignatureTextEdgeTest, APressNearAnEdgeStretchesTheEnding) {
  struct Case {
    int mouseX;
    uint32_t flags;
  } cases[] = {{100, kSignatureDragLeftEdge}, {104, kSignatureDragLeftEdge}, {105, 0},
               {175, 0},                       {176, kSignatureDragRightEdge}, {190, kSignatureDragRightEdge}};
  for (const Case& c : cases) EXPECT_EQ(SignatureTextEdgeFlags(100, 80, c.mouseX), c.flags) << c.mouseX;
}

// The repeat ending of the signature sequence (its label written), 0 when
// there is none.
Ptr32 RepeatEnding() {
  // Bit 7 is masked off before the kind is compared, because a selection is marked there; the
  // ending must be found whether it is selected or not.
  const Ptr32 list = ItemEventList(kSignatureList, 0);
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if ((CellStatus(c) & 0xF0) == 0x70 && (Data1OfWord(CellData(c)) & 0x7F) == kTextKindRepeatEnding) return c;
  return 0;
}
// Gives the label a width of 80 at x 120. The press itself is read from the pointer, which the
// test moves beforehand: 101 and 102 then count as the left edge, 199 as the right edge and 140 as
// neither.
void ClickRepeatEndingInWindow() {
  PrepareScoreWindow(g_window, false);
  Walk().w = 80;
  SignatureTextClick(nullptr, 120, 100, host::HostPtr(RepeatEnding()));
}

// Beyond the calls, each case checks the flags in force during the drag, since they decide whether
// the ending is moved or stretched. A double click edits in the middle of the label but not at its
// edge, and the pencil's click is handed on to the staff's background.
TEST_F(TextObjectEditTest, ARepeatEndingsLabelIsClickedSelectedDraggedAndEdited) {
  Open(TextThenNote({.kind = 60, .text = "x"}));
  // A repeat ending at bar 1 labelled "1.".
  ASSERT_NE(ItemEventList(kSignatureList, 0), 0u);
  Ptr32 written = 0;
  ASSERT_NO_FATAL_FAILURE(PutLabelledEnding(&written));

  static std::vector<std::string>* seen = nullptr;
  static bool held = false;
  static uint32_t flagsAtDrag = 0;
  std::vector<std::string> calls;
  seen = &calls;
  ScoreClickServices& s = ScoreClicks();
  s.clearSelection = [] { seen->push_back("clear"); };
  // The constraints are read while the drag service runs, because that is when a drag would ask
  // for them.
  s.dragHitObject = [](DataPtr) {
    flagsAtDrag = ScoreClicks().dragConstraints();
    seen->push_back("drag");
  };
  s.waitMouseUp = [] { seen->push_back("wait"); };
  s.clickHeld = [] { return held; };
  StaffClicks().background = [](EditorWindowPtr) { seen->push_back("background"); };
  struct Case {
    uint8_t tool;
    int clicks, mouseX;
    bool held;
    std::vector<std::string> calls;
    uint32_t flags;
    bool edits;
  } cases[] = {
      {kToolPointer, 1, 140, false, {}, 0, false},
      {kToolPointer, 1, 140, true, {"drag"}, 0, false},
      {kToolPointer, 1, 101, true, {"drag"}, kSignatureDragLeftEdge, false},
      {kToolPointer, 1, 199, true, {"drag"}, kSignatureDragRightEdge, false},
      {kToolPointer, 2, 140, false, {"wait"}, 0, true},
      {kToolPointer, 2, 102, false, {}, 0, false},  // a double click on an edge edits nothing
      {kToolEraser, 1, 140, false, {"clear"}, 0, false},
      {kToolText, 1, 140, false, {}, 0, true},
      {kToolPencil, 1, 140, false, {"background"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tool " << int{c.tool} << " clicks " << c.clicks << " at " << c.mouseX);
    calls.clear();
    // Overwritten for each case, so that flags left by the case before can't pass for those of a
    // drag that didn't happen.
    flagsAtDrag = 0xFFFF;
    held = c.held;
    CurrentTool() = c.tool;
    // Unmarked first, so that the mark checked below comes from this click. PutLabelledEnding and
    // the earlier cases use the same event.
    SetCellSelected(RepeatEnding(), false);
    Input().clickCount = static_cast<int16_t>(c.clicks);
    host::automation::MouseMove(host::automation::ClientToScreenPoint(record->window, host::POINT{c.mouseX, 105}));
    host::automation::RunUntilIdle();
    // Set a second time because the queue ran in between, and handling the pointer's move may have
    // touched the count.
    Input().clickCount = static_cast<int16_t>(c.clicks);
    CallWindowHandler(record, ClickRepeatEndingInWindow);
    EXPECT_EQ(calls, c.calls);
    if (c.held) {
      EXPECT_EQ(flagsAtDrag, c.flags);
    }
    EXPECT_EQ(score::ScoreTextEditOpen(), c.edits);
    if (c.tool != kToolPencil) {
      EXPECT_TRUE(IsCellSelected(RepeatEnding())) << "the label is selected";
    }
    if (c.edits) {
      EXPECT_EQ(FieldText(), "1.");
      TESetText("1.-2.", score::ScoreTextEditField());
      host::automation::KeyPress(host::VK_TAB);
      host::automation::RunUntilIdle();
      char text[128];
      ASSERT_NE(RepeatEnding(), 0u);
      EXPECT_EQ(UnpackEventText(ListSpan(RepeatEnding()), RepeatEnding(), text), 5);
      EXPECT_STREQ(text, "1.-2.");
      // The label is put back to \"1.\" because the later text tool case opens the same ending and
      // expects that text.
      ASSERT_NE(SetEventText(Window(), kSignatureList, 0, RepeatEnding(), "1.", false), 0u);
    }
    CloseTextEditBox();
    host::automation::RunUntilIdle();
  }
  Input().clickCount = 0;
  ResetScoreClicksForTesting();
  ResetStaffClicksForTesting();
  seen = nullptr;
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The offset is added to the position and the result kept in range, while bit 31 and the low byte
// come through unchanged. 0x00960070 plus 0x3C0000 gives 0x00D20070; 0x00100070 minus 0x3C0000
// would fall below 0 and gives 0x00000070; a sum too large stops at 0x7EF10070.
TEST(ShownSequenceWordTest, ThePositionMovesByTheStaffsOffsetWithinTheEventRange) {
  struct Case {
    uint32_t word;
    int32_t offset;
    uint32_t want;
  } cases[] = {
      {0x00960070u, 0, 0x00960070u},
      {0x00960070u, 0x3C0000, 0x00D20070u},        // a sequence starting a bar later
      {0x00D20071u, -0x3C0000, 0x00960071u},       // the voice nibble stays
      {0x00100070u, -0x3C0000, 0x00000070u},       // never before 0
      {0x7E000070u, 0x7F000000, 0x7EF10070u},      // never past the last position
      {0x80960070u, 0x100, 0x80960170u},           // bit 31 stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownSequenceWord(c.word, c.offset), c.want) << std::hex << c.word << " " << c.offset;
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The argument 1 stands for bold, as the checks on the face and its mask show. The command works
// on the selected texts, so the test marks one first.
void FaceBoldInWindow() {
  PrepareScoreWindow(g_window, false);
  SetScoreTextFace(1);
}

// Edits of texts made through the score's undo step: undoing gives the
// sequence's bytes back exactly.
class TextUndoTest : public TextObjectEditTest {
 protected:
  // Undo state and preferences are global. A step left by an earlier test would otherwise be what
  // GetUndoName() or DoUndo() finds.
  void SetUp() override {
    TextObjectEditTest::SetUp();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
  }
  // Undo state goes before the base's teardown, so no step is kept beyond the song it was made in.
  // The preference is set back to false for the tests that follow.
  void TearDown() override {
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    TextObjectEditTest::TearDown();
  }
  // The sequence's cells up to and with its end marker.
  std::vector<uint8_t> Bytes() {
    // The list is looked up at each call, since an edit or an undo may move it. The marker's own
    // cell is included, so two results differ in size as soon as the number of cells does.
    const Ptr32 list = Events(seq);
    const Ptr32 end = ListEndMarker(ListSpan(list));
    EXPECT_NE(end, 0u);
    std::vector<uint8_t> out(end + kEventCellSize - list);
    std::memcpy(out.data(), host::HostPtr(list), out.size());
    return out;
  }
};

// The caret at 6 is the end of "cresc.", so the typing is appended. The second case types nothing,
// and its Tab still leaves a named step whose undo must change no byte. Each pass undoes its edit,
// so the next starts from the same text.
TEST_F(TextUndoTest, AnEditedTextUndoesToTheExactBytes) {
  Open(TextThenNote({.kind = 60, .text = "cresc.", .sizeChange = 2}));
  const std::vector<uint8_t> before = Bytes();
  struct Case {
    const char* typed;
    std::vector<std::string> after;
  } cases[] = {
      {"poco a poco crescendo molto", {"cresc.poco a poco crescendo molto"}},  // grows by cells
      {"", {"cresc."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditFirstText();
    ASSERT_TRUE(Seen().opened);
    Caret(6, 6);
    host::automation::TypeText(c.typed);
    host::automation::KeyPress(host::VK_TAB);
    host::automation::RunUntilIdle();
    EXPECT_EQ(Texts(), c.after);
    EXPECT_STREQ(GetUndoName(), kTextEditUndoName);
    DoUndo();
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"cresc."}));
  }
  // An emptied text is deleted, and the undo brings it back.
  EditFirstText();
  ASSERT_TRUE(Seen().opened);
  // Selects the six characters of "cresc." so that one Backspace empties the field.
  TESetSelect(0, 6, score::ScoreTextEditField());
  host::automation::KeyPress(host::VK_BACK);
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_TRUE(Texts().empty());
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

// The empty edit is made between the insertion and the undo. If it had recorded a step of its own,
// DoUndo() would take that one back and leave \"Hal\" in the sequence.
TEST_F(TextUndoTest, ANewLyricUndoesToTheExactBytesAndAnEmptyOneKeepsThePreviousStep) {
  Open(TextThenNote({.kind = 60, .text = "Title"}));
  const std::vector<uint8_t> before = Bytes();
  SetGatheredTextParametersForTesting(GatheredTextParams{true, 0});
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, InsertTextInWindow);
  ASSERT_TRUE(Seen().opened);
  host::automation::TypeText("Hal");
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_STREQ(GetUndoName(), kInsertLyricUndoName);
  const std::vector<uint8_t> withLyric = Bytes();
  // An empty new text neither inserts nor names a step.
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, InsertTextInWindow);
  ASSERT_TRUE(Seen().opened);
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Bytes(), withLyric);
  EXPECT_STREQ(GetUndoName(), kInsertLyricUndoName);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Title"}));
}

TEST_F(TextUndoTest, AFaceChangeUndoesToTheExactBytes) {
  Open(TextThenNote({.kind = 60, .text = "dolce"}));
  SetCellSelected(FirstText(), true);
  // Taken after the text was selected: the mark is part of the event's bytes and would otherwise
  // show up as a difference after the undo.
  const std::vector<uint8_t> before = Bytes();
  CallWindowHandler(record, FaceBoldInWindow);
  EXPECT_STREQ(GetUndoName(), "Text Face");
  const TextEventHeaderRef text(FirstText());
  // Both are needed: the mask says that the text decides on bold itself, and the face says that it
  // is on.
  EXPECT_EQ(text.FaceMask() & kTextFaceBold, kTextFaceBold);
  EXPECT_EQ(text.Face() & kTextFaceBold, kTextFaceBold);
  EXPECT_NE(Bytes(), before);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

void MenuBoldInWindow() {
  PrepareScoreWindow(g_window, false);
  SetScoreTextFace(1);
}
// Asks for a size larger than the edit's font at this scale, so the test can tell from the field
// that the edit followed.
void MenuSizeInWindow() {
  PrepareScoreWindow(g_window, false);
  SetScoreTextSize(24);
}

// Here the menu commands themselves must reopen the edit, through the hooks installed first; the
// test does not call ReopenTextEdit(). The text is selected because the commands act on the
// selection, and the typed \" e\" must survive both changes though it is not yet in the event.
TEST_F(TextObjectEditTest, TheOpenEditFollowsTheTextMenusSizeAndFace) {
  InstallTextMenuEditHooks();
  Open(TextThenNote({.kind = 60, .text = "dolce"}));
  SetCellSelected(FirstText(), true);
  EditFirstText(120, 100);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  Caret(5, 5);
  host::automation::TypeText(" e");
  host::automation::RunUntilIdle();
  const TEFontSpec plain = TEGetFontSpec(score::ScoreTextEditField());
  EXPECT_EQ(plain.style & kFaceBold, 0);
  const TextBounds before = score::ScoreTextEditBounds();
  // Bold from the face menu: the edit reopens bold at the same origin with
  // the typed text.
  CallWindowHandler(record, MenuBoldInWindow);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  const TEFontSpec bold = TEGetFontSpec(score::ScoreTextEditField());
  EXPECT_EQ(bold.style & kFaceBold, kFaceBold);
  EXPECT_EQ(bold.size, plain.size);
  EXPECT_EQ(FieldText(), "dolce e");
  EXPECT_EQ(score::ScoreTextEditBounds().left, before.left);
  EXPECT_EQ(score::ScoreTextEditBounds().top, before.top);
  EXPECT_EQ(score::ScoreTextEditFont().face & kFaceBold, kFaceBold);
  // A larger plain-text size: the text's style grows and the edit with it.
  CallWindowHandler(record, MenuSizeInWindow);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  const TEFontSpec large = TEGetFontSpec(score::ScoreTextEditField());
  EXPECT_GT(large.size, plain.size);
  EXPECT_EQ(large.style & kFaceBold, kFaceBold) << "the face stays";
  EXPECT_EQ(FieldText(), "dolce e");
  EXPECT_GT(score::ScoreTextEditBounds().bottom - score::ScoreTextEditBounds().top, before.bottom - before.top);
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"dolce e"}));
  // No edit open: the menus change nothing of one.
  CallWindowHandler(record, MenuBoldInWindow);
  EXPECT_FALSE(score::ScoreTextEditOpen());
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// Takes the longer way to a new text, through the staff's click and its choice by tool, where
// InsertTextInWindow calls the insertion directly. The coordinates are the pointer's, so
// PointerOnStaff() has to come first.
void TextToolStaffClickInWindow() {
  PrepareScoreWindow(g_window, false);
  CurrentTool() = kToolText;
  ClickStaff(nullptr, Input().mouseX, Input().mouseY, host::HostPtr(g_window));
}

TEST_F(TextObjectEditTest, TheTextToolOnAStaffStartsANewText) {
  // Makes sure the staff's click runs its standard services and not recorders left by another
  // test. False in the gathered parameters asks for a text instead of a lyric.
  ResetStaffClicksForTesting();
  Open(TextThenNote({.kind = 60, .text = "Title"}));
  SetGatheredTextParametersForTesting(GatheredTextParams{false, 0});
  ASSERT_TRUE(PointerOnStaff());
  CallWindowHandler(record, TextToolStaffClickInWindow);
  ASSERT_TRUE(score::ScoreTextEditOpen()) << "the new text's edit opened at the pointer";
  host::automation::TypeText("Coda");
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  std::vector<std::string> texts = Texts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Coda", "Title"}));
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The signature list is kept apart from the shown sequence, so Bytes() of the base would not
// notice a change in it.
class SignatureTextUndoTest : public TextUndoTest {
 protected:
  std::vector<uint8_t> SignatureBytes() {
    const Ptr32 list = ItemEventList(kSignatureList, 0);
    const Ptr32 end = ListEndMarker(ListSpan(list));
    EXPECT_NE(end, 0u);
    std::vector<uint8_t> out(end + kEventCellSize - list);
    std::memcpy(out.data(), host::HostPtr(list), out.size());
    return out;
  }
};

TEST_F(SignatureTextUndoTest, ARepeatEndingsLabelEditUndoesToTheExactBytes) {
  Open(TextThenNote({.kind = 60, .text = "x"}));
  Ptr32 written = 0;
  ASSERT_NO_FATAL_FAILURE(PutLabelledEnding(&written));
  const std::vector<uint8_t> before = SignatureBytes();
  Seen().list = kSignatureList;
  Seen().item = 0;
  // The ending begins three cells before the marker: the two cells PutLabelledEnding wrote and one
  // more that holds \"1.\".
  Seen().offset = ListEndMarker(ListSpan(ItemEventList(kSignatureList, 0))) - 3 * kEventCellSize -
                  ItemEventList(kSignatureList, 0);
  Seen().x = 120;
  Seen().y = 100;
  CallWindowHandler(record, OpenEditInWindow);
  ASSERT_TRUE(Seen().opened);
  ASSERT_EQ(FieldText(), "1.");
  TESetText("1.-2.-3.-4.", score::ScoreTextEditField());
  host::automation::KeyPress(host::VK_TAB);
  host::automation::RunUntilIdle();
  EXPECT_NE(SignatureBytes(), before);
  EXPECT_STREQ(GetUndoName(), kTextEditUndoName);
  DoUndo();
  EXPECT_EQ(SignatureBytes(), before);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// A global text (the song's global text list) edited in place: the undo
// gives the list back byte for byte.
class GlobalTextUndoTest : public TextUndoTest {
 protected:
  // The list's header and events up to and with its end marker.
  std::vector<uint8_t> GlobalBytes() {
    // Starts at the item and not at its first event, so that the undo must bring back the list's
    // header too.
    const Ptr32 item = GetItem(kGlobalObjectList, kGlobalTextItem);
    const Ptr32 end = ListEndMarker(ListSpan(ItemEventList(kGlobalObjectList, kGlobalTextItem)));
    EXPECT_NE(end, 0u);
    return std::vector<uint8_t>(host::HostPtr(item), host::HostPtr(end + kEventCellSize));
  }
  // The global texts: a footer and a title.
  void PutGlobals() {
    std::vector<Cell> all = TextEventCells({.kind = 60, .text = "Footer"});
    // The footer's cell count is the index of the title's first cell; times the cell size it is
    // the title's byte offset, which EditGlobal() expects.
    const size_t second = all.size();
    for (const Cell& c : TextEventCells({.kind = 60, .text = "Title"})) all.push_back(c);
    ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(all));
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextItem);
    // Works out to 0xC4. Byte 15 is the top byte of the third cell's word, so the 0x80 keeps the
    // bit that marks the cell as a continuation; without it the text's header would be broken.
    host::Store8(list, 15, 0x80 | 4 << 4 | 4);
    host::Store8(list, 20, 5);
    secondOffset_ = static_cast<uint32_t>(second * kEventCellSize);
  }
  std::vector<std::string> GlobalTexts() {
    std::vector<std::string> out;
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextItem);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      char text[kMaxTextCodes + 1];
      if (GetTextObjectString(span, c, text, sizeof text) >= 0) out.push_back(text);
    }
    return out;
  }
  void EditGlobal(uint32_t offset) {
    Seen().list = kGlobalObjectList;
    Seen().item = kGlobalTextItem;
    Seen().offset = offset;
    Seen().x = 120;
    Seen().y = 100;
    CallWindowHandler(record, OpenEditInWindow);
  }
  // Valid after PutGlobals() and as long as the footer keeps its number of cells.
  uint32_t secondOffset_ = 0;
};

TEST_F(GlobalTextUndoTest, AnEditedGlobalTextUndoesToTheExactBytes) {
  Open(TextThenNote({.kind = 60, .text = "dolce"}));
  PutGlobals();
  const std::vector<uint8_t> before = GlobalBytes();
  const std::vector<uint8_t> staffBefore = Bytes();
  // Built after PutGlobals(), since the title's offset is copied into the table here. The undo at
  // the end of each pass restores the footer's length, and with it the offset for the next pass.
  struct Case {
    const char* what;
    uint32_t offset;
    const char* text;  // written into the field before Tab
    std::vector<std::string> after;
  } cases[] = {
      {"the footer grows by cells", 0, "Footer - page and more text", {"Footer - page and more text", "Title"}},
      {"the title emptied is deleted", secondOffset_, "", {"Footer"}},
      {"the footer shortened", 0, "F", {"F", "Title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGlobal(c.offset);
    ASSERT_TRUE(Seen().opened);
    TESetText(c.text, score::ScoreTextEditField());
    host::automation::KeyPress(host::VK_TAB);
    host::automation::RunUntilIdle();
    EXPECT_FALSE(score::ScoreTextEditOpen());
    EXPECT_EQ(GlobalTexts(), c.after);
    EXPECT_STREQ(GetUndoName(), kTextEditUndoName);
    // The step must be of the global texts' own type; one that saved the shown sequence would have
    // nothing to put back here.
    EXPECT_EQ(UndoStepType(), kUndoGlobalTexts);
    DoUndo();
    EXPECT_EQ(GlobalBytes(), before);
    EXPECT_EQ(Bytes(), staffBefore) << "the shown sequence stays as it was";
    EXPECT_EQ(GlobalTexts(), (std::vector<std::string>{"Footer", "Title"}));
  }
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The global texts have to be the current staff before the click, because the event passed to it
// lies in their list and not in the sequence's.
void EraseGlobalInWindow() {
  PrepareScoreWindow(g_window, false);
  ASSERT_EQ(SelectStaff(kSelectGlobalTexts), 1);
  CurrentTool() = kToolEraser;
  const Ptr32 events = ItemEventList(kGlobalObjectList, kGlobalTextItem);
  TextObjectClick(nullptr, 120, 100, host::HostPtr(events + Seen().offset));
}

// The eraser on a global text clears that text alone, and the undo brings
// the list back.
TEST_F(GlobalTextUndoTest, TheEraserClearsTheGlobalTextAloneAndTheUndoBringsItBack) {
  Open(TextThenNote({.kind = 60, .text = "dolce"}));
  PutGlobals();
  const std::vector<uint8_t> before = GlobalBytes();
  // Selected beforehand: the staff's text and the footer; Shift is held.
  SetCellSelected(FirstText(), true);
  SetCellSelected(ItemEventList(kGlobalObjectList, kGlobalTextItem), true);
  Seen().offset = secondOffset_;  // the title
  // Shift and the two earlier selections would widen an ordinary clear to the footer and the
  // staff's text. The title alone may go.
  Input().modifiers = kModShift;
  CallWindowHandler(record, EraseGlobalInWindow);
  Input().modifiers = 0;
  CurrentTool() = 0;
  EXPECT_EQ(GlobalTexts(), (std::vector<std::string>{"Footer"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"dolce"})) << "the staff's text stays";
  EXPECT_STREQ(GetUndoName(), "Clear");
  DoUndo();
  // The bytes as they were, but for the marks: the eraser's selection was
  // made before the undo step.
  std::vector<uint8_t> now = GlobalBytes();
  // Fatal, because the loop below reads both vectors with one index.
  ASSERT_EQ(now.size(), before.size());
  EXPECT_EQ(GlobalTexts(), (std::vector<std::string>{"Footer", "Title"}));
  // The bytes in front of the first event. Cells are counted from there, so the marks lie at
  // header + 5, header + 5 + kEventCellSize and so on; bit 7 is left out of the comparison in
  // those bytes and the rest must match exactly.
  const uint32_t header = ItemEventList(kGlobalObjectList, kGlobalTextItem) - GetItem(kGlobalObjectList, kGlobalTextItem);
  for (size_t i = 0; i < now.size(); ++i) {
    const bool markByte = i >= header && (i - header) % kEventCellSize == 5;
    if (markByte) {
      EXPECT_EQ(now[i] & 0x7F, before[i] & 0x7F) << "byte " << i;
    } else {
      EXPECT_EQ(now[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{"dolce"}));
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// Uses the real clear service, so the ending is removed from the list. The event comes from the
// offset PutEnding() left in Seen().
void EraseEndingInWindow() {
  PrepareScoreWindow(g_window, false);
  CurrentTool() = kToolEraser;
  const Ptr32 events = ItemEventList(kSignatureList, 0);
  SignatureTextClick(nullptr, 120, 100, host::HostPtr(events + Seen().offset));
}

// The eraser on a repeat ending's label clears the ending; the undo puts
// the signature sequence back, and with it the global texts that were
// selected too.
class SignatureClearUndoTest : public SignatureTextUndoTest {
 protected:
  // A repeat ending labelled "1." at bar 1, selected.
  void PutEnding() {
    Ptr32 written = 0;
    ASSERT_NO_FATAL_FAILURE(PutLabelledEnding(&written));
    // Marked here, before a test takes its bytes, so the mark is in the saved state and in the one
    // compared after the undo.
    SetCellSelected(written, true);
    Seen().offset = written - ItemEventList(kSignatureList, 0);
  }
  bool HasEnding() {
    const Ptr32 list = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if ((CellStatus(c) & 0xF0) == 0x70 && Data1OfWord(CellData(c)) == 76) return true;
    return false;
  }
  // Begins at the first event and leaves the item's header out, unlike the function of the same
  // name in the global text fixture.
  std::vector<uint8_t> GlobalBytes() {
    const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextItem);
    const Ptr32 end = ListEndMarker(ListSpan(list));
    EXPECT_NE(end, 0u);
    return std::vector<uint8_t>(host::HostPtr(list), host::HostPtr(end + kEventCellSize));
  }
};

// Clearing an ending alone needs one saved part, so the step's type is that of the signatures
// itself.
TEST_F(SignatureClearUndoTest, AnErasedRepeatEndingComesBackWithTheUndo) {
  Open(TextThenNote({.kind = 60, .text = "x"}));
  PutEnding();
  const std::vector<uint8_t> before = SignatureBytes();
  ASSERT_TRUE(HasEnding());
  CallWindowHandler(record, EraseEndingInWindow);
  CurrentTool() = 0;
  EXPECT_FALSE(HasEnding());
  EXPECT_STREQ(GetUndoName(), "Clear");
  EXPECT_EQ(UndoStepType(), kUndoTempoSignatures);
  DoUndo();
  EXPECT_EQ(SignatureBytes(), before);
}

// One clear reaches into two lists. The step names the global texts as its type and the signatures
// as its second part, and a single DoUndo() must bring back both.
TEST_F(SignatureClearUndoTest, AClearOfAnEndingAndAGlobalTextUndoesBoth) {
  Open(TextThenNote({.kind = 60, .text = "x"}));
  PutEnding();
  ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(TextEventCells({.kind = 60, .text = "Footer"})));
  const Ptr32 list = ItemEventList(kGlobalObjectList, kGlobalTextItem);
  SetCellSelected(list, true);
  const std::vector<uint8_t> signaturesBefore = SignatureBytes();
  const std::vector<uint8_t> globalsBefore = GlobalBytes();
  struct Clear {
    static void InWindow() {
      PrepareScoreWindow(g_window, false);
      ScoreClear();
    }
  };
  CallWindowHandler(record, Clear::InWindow);
  EXPECT_FALSE(HasEnding());
  EXPECT_NE(GlobalBytes(), globalsBefore) << "the footer went";
  EXPECT_EQ(UndoStepType(), kUndoGlobalTexts);
  EXPECT_EQ(UndoStepB(), kUndoTempoSignatures);
  DoUndo();
  EXPECT_EQ(SignatureBytes(), signaturesBefore);
  EXPECT_EQ(GlobalBytes(), globalsBefore);
}

}  // namespace
}  // namespace orvandel::testing
