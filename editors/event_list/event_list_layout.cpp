/*
 * Decides which events of a list get rows, where those rows lie and what captions and font go with
 * them. The walks start at a first cell, step with NextEvent and stop at the list's end;
 * CountListRows and SkipListRows both measure events with RowsOfEvent, so counted rows and skipped
 * pixels agree. ListRowHeight and ListFocusOffset supply the measures that the scroll limits are
 * built from. Most functions only read, but a few correct the window's stored zoom or row height,
 * and DeselectHiddenEvents changes the song's selection.
 */
#include "editors/event_list/event_list_layout.h"

#include <algorithm>
#include <vector>

#include "editors/event_list/event_list_view.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"

namespace orvandel {

// Status 0xB0 has nibble 11 and tests bit 3, so filter 0x08 hides it. Status 0x70 tests bit 31,
// which the sign extension copies from bit 15. Mask -4 has only bits 0 and 1 clear, so nibbles 8
// and 9 stay visible and everything else is hidden.
bool KindHidden(int16_t filter, uint8_t status) {
  const uint32_t mask = static_cast<uint32_t>(static_cast<int32_t>(filter));
  const int nibble = status >> 4;
  const int bit = status >= 0x80 ? nibble - 8 : 24 + nibble;
  return (mask >> bit) & 1u;
}

int ListFontForZoom(int step) {
  switch (step) {
    case 0:
      return 100;
    case 1:
      return 11;
    case 2:
      return 13;
    case 3:
      return 15;
    default:
      break;
  }
  // Step 13 is handled like 4 and gives 16, step 5 gives 17; negative steps also end at 16 through
  // the max.
  if (step == 13) step = 4;
  return std::max(step, 4) + 12;
}

int ListFontOfWindow(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return ListFontForZoom(0);
  EventListWindowRef w(window);
  // Writes the corrected step back, so the window does not keep 13.
  if (w.ZoomV() == 13) w.SetZoomV(4);
  return ListFontForZoom(w.ZoomV());
}

std::string ListKindName(uint8_t status, bool sysExHex) {
  if (status == 0xF0 && sysExHex) return "   $F0";
  // The 8-character label: a blank, then the seven characters shown.
  const char* name = EventKindName(status);
  // Copies name[1] to name[7], so every kind name must have at least eight characters.
  std::string shown(name + 1, name + 8);
  return shown;
}

// ---- captions ------------------------------------------------------------------

namespace {

// {" Cha", 5} becomes " Cha", '@' and a byte of value 5. Widths must fit one byte and must not be
// 64, the code of '@', which SplitCaption reads as 1.
std::string Caption(std::initializer_list<std::pair<const char*, int>> segments) {
  std::string out;
  for (const auto& [text, width] : segments) {
    out += text;
    out += '@';
    out += static_cast<char>(width);
  }
  return out;
}

}  // namespace

// The strings are built once and live on, so the returned reference stays valid. The widths before
// the last caption add up to 35 in the event and folder sets (2 + 13 + 7 + 5 + 4 + 4 and 2 + 13 +
// 14 + 6) and to 23 in the tempo set.
const std::string& CaptionText(CaptionSet set) {
  static const std::string kEvents =
      Caption({{"", 2}, {" Position", 13}, {" Status", 7}, {" Cha", 5}, {" Num", 4}, {" Val", 4}, {" Length/Info", 0}});
  static const std::string kEventsEnd = Caption(
      {{"", 2}, {" Position", 13}, {" Status", 7}, {" Cha", 5}, {" Num", 4}, {" Val", 4}, {" Off Position/Info", 0}});
  static const std::string kFolder = Caption({{"", 2}, {" Position", 13}, {" Name", 14}, {" Track", 6}, {" Length", 0}});
  static const std::string kFolderEnd =
      Caption({{"", 2}, {" Position", 13}, {" Name", 14}, {" Track", 6}, {" End Position", 0}});
  static const std::string kTempo = Caption({{"", 2}, {" Bar  Position", 21}, {" Tempo", 0}});
  switch (set) {
    case CaptionSet::kEvents:
      return kEvents;
    case CaptionSet::kEventsEnd:
      return kEventsEnd;
    case CaptionSet::kFolder:
      return kFolder;
    case CaptionSet::kFolderEnd:
      return kFolderEnd;
    case CaptionSet::kTempo:
      break;
  }
  return kTempo;
}

CaptionSet CaptionSetOf(uint16_t windowType, bool folder, bool endPositions) {
  if (windowType == WT_TEMPO_LIST) return CaptionSet::kTempo;
  if (folder) return endPositions ? CaptionSet::kFolderEnd : CaptionSet::kFolder;
  return endPositions ? CaptionSet::kEventsEnd : CaptionSet::kEvents;
}

std::vector<CaptionSegment> SplitCaption(const std::string& caption) {
  std::vector<CaptionSegment> out;
  int column = 0;
  size_t start = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '@') continue;
    CaptionSegment s;
    s.text = caption.substr(start, i - start);
    s.column = column;
    // A width byte that is itself '@' advances one character; a caption
    // ending without its width byte ends there.
    const int width = i + 1 < caption.size() ? static_cast<uint8_t>(caption[i + 1]) : 0;
    s.width = width == '@' ? 1 : width;
    out.push_back(s);
    column += s.width;
    // Continues after the width byte. The extra ++i keeps a width byte equal to '@' from being
    // taken for another separator.
    start = i + 2;
    ++i;
  }
  // Text left without an '@' becomes a last segment of width 0.
  if (start < caption.size()) out.push_back({caption.substr(start), column, 0});
  return out;
}

// ---- rows ------------------------------------------------------------------------

namespace {

bool EventShown(Ptr32 event, RowFilter f) { return !KindHidden(f.filter, CellStatus(event)); }

// Rows an event gives: 0 when hidden, else one, plus its continuation
// cells with the hide flag clear.
int32_t RowsOfEvent(const CellSpan& span, Ptr32 event, RowFilter f) {
  if (!EventShown(event, f)) return 0;
  if (f.hideContinuation) return 1;
  return CountEventCellsIn(span, event);
}

}  // namespace

// With one-row events at 100, 200, 200 and 300 and position 200, the count is 1 without an event
// and 2 when the second event at 200 is given. If the given event is not found, the walk stops at
// the first one past the position.
int32_t CountListRows(Ptr32 events, int32_t position, RowFilter filter, Ptr32 event, bool stopAtSelected) {
  if (!events) return stopAtSelected ? -1 : 0;
  const CellSpan span = ListSpan(events);
  int32_t rows = 0;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    const int32_t at = PositionOfWord(CellWord(c));
    if (event) {
      if (c == event || at > position) break;
    } else if (at >= position) {
      break;
    }
    // A selected event that the filter hides does not stop the walk, since it has no row to scroll
    // to.
    if (stopAtSelected && IsCellSelected(c) && EventShown(c, filter)) return rows;
    rows += RowsOfEvent(span, c, filter);
  }
  return stopAtSelected ? -1 : rows;
}

int32_t CountAllRows(Ptr32 events, RowFilter filter) {
  return CountListRows(events, INT32_MAX, filter, 0, false);
}

RowFilter WindowRowFilter(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return {};
  EventListWindowRef w(window);
  return {w.FilterMask(), (w.HideContinuation() & 1) != 0};
}

int32_t CountWindowRows(int32_t position, Ptr32 event, bool stopAtSelected) {
  EditorWindowPtr window = CurrentEditorWindow();
  return CountListRows(WindowEvents(window), position, WindowRowFilter(window), event, stopAtSelected);
}

// With rows of 16, offset 40 and events of one and three rows, the first event is passed, leaving
// 24; the second covers 48, so the cursor stops there with offset 24. Hidden events are passed at
// no cost but still become lastEvent. A negative offset stops at the first shown event and is
// kept.
RowSkip SkipListRows(Ptr32 cursor, int32_t offset, int rowHeight, RowFilter filter) {
  RowSkip r;
  r.offset = offset;
  if (!cursor) return r;
  const CellSpan span = ListSpan(cursor);
  rowHeight = std::max(rowHeight, 1);
  Ptr32 c = SkipContinuations(span, cursor);
  while (!IsListEnd(span, c)) {
    r.lastEvent = c;
    const int32_t rows = RowsOfEvent(span, c, filter);
    if (rows > 0 && r.offset < int64_t{rows} * rowHeight) break;
    // Cannot overflow: either rows is 0, or the test above has shown that the product is no larger
    // than the offset.
    r.offset -= rows * rowHeight;
    c = NextEvent(span, c);
  }
  r.cursor = c;
  return r;
}

// Each shown event counts as one row here, even when the filter given has the hide flag clear, so
// the row number is an index among shown events: row 2 is the third one.
Ptr32 EventOfRow(Ptr32 events, int32_t row, RowFilter filter) {
  if (!events || row < 0) return 0;
  filter.hideContinuation = true;
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!EventShown(c, filter)) continue;
    if (row-- == 0) return c;
  }
  return 0;
}

int ListRowHeight(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 16;
  EventListWindowRef w(window);
  // The result must stay positive, because ListFocusOffset divides by it.
  if (w.RowHeight() <= 0) w.SetRowHeight(16);
  return w.RowHeight();
}

int32_t ListFocusOffset(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  if (w.View2() & kListView2Bare) return 0;
  const int rh = ListRowHeight(window);
  const int32_t offset = w.Height() / 2 - 2 * rh;
  // Snapped down to whole rows (also below 0).
  const int32_t rows = offset >= 0 ? offset / rh : -((-offset + rh - 1) / rh);
  return rows * rh;
}

ListScrollRange ListScrollRangeFor(int32_t frameMost, int windowHeight, int headerHeight, int nonContentHeight,
                                   int rowHeight, int32_t focus) {
  ListScrollRange r;
  // Usually negative: at this position the first event row, which lies one row below the content's
  // top, sits exactly on the focus row. The upper limit brings the last event row there too, one
  // pixel higher.
  r.least = rowHeight - focus;
  const int64_t visible = int64_t{windowHeight} - headerHeight - nonContentHeight;
  const int64_t most = int64_t{frameMost} + visible - 2 * rowHeight - focus + 1;
  r.most = static_cast<int32_t>(std::clamp<int64_t>(most, 0, INT32_MAX));
  return r;
}

bool DeselectHiddenEvents(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return false;
  const uint16_t type = EditorWindowRef(window).Type();
  int16_t mask = 0;
  if (type == WT_EVENT_LIST) mask = EventListWindowRef(window).FilterMask();
  else if (type == WT_MATRIX) mask = kMatrixFilterMask;
  else return false;
  // With mask 0 KindHidden is false for every status, so the walk is skipped.
  if (mask == 0) return false;
  Ptr32 events = WindowEvents(window);
  if (!events) return false;
  const CellSpan span = ListSpan(events);
  bool changed = false;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsCellSelected(c) && KindHidden(mask, CellStatus(c))) {
      SetCellSelected(c, false);
      changed = true;
    }
  }
  // One notice follows the whole walk, so whoever receives it finds every hidden event already
  // deselected.
  if (changed) PostChangeNotice(CN_SELECTION, window, EditorWindowRef(window).Sequence(), 0, 0, 0);
  return changed;
}

}  // namespace orvandel
