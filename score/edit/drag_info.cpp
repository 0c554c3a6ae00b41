/*
 * Draws the title, up to two rows and the dragged event in the info line, and keeps the same
 * content as text. DrawDragInfo handles each row twice: DragInfoValueText makes the text for the
 * record, DrawRow paints it. Both split a time shift with SplitTimeShift and the current song's
 * division, so text and picture agree. Columns are measured in the character width of the port at
 * that moment, so the order of font changes and measurements matters.
 */
#include "score/edit/drag_info.h"

#include <algorithm>
#include <cstdlib>

#include "editors/common/event_row.h"
#include "forms/value_display.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "platform/song_pointers.h"
#include "song/signature_events.h"

namespace orvandel {

namespace {

constexpr int kSignedOffsetFormat = 224;
constexpr int kBarsFormat = 3;
constexpr int kPartFormat = 10;      // the part or a larger one is not 0
constexpr int kLeadingFormat = 2;    // every larger part is 0 too
constexpr int kTicksFormat = 11;
constexpr int kPartColumns[4] = {0, 4, 7, 10};
constexpr int kTicksPerBar = 3840;
constexpr int kTicksPerBeat = 960;
constexpr int kInfoX = 8;
constexpr int kInfoY = 3;
constexpr int kRowsColumn = 8;    // characters of the title's font
constexpr int kValueColumn = 12;  // characters of the rows' font
constexpr int kEventColumn = 26;
constexpr int kSmallFont = 100;
constexpr int kEventFont = 2;

DragInfoRecord g_info;

// At least 1, so that the columns stay apart even if the port reports no width.
int CharWidth() { return std::max<int>(Port().charWidth, 1); }

std::string CellsText(int32_t value, int code) {
  const ValueCells cells = FormatValueCells(value, code);
  return std::string(cells.text);
}

int32_t DivisionTicks() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? DivisionTicksOfIndex(SongDivisionIndex(song)) : 240;
}

void DrawRow(int x, int y, int label, int32_t value) {
  DrawTextAt(x, y, DragInfoLabel(label));
  const int valueX = x + kValueColumn * CharWidth();
  if (label == kInfoTimeShift) DrawTimeShift(value, valueX, y);
  else DrawValue(value, kSignedOffsetFormat, valueX, y);
}

}  // namespace

const char* DragInfoLabel(int label) {
  switch (label) {
    case kInfoTranspose: return "Transpose:";
    case kInfoHorizontal: return "Hor. Shift:";
    case kInfoVertical: return "Vert.Shift:";
    case kInfoTimeShift: return "Time Shift:";
    case kInfoRelativeSize: return "Rel. Size:";
    default: return "";
  }
}

TimeShiftParts SplitTimeShift(int32_t shift, int32_t divisionTicks) {
  TimeShiftParts p;
  // A position holds 256 steps per tick. The division truncates toward zero, so a shift of -255
  // gives 0 ticks and no minus sign.
  const int64_t ticks = int64_t{shift} / 256;
  const bool negative = ticks < 0;
  int64_t rest = std::llabs(ticks);
  // At least 1, because the loop below divides by it.
  const int64_t division = std::max<int32_t>(divisionTicks, 1);
  const int64_t units[3] = {kTicksPerBar, kTicksPerBeat, division};
  int64_t magnitude[4];
  // Each unit takes what fits and leaves the rest to the next: 5000 ticks with a division of 240
  // give 1 bar, 1 beat, 0 divisions and 200 ticks.
  for (int i = 0; i < 3; ++i) {
    magnitude[i] = rest / units[i];
    rest %= units[i];
  }
  magnitude[3] = rest;
  bool larger = false;
  // A shift that is not negative counts as already signed, so no part is negated. For -1000 ticks
  // and a division of 240 the bars stay 0, the beats become -1 and the ticks stay 40.
  bool signPlaced = !negative;
  for (int i = 0; i < 4; ++i) {
    int64_t v = magnitude[i];
    if (!signPlaced && v != 0) {
      v = -v;
      signPlaced = true;
    }
    p.value[i] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    // The part itself counts too, so the first part that is not 0 already gets kPartFormat, and so
    // does a 0 in the beats or divisions after it.
    larger = larger || magnitude[i] != 0;
    if (i == 0) p.format[i] = kBarsFormat;
    else if (i == 3) p.format[i] = kTicksFormat;
    else p.format[i] = larger ? kPartFormat : kLeadingFormat;
  }
  return p;
}

void DrawTimeShift(int32_t shift, int x, int y) {
  const TimeShiftParts p = SplitTimeShift(shift, DivisionTicks());
  for (int i = 0; i < 4; ++i) DrawValue(p.value[i], p.format[i], x + kPartColumns[i] * CharWidth(), y);
}

std::string DragInfoValueText(int label, int32_t value) {
  if (label == kInfoNoRow) return "";
  if (label != kInfoTimeShift) return CellsText(value, kSignedOffsetFormat);
  const TimeShiftParts p = SplitTimeShift(value, DivisionTicks());
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (i) out += '|';
    out += CellsText(p.value[i], p.format[i]);
  }
  return out;
}

void DrawDragInfo(uint32_t event, int32_t value1, int32_t value2, const char* title, int label1, int label2) {
  g_info = DragInfoRecord{};
  g_info.title = title ? title : "    ";
  g_info.event = event;
  const int labels[2] = {label1, label2};
  const int32_t values[2] = {value1, value2};
  DrawTextAt(kInfoX, kInfoY, g_info.title.c_str());
  // Measured before SetFontSize, since this column counts characters of the title's font.
  const int rowsX = kInfoX + kRowsColumn * CharWidth();
  // At least 2, so that half of it still puts the second row a pixel lower.
  const int lineHeight = std::max<int>(Port().lineHeight, 2);
  const int previous = Port().fontSizeIndex;
  SetFontSize(kSmallFont);
  for (int i = 0; i < 2; ++i) {
    // A row left out keeps its place: the second row stays at its lower position, and the record's
    // strings stay empty.
    if (labels[i] == kInfoNoRow) continue;
    g_info.label[i] = DragInfoLabel(labels[i]);
    g_info.value[i] = DragInfoValueText(labels[i], values[i]);
    DrawRow(rowsX, i == 0 ? 0 : lineHeight / 2, labels[i], values[i]);
  }
  if (event) {
    // Measured while the rows' font is still set; switching to the event font first would move the
    // column.
    const int eventX = rowsX + kEventColumn * CharWidth();
    SetFontSize(kEventFont);
    DrawEventRow(event, eventX, kInfoY);
  }
  SetFontSize(previous);
}

const DragInfoRecord& LastDragInfo() { return g_info; }

}  // namespace orvandel
