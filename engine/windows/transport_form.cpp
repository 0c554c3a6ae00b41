/*
 * Lays the transport fields out as a fixed panel of rows and groups, draws it, and runs it as a
 * window. LayoutTransportWindow fills the one shared form state with boxes, and the box queries
 * run it on first use. From these boxes FormTransportLayout makes the layout for a given song
 * state, which drawing and clicks both use. InstallFormTransportWindow puts the slot functions
 * into a window record. On an update, the dispatched notices are translated into the fields they
 * touch, and those alone are invalidated unless the song or the layout has changed.
 */
#include "engine/windows/transport_form.h"

#include <algorithm>

#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_value_items.h"
#include "engine/windows/transport_window.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "host/user/paint.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/song_pointers.h"
#include "platform/widget_rendering.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

using F = TransportField;

// Pixels between two records of a group, between two groups, and around
// the grid inside the panel.
constexpr int kInnerGap = 2;
// The separators between the columns stand in the middle of this gap.
constexpr int kGroupGap = 4;
constexpr int kMargin = 3;
// The activity display: two lines of ten small characters.
constexpr int kActivityFont = 100;
constexpr int kActivityLineHeight = 8;
constexpr int kActivityChars = 10;
constexpr int kGroupCount = 8;
// Grid objects that are no field: the "/" of the signature.
constexpr F kSlash = F::kCount;

// One record of the grid: the field, its row and its group.  Groups 0-2
// are the aligned columns of rows 0, 1 and 3.
struct FormRecord {
  F field;
  int row;
  int group;
};
// The order matters: rows ascend, and within a row the groups ascend from left to right, as the
// layout relies on both. The slider is last because it takes the rest of its row. The recording
// click button and the two punch positions are absent, since they get their places from the click
// cell and the punch group.
constexpr FormRecord kFormRecords[] = {
    {F::kRecord, 0, 0},         {F::kPause, 0, 0},         {F::kPlay, 0, 0},          {F::kStop, 0, 0},
    {F::kSmpteTime, 0, 1},      {F::kTempo, 0, 2},

    {F::kCycle, 1, 0},          {F::kPunch, 1, 0},         {F::kRewind, 1, 0},        {F::kForward, 1, 0},
    {F::kBarPosition, 1, 1},    {F::kNumerator, 1, 2},     {kSlash, 1, 2},            {F::kDenominator, 1, 2},
    {F::kDivision, 1, 2},

    {F::kLeftLocator, 2, 3},    {F::kRightLocator, 2, 4},

    {F::kToStartLeft, 3, 0},    {F::kLeftLocatorButton, 3, 0}, {F::kToStartRight, 3, 0},
    {F::kRightLocatorButton, 3, 0}, {F::kClickPlay, 3, 1},  {F::kRecordRestart, 3, 1}, {F::kSync, 3, 1},
    {F::kSolo, 3, 1},           {F::kSongEnd, 3, 2},

    {F::kActivity, 4, 5},       {F::kFreeEvents, 4, 6},    {F::kPositionSlider, 4, 7},
};
constexpr int kFormRecordCount = static_cast<int>(sizeof kFormRecords / sizeof kFormRecords[0]);
static_assert(kFormRecordCount <= kGridLimit);

// The box arrays are indexed by field, and a box that is not shown stands for a field without a
// place.
struct FormState {
  std::array<TransportBox, kTransportFieldCount> boxes{};
  // The punch-locator group's boxes and the cells it takes.
  std::array<TransportBox, kTransportFieldCount> punchBoxes{};
  TransportBox punchArea;
  TransportBox slash;
  TransportBox panel{0, 0, kFormTransportWidth, kFormTransportHeight, true};
  std::array<TransportBox, 8> separators{};
  int separatorCount = 0;
  // Set by every layout run, even a failed one; the box queries test it and lay out on first use.
  bool laidOut = false;
  // The window.
  WindowRecord* record = nullptr;
  // The song, state and boxes of the window's last drawing, against which FormTransportUpdate
  // decides what has to be redrawn.
  SongPtr drawnSong = 0;
  TransportLayoutState drawnState;
  TransportLayout drawn;
};
FormState form;

TransportBox Box(int x, int y, int w, int h) { return TransportBox{x, y, w, h, true}; }

bool InPunchGroup(F field) {
  for (F f : kFormPunchGroup)
    if (f == field) return true;
  return false;
}

// What the grid layout measures for a record: its width as characters and
// extra pixels (the gap to the next record of its group included) and its
// height as a font size and extra pixels.
GridObject MeasureOf(const FormRecord& r, const TransportMetrics& m) {
  GridObject o;
  o.fontSize = kFormTransportFont;
  // Has to be sorted out first: the marker equals kCount, for which PlacementOf would answer the
  // song end's record.
  if (r.field == kSlash) {
    o.chars = 1;
    o.extraWidth = kInnerGap;
    o.extraHeight = 2;
    return o;
  }
  const TransportPlacement& p = PlacementOf(r.field);
  const int button = m.lineHeight + 1;
  switch (p.widget) {
    case TransportWidget::kGlyphButton:
    case TransportWidget::kPlainButton:
      // The gap is part of the measured width so that the grid spaces the records.
      // LayoutTransportWindow takes it off again before it makes the box.
      o.extraWidth = static_cast<int16_t>(button + kInnerGap);
      o.extraHeight = 1;
      break;
    case TransportWidget::kSoloFace:
      o.chars = static_cast<int16_t>(p.widthChars);
      o.extraWidth = 4 + kInnerGap;
      o.extraHeight = 1;
      break;
    case TransportWidget::kActivity: {
      o.fontSize = kActivityFont;
      o.chars = kActivityChars;
      o.extraWidth = 9 + kInnerGap;
      const int lh = TransportMetricsOf(kActivityFont).labelHeight;
      // Two lines of 8 pixels and 3 more make 19. The font's label height is taken off, so a
      // height of 10 leaves 9 extra, and a font taller than 19 adds nothing.
      o.extraHeight = static_cast<int16_t>(std::max(0, 2 * kActivityLineHeight + 3 - lh));
      break;
    }
    case TransportWidget::kSlider:
      // Its width is the rest of its row, set once the others are placed.
      o.fontSize = kFormTransportPunchFont;
      break;
    default:
      o.chars = static_cast<int16_t>(p.widthChars);
      o.extraWidth = 4 + kInnerGap;
      o.extraHeight = 2;
      break;
  }
  return o;
}

// The punch-locator group inside the cells the two locators take: two rows,
// each a "to start" button, a locator, its locator button and a punch
// position, in the small font.  Records that do not fit are left out.
void LayoutPunchGroup(int rowTop, int rowHeight) {
  // Cleared first, so that an early return leaves no boxes from an earlier layout.
  for (TransportBox& b : form.punchBoxes) b = TransportBox{};
  form.punchArea = TransportBox{};
  const TransportBox& left = form.boxes[static_cast<size_t>(F::kLeftLocator)];
  const TransportBox& right = form.boxes[static_cast<size_t>(F::kRightLocator)];
  if (!left.shown || !right.shown) return;
  // The group spans both locators from the outer left to the outer right edge, the gap between
  // them included.
  const int x0 = std::min(left.x, right.x), x1 = std::max(left.x + left.w, right.x + right.w);
  const int y0 = rowTop, y1 = rowTop + rowHeight;
  form.punchArea = Box(x0, y0, x1 - x0, y1 - y0);
  const TransportMetrics m = TransportMetricsOf(kFormTransportPunchFont);
  const int fieldH = m.lineHeight + 2;
  const int button = m.lineHeight;
  // Wide enough for the 14 characters of a position text and 2 pixels on either side.
  const int fieldW = 14 * m.charWidth + 4;
  // Centres the two rows and the 2 pixels between them: a height of 30 with fields of 12 starts 2
  // pixels down. Rows too tall for the space start at the top.
  const int rowsTop = y0 + std::max(0, (y1 - y0 - 2 * fieldH - 2) / 2);
  for (int row = 0; row < 2; ++row) {
    const int y = rowsTop + row * (fieldH + 2);
    // A row that would pass the lower edge is dropped whole.
    if (y + fieldH > y1) break;
    int x = x0 + 2;
    for (int i = 0; i < 4; ++i) {
      // The list holds four fields per row, so the third of the second row is at index 6.
      const F f = kFormPunchGroup[static_cast<size_t>(row * 4 + i)];
      const bool isButton = PlacementOf(f).widthChars == 0;
      const int w = isButton ? button : fieldW, h = isButton ? button : fieldH;
      // Ends this row at the first record that does not fit; the other row is still tried.
      if (x + w > x1 - 2) break;
      // A button is 2 pixels lower than a field, so it is moved down by 1 to sit in the middle of
      // the row.
      form.punchBoxes[static_cast<size_t>(f)] = Box(x, y + (fieldH - h) / 2, w, h);
      x += w + 2;
    }
  }
}

// Ignores empty lines, and any line for which the array has no room left.
void AddSeparator(int x, int y, int w, int h) {
  if (form.separatorCount < static_cast<int>(form.separators.size()) && w > 0 && h > 0)
    form.separators[static_cast<size_t>(form.separatorCount++)] = Box(x, y, w, h);
}

// Boxes that merely touch do not meet: one from 0 to 10 and one starting at 10 leave each other
// alone. A hidden box meets nothing.
bool Meets(const TransportBox& a, const TransportBox& b) {
  return a.shown && b.shown && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The font set for drawing and the metrics passed on must be of the same size, so both come from
// one choice. Fields of the punch group use the small font while that group is shown.
void DrawFormField(const TransportLayout& l, F field, SongPtr song, bool cycleAndPunch) {
  const bool small = cycleAndPunch && InPunchGroup(field);
  const int font = small ? kFormTransportPunchFont : kFormTransportFont;
  SetFontSize(font);
  DrawTransportField(l, field, song, TransportMetricsOf(font), 0);
}

}  // namespace

void LayoutTransportWindow() {
  const TransportMetrics m = TransportMetricsOf(kFormTransportFont);
  // The form engine's grid measures every record and runs each row's x.
  GridObject objects[kFormRecordCount];
  for (int i = 0; i < kFormRecordCount; ++i) {
    objects[i] = MeasureOf(kFormRecords[i], m);
    // The grid starts a new line wherever the row differs from that of the record before.
    objects[i].newLine = i > 0 && kFormRecords[i].row != kFormRecords[i - 1].row;
  }
  for (TransportBox& b : form.boxes) b = TransportBox{};
  form.separatorCount = 0;
  form.slash = TransportBox{};
  // If the grid fails, the fields stay hidden, and the layout still counts as done so that the box
  // queries do not repeat it on every call.
  if (LayoutObjectGrid(kFormRecordCount, objects, 0, 0) < 0) {
    form.laidOut = true;
    return;
  }

  // The group widths are then fixed from the measured records: a group
  // column is as wide as its widest row, and each group starts after the
  // one before it in every row it shares.
  int start[kFormTransportRows][kGroupCount], end[kFormTransportRows][kGroupCount];
  // A start of -1 marks a row in which the group does not occur.
  for (int r = 0; r < kFormTransportRows; ++r)
    for (int g = 0; g < kGroupCount; ++g) start[r][g] = -1, end[r][g] = -1;
  int rowHeight = kFormTransportHeight / kFormTransportRows;
  for (int i = 0; i < kFormRecordCount; ++i) {
    const FormRecord& rec = kFormRecords[i];
    const GridObject& o = objects[i];
    // Takes off the gap MeasureOf added, except for the slash, which keeps it. The slider has no
    // measured width yet, hence the lower limit of 0.
    const int w = std::max(0, o.w - (rec.field == kSlash ? 0 : kInnerGap));
    // The first record of a group in a row is its leftmost, as the grid places them in table
    // order.
    if (start[rec.row][rec.group] < 0) start[rec.row][rec.group] = o.x;
    end[rec.row][rec.group] = std::max(end[rec.row][rec.group], o.x + w);
    // Rows share one height: an equal part of the panel, or the tallest record and 4 pixels if
    // that is more.
    rowHeight = std::max(rowHeight, o.h + 4);
  }
  int groupW[kGroupCount] = {}, groupX[kGroupCount] = {};
  for (int g = 0; g < kGroupCount; ++g) {
    groupX[g] = kMargin;
    for (int r = 0; r < kFormTransportRows; ++r) {
      if (start[r][g] < 0) continue;
      groupW[g] = std::max(groupW[g], end[r][g] - start[r][g]);
      // Looks for the nearest earlier group in the same row, whose place and width are final
      // because groups are handled in ascending order. A group at 3 with a width of 80 puts the
      // next one at 87 or further right.
      for (int before = g - 1; before >= 0; --before) {
        if (start[r][before] < 0) continue;
        groupX[g] = std::max(groupX[g], groupX[before] + groupW[before] + kGroupGap);
        break;
      }
    }
  }
  // The panel keeps its standard width unless a group reaches beyond it.
  int right = kFormTransportWidth - kMargin;
  for (int g = 0; g < kGroupCount; ++g)
    if (groupW[g] > 0) right = std::max(right, groupX[g] + groupW[g]);

  for (int i = 0; i < kFormRecordCount; ++i) {
    const FormRecord& rec = kFormRecords[i];
    const GridObject& o = objects[i];
    int w = std::max(0, o.w - (rec.field == kSlash ? 0 : kInnerGap));
    // Keeps the record's distance from the start of its group: measured at 90 in a group starting
    // at 84, it stands 6 pixels into the column's final place.
    const int x = groupX[rec.group] + o.x - start[rec.row][rec.group];
    // With a right edge of 400, a slider at 250 becomes 150 wide.
    if (rec.field == F::kPositionSlider) w = std::max(0, right - x);
    const int y = rec.row * rowHeight + (rowHeight - o.h) / 2;
    // The slash needs a place of its own, since its marker value is one past the end of the box
    // array.
    if (rec.field == kSlash)
      form.slash = Box(x, y, w, o.h);
    else if (w > 0)
      form.boxes[static_cast<size_t>(rec.field)] = Box(x, y, w, o.h);
  }
  form.panel = Box(0, 0, right + kMargin, std::max(kFormTransportHeight, kFormTransportRows * rowHeight));

  // The separators: between the group columns in the rows that share
  // them, and between the rows.
  for (int g = 1; g <= 2; ++g) {
    const int x = groupX[g] - kGroupGap / 2;
    // Spans rows 0 and 1. Row 2 is skipped because its locator groups do not follow these columns,
    // and row 3 gets a piece of its own.
    AddSeparator(x, 2, 1, 2 * rowHeight - 2);
    AddSeparator(x, 3 * rowHeight, 1, rowHeight);
  }
  for (int r = 2; r < kFormTransportRows; ++r) AddSeparator(2, r * rowHeight, form.panel.w - 4, 1);

  // Must come after the boxes are set, as the punch group takes its space from the two locator
  // boxes in row 2.
  LayoutPunchGroup(2 * rowHeight, rowHeight);
  form.laidOut = true;
}

const TransportBox& FormTransportBox(TransportField field) {
  if (!form.laidOut) LayoutTransportWindow();
  return form.boxes[std::min(static_cast<size_t>(field), form.boxes.size() - 1)];
}

TransportBox FormTransportPanel() {
  if (!form.laidOut) LayoutTransportWindow();
  return form.panel;
}

std::span<const TransportBox> FormTransportSeparators() {
  if (!form.laidOut) LayoutTransportWindow();
  // The span points into the shared state, so a new layout changes what it shows.
  return std::span<const TransportBox>(form.separators.data(), static_cast<size_t>(form.separatorCount));
}

const TransportBox& FormTransportSlash() {
  if (!form.laidOut) LayoutTransportWindow();
  return form.slash;
}

TransportBox FormTransportBoxFor(TransportField field, bool cycleAndPunch) {
  TransportLayoutState state;
  state.cycleAndPunch = cycleAndPunch;
  return FormTransportBoxFor(field, state);
}

TransportBox FormTransportBoxFor(TransportField field, const TransportLayoutState& state) {
  if (!form.laidOut) LayoutTransportWindow();
  // Checked before the box arrays are indexed; a value past the fields gets a hidden box.
  if (static_cast<size_t>(field) >= form.boxes.size()) return TransportBox{};
  // While the punch group is shown, its fields use their small boxes even if they have a place in
  // the grid as well.
  if (state.cycleAndPunch && InPunchGroup(field)) return form.punchBoxes[static_cast<size_t>(field)];
  // The click button of the state takes the click cell.
  if (field == F::kClickPlay && state.recording) return TransportBox{};
  // The recording click button has no record of its own. It borrows the cell of the other one
  // while recording and is hidden otherwise, so the two never appear together.
  const F cell = field == F::kClickRecord ? (state.recording ? F::kClickPlay : F::kCount) : field;
  if (cell == F::kCount) return TransportBox{};
  // The punch positions are not in the grid, so without the punch group they end here with a
  // hidden box.
  const TransportBox& b = form.boxes[static_cast<size_t>(cell)];
  // A record of the grid under the punch-locator group gives way to it.
  if (state.cycleAndPunch && Meets(b, form.punchArea)) return TransportBox{};
  return b;
}

// Moves the boxes from panel to drawing coordinates. Hidden boxes are moved too, so the shown flag
// must be tested, not the place.
TransportLayout FormTransportLayout(int x, int y, const TransportLayoutState& state) {
  TransportLayout l;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    TransportBox b = FormTransportBoxFor(static_cast<F>(i), state);
    b.x += x;
    b.y += y;
    l.fields[static_cast<size_t>(i)] = b;
  }
  return l;
}

std::array<bool, kTransportFieldCount> FormTransportFieldsOf(const TransportNoticeContext& context, NoticeCode code,
                                                             int32_t value) {
  // The sink captures nothing, so it reaches the caller's array through this static pointer.
  static std::array<bool, kTransportFieldCount>* named = nullptr;
  std::array<bool, kTransportFieldCount> fields{};
  // Kept so that a call made from within another one gives the outer call its array back.
  std::array<bool, kTransportFieldCount>* outer = named;
  named = &fields;
  // While this sink is in place, the redraws ProcessTransportJob asks for mark every field they
  // meet.
  TransportRedrawSink old = SetTransportRedrawSink([](SongPtr, TransportRedraw r) {
    if (!named) return;
    for (int i = 0; i < kTransportFieldCount; ++i)
      if (RedrawMeetsField(r, static_cast<F>(i))) (*named)[static_cast<size_t>(i)] = true;
  });
  ProcessTransportJob(context, code, value);
  // The former sink has to return before anything else asks for a redraw, or its requests would
  // end up here.
  SetTransportRedrawSink(old);
  named = outer;
  // A signature shows in every position: the signature group and the three
  // position groups (the song position, the locators, the punch locators)
  // are drawn again.
  const NoticeCode plain = static_cast<NoticeCode>(code & ~CN_INTERIM);
  // Final notices are left out, and the interim bit is ignored in the comparison.
  if (!(code & CN_FINAL) && (plain == CN_SIGNATURE || plain == CN_SIGNATURE_FIELD)) {
    for (F f : {F::kNumerator, F::kDenominator, F::kDivision, F::kSmpteTime, F::kBarPosition, F::kPositionSlider,
                F::kLeftLocator, F::kRightLocator, F::kPunchIn, F::kPunchOut})
      fields[static_cast<size_t>(f)] = true;
  }
  return fields;
}

namespace {

// The fields every dispatched notice of the song names.
std::array<bool, kTransportFieldCount> NamedFields(SongPtr song) {
  // Joins the fields of all the song's notices, reading the dispatch buffer as it stands, so it
  // has to run while the notices are still in it.
  std::array<bool, kTransportFieldCount> named{};
  TransportNoticeContext context;
  context.song = song;
  context.transportWindow = false;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    if (n.song() != song) return;
    std::array<bool, kTransportFieldCount> one = FormTransportFieldsOf(context, n.code(), n.value());
    for (size_t i = 0; i < named.size(); ++i) named[i] = named[i] || one[i];
  });
  return named;
}

}  // namespace

int DrawTransportForm(int x, int y, bool update) {
  if (!form.laidOut) LayoutTransportWindow();
  SongPtr song = TransportTopSong();
  const TransportLayoutState state = TransportLayoutStateOf(song);
  const TransportLayout l = FormTransportLayout(x, y, state);
  int drawn = 0;
  if (!update) {
    const TransportBox& p = form.panel;
    // A full drawing clears the panel itself, which is why the invalidations elsewhere ask for no
    // background erase.
    EraseBox(x, y, p.w, p.h);
    DrawFramedBox(x + 1, y + 1, p.w - 2, p.h - 2);
    for (const TransportBox& s : FormTransportSeparators()) {
      // Vertical separators are added with a width of 1, which is what tells them from the
      // horizontal ones.
      if (s.w == 1)
        DrawVLine(x + s.x, y + s.y, s.h);
      else
        DrawHLine(x + s.x, y + s.y, s.w);
    }
    // Tested after the frame is drawn, so that without a song the panel appears empty instead of
    // not at all.
    if (!IsSong(song)) return 0;
    if (form.slash.shown) {
      SetFontSize(kFormTransportFont);
      DrawTextAt(x + form.slash.x, y + form.slash.y + 1, "/");
    }
    for (int i = 0; i < kTransportFieldCount; ++i) {
      if (!l.fields[static_cast<size_t>(i)].shown) continue;
      DrawFormField(l, static_cast<F>(i), song, state.cycleAndPunch);
      ++drawn;
    }
    return drawn;
  }
  // The update pass: the fields the dispatched notices name, by the same
  // notice table as the window's.
  if (!IsSong(song)) return 0;
  const std::array<bool, kTransportFieldCount> named = NamedFields(song);
  for (int i = 0; i < kTransportFieldCount; ++i) {
    if (!named[static_cast<size_t>(i)] || !l.fields[static_cast<size_t>(i)].shown) continue;
    DrawFormField(l, static_cast<F>(i), song, state.cycleAndPunch);
    ++drawn;
  }
  return drawn;
}

// ---- The window ----

namespace {

WindowRecord* LiveRecord() {
  // Drops the pointer once the window record is no longer live, so callers need only test for
  // null.
  if (form.record && !IsLiveWindowRecord(form.record)) form.record = nullptr;
  return form.record;
}

int32_t FormDrawSlot(int32_t, int32_t, int32_t) {
  SongPtr song = TransportTopSong();
  SongPtr saved = CurrentSong();
  // The top song is made current for the drawing, and the former song is put back at the end.
  if (IsSong(song)) SetCurrentSong(song);
  // Remembers what is being drawn, so the next update can compare against it and invalidate the
  // boxes in use.
  form.drawnSong = song;
  form.drawnState = TransportLayoutStateOf(song);
  form.drawn = FormTransportLayout(0, 0, form.drawnState);
  DrawTransportForm(0, 0, false);
  SetCurrentSong(saved);
  return 0;
}

int32_t FormMouseSlot(int32_t, int32_t, int32_t) {
  InputState& in = Input();
  // The click count is at least 1, even if the input state holds 0.
  FormTransportClick(in.mouseX, in.mouseY, (in.buttons & kButtonRight) != 0, std::max<int>(1, in.clickCount));
  return 0;
}

// Keys step the value field pressed last; an open entry takes them.
int32_t FormKeySlot(int32_t, int32_t, int32_t) {
  SongPtr song = TransportTopSong();
  if (!IsSong(song)) return 1;
  CurrentSongScope scope(song);
  const TransportLayout l = FormTransportLayout(0, 0, TransportLayoutStateOf(song));
  // An answer of -2 is passed on as 1, the same as without a song; any other answer becomes 0.
  return TransportValueFieldKey(LiveRecord(), l, kFormTransportFont) == -2 ? 1 : 0;
}

int32_t FormUpdateSlot(int32_t full, int32_t, int32_t) {
  WindowRecord* record = LiveRecord();
  if (!record) return 0;
  if (full) host::InvalidateRect(record->window, nullptr, host::FALSE);
  FormTransportUpdate();
  // Has the invalidated parts painted now instead of when the message queue runs empty.
  host::UpdateWindow(record->window);
  return 0;
}

int32_t FormDisposeSlot(int32_t a, int32_t b, int32_t c) {
  // An open entry is cancelled while the window still exists, before EditorDispose runs, and only
  // if the record being disposed is this form's.
  if (OpenTransportEntryField() != F::kCount && CurrentWindowRecord() == form.record) CancelTransportEntry();
  int32_t answer = EditorDispose(a, b, c);
  if (CurrentWindowRecord() == form.record) {
    if (TransportKeyField() != F::kCount) ForgetTransportKeyField();
    // Cleared so that later calls find no window and the pointer is not used again.
    form.record = nullptr;
  }
  return answer;
}

}  // namespace

void InstallFormTransportWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  if (!form.laidOut) LayoutTransportWindow();
  form.record = record;
  SongPtr song = TransportTopSong();
  // Filled in ahead of the first drawing, so an update that comes earlier has a valid state to
  // compare with.
  form.drawnSong = song;
  form.drawnState = TransportLayoutStateOf(song);
  form.drawn = FormTransportLayout(0, 0, form.drawnState);
  record->slots[kSlotDraw] = FormDrawSlot;
  record->slots[kSlotMouseDown] = FormMouseSlot;
  record->slots[kSlotKey] = FormKeySlot;
  record->slots[kSlotUpdate] = FormUpdateSlot;
  record->slots[kSlotDispose] = FormDisposeSlot;
  // The panel size is known from the layout above. A record without a window gets its slots but no
  // resize.
  if (record->window) ResizeWindow(record, form.panel.w, form.panel.h, false);
}

WindowRecord* FormTransportWindowRecord() { return LiveRecord(); }

void FormTransportClick(int x, int y, bool rightButton, int clickCount) {
  WindowRecord* record = LiveRecord();
  SongPtr song = TransportTopSong();
  if (!IsSong(song)) return;
  // The field handlers act on the current song, so the top song is made current until this
  // function returns.
  CurrentSongScope scope(song);
  // The boxes of the song's state: those the window shows.
  const TransportLayout l = FormTransportLayout(0, 0, TransportLayoutStateOf(song));
  ClickTransportLayout(record, l, x, y, rightButton, clickCount, kFormTransportFont);
}

int FormTransportUpdate() {
  WindowRecord* record = LiveRecord();
  SongPtr song = TransportTopSong();
  if (!record || !IsSong(song)) return 0;
  const TransportLayoutState state = TransportLayoutStateOf(song);
  // These two state flags decide which boxes are shown, so a change in either can move or hide
  // fields that no notice names.
  if (song != form.drawnSong || state.cycleAndPunch != form.drawnState.cycleAndPunch ||
      state.recording != form.drawnState.recording) {
    // Another song or another layout: the whole panel.
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    // Stored at once, so that another update before the repaint does not ask for the whole panel
    // again. The boxes themselves are renewed by the draw slot.
    form.drawnSong = song;
    form.drawnState = state;
    return 1;
  }
  const std::array<bool, kTransportFieldCount> named = NamedFields(song);
  int asked = 0;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    // Uses the boxes last drawn, as those are what the window has on screen.
    const TransportBox& b = form.drawn.fields[static_cast<size_t>(i)];
    if (!named[static_cast<size_t>(i)] || !b.shown) continue;
    InvalidateBoxOf(record, b);
    ++asked;
  }
  // The number of fields invalidated; a whole panel counts as 1.
  return asked;
}

}  // namespace orvandel
