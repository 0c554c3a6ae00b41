#include "engine/windows/transport_drawing.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/external_sync.h"
#include "engine/mtc_assembly.h"
#include "engine/transport_operations.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_glyphs.h"
#include "engine/windows/transport_value_items.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "host/mem/bytes.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/local_menus.h"
#include "platform/menu_items.h"
#include "platform/monitor_functions.h"
#include "platform/port_colours.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/widget_rendering.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

using F = TransportField;

constexpr int kLegendFont = 100;
constexpr int kActivityLineHeight = 8;
constexpr int kGroup2RightReserve = 94;
// Grey fill of a pressed button face (a DrawBox fill code).
constexpr uint16_t kPressedFace = 0x0004;

struct WindowState {
  WindowRecord* record = nullptr;
  TransportLayout layout;
  int32_t recordAttribute = 0;
  bool redrawAll = false;
};
WindowState window;

TransportBox Box(int x, int y, int w, int h) { return TransportBox{x, y, w, h, true}; }

// Places a box when its right edge stays inside the limit.
bool Place(TransportLayout& l, F field, int x, int y, int w, int h, int right) {
  if (x + w > right) return false;
  l.fields[static_cast<size_t>(field)] = Box(x, y, w, h);
  return true;
}

// The labels of one line of the legend, left to right, each at the x its
// field gives (its left edge, or its right edge when it ends there).
struct LegendLine {
  struct Entry {
    int entry = 0;
    int x = 0;
    bool endsAtX = false;
  };
  std::array<Entry, kTransportLegendCount> entries{};
  int count = 0;
  void Add(int entry, int at, bool endsAtX) {
    if (count < static_cast<int>(entries.size())) entries[static_cast<size_t>(count++)] = Entry{entry, at, endsAtX};
  }
};

// The space kept between two labels that would otherwise touch.
constexpr int kLegendSpacing = 2;

// Lays out a line of labels at y: a label that would meet the one before
// it moves right (then starting where it is placed), and one that would
// leave the area is left out.  Answers whether any label was laid out.
bool PlaceLegendLine(TransportLayout& l, const LegendLine& line, int y, int labelH, const TransportMetrics& m,
                     int left, int right, int bottom) {
  if (y + labelH > bottom) return false;
  bool any = false;
  int free = left;  // the first x after the last label laid out
  for (int i = 0; i < line.count; ++i) {
    const LegendLine::Entry& e = line.entries[static_cast<size_t>(i)];
    const int width = TransportLegendWidth(m, e.entry);
    TransportLabel label{TransportLegendString(e.entry), e.x, y, e.endsAtX, width, labelH};
    if (label.Left() < free) label = TransportLabel{label.text, free, y, false, width, labelH};
    if (label.Left() < left || label.Left() + width > right) continue;
    if (l.labelCount >= static_cast<int>(l.labels.size())) break;
    l.labels[static_cast<size_t>(l.labelCount++)] = label;
    free = label.Left() + width + kLegendSpacing;
    any = true;
  }
  return any;
}

// The song the window follows: the top song (the playing one, set with the
// active one); never the current song of the moment, which callers swap.
SongPtr TopSongShown() {
  SongPtr top = PlayingSong();
  if (IsSong(top)) return top;
  top = ActiveSong();
  return IsSong(top) ? top : 0;
}

}  // namespace

TransportLayoutState TransportLayoutStateOf(SongPtr song) {
  TransportLayoutState s;
  if (!IsSong(song)) return s;
  SongHeaderRef shown = SongBlockRef(song).Display();
  s.recording = shown.Recording() != 0;
  s.cycleAndPunch = shown.Cycle() != 0 && shown.Punch() != 0;
  return s;
}

TransportLayout LayoutTransport(int x, int y, int w, int h, uint16_t flags, const TransportMetrics& m,
                                const TransportLayoutState& state) {
  TransportLayout l;
  const TransportColumns c = TransportColumnsFor(m, flags);
  const int H = std::max(12, m.lineHeight), W = std::max(1, m.charWidth);
  const int right = x + w, bottom = y + h;
  const int gap = c.gap;
  const int rows = c.rows;
  const int half = rows / 2;
  const int button = c.button;
  const int fieldH = H + 2;
  const int wide = c.position;
  const bool legend = (flags & kTransportLegend) != 0;
  const int labelH = std::max(1, m.labelHeight);
  // The band of groups starts on the label line's last row, which the
  // label's text leaves free (the legend adds two lines less one).
  const int top = legend ? y + labelH - 1 : y;
  // The labels of the upper rows (above the groups) and of the lower rows
  // (below them), each at the x its field gives.
  LegendLine upper, lower;
  auto labelAt = [&](LegendLine& line, F field, int entry, bool endsAtRight = false) {
    const TransportBox& b = l.Of(field);
    if (legend && b.shown) line.Add(entry, endsAtRight ? b.x + b.w : b.x, endsAtRight);
  };
  if (legend) upper.Add(kTransportLegendTitle, x, false);

  // Group 1: the main buttons, two by two.
  int cx = x;
  Place(l, F::kRecord, cx, top + 1, button, button, right);
  Place(l, F::kPause, cx + button + 2, top + 1, button, button, right);
  Place(l, F::kPlay, cx, top + half + 1, button, button, right);
  Place(l, F::kStop, cx + button + 2, top + half + 1, button, button, right);
  cx += c.buttonPair + gap;

  // Group 2: the time over the bar position, while it leaves room.
  if (cx + wide <= right - kGroup2RightReserve) {
    Place(l, F::kSmpteTime, cx, top + (half - fieldH) / 2, wide, fieldH, right);
    Place(l, F::kBarPosition, cx, top + half + (half - fieldH) / 2, wide, fieldH, right);
    labelAt(upper, F::kSmpteTime, kTransportLegendPosition);
    cx += wide + gap;
  }

  // Group 3: cycle and click over rewind and forward, then the locators.
  // The labels of the right-hand buttons end at their right edge.
  const F click = state.recording ? F::kClickRecord : F::kClickPlay;
  Place(l, F::kCycle, cx, top + 1, button, button, right);
  Place(l, click, cx + button + 2, top + 1, button, button, right);
  Place(l, F::kRewind, cx, top + half + 1, button, button, right);
  Place(l, F::kForward, cx + button + 2, top + half + 1, button, button, right);
  labelAt(upper, F::kCycle, kTransportLegendCycle);
  labelAt(upper, click, kTransportLegendClick, true);
  labelAt(lower, F::kRewind, kTransportLegendRewind);
  labelAt(lower, F::kForward, kTransportLegendForward, true);
  cx += c.buttonPair + gap;
  if (cx + wide <= right) {
    Place(l, F::kLeftLocator, cx, top + (half - fieldH) / 2, wide, fieldH, right);
    Place(l, F::kRightLocator, cx, top + half + (half - fieldH) / 2, wide, fieldH, right);
    labelAt(upper, F::kLeftLocator, kTransportLegendLocator);
    cx += wide + gap;
  }

  // Group 4: tempo and signature.
  if (flags & kTransportFullLayout) {
    const int tempoW = c.tempo;
    if (cx + tempoW <= right) {
      Place(l, F::kTempo, cx, top + (half - fieldH) / 2, tempoW, fieldH, right);
      const int lowerRow = top + half;
      Place(l, F::kNumerator, cx, lowerRow, 2 * W + 4, fieldH, right);
      Place(l, F::kDenominator, cx + 3 * W + 4, lowerRow, 2 * W + 4, fieldH, right);
      Place(l, F::kDivision, cx, lowerRow + fieldH, 3 * W + 4, fieldH, right);
      labelAt(upper, F::kTempo, kTransportLegendTempo);
      labelAt(lower, F::kNumerator, kTransportLegendSignature);
      cx += tempoW + gap;
    }
  } else if (top + rows + fieldH <= bottom) {
    // The compact strip: one row below the buttons.
    int rx = x;
    const int ry = top + rows;
    if (Place(l, F::kTempo, rx, ry, 9 * W + 4, fieldH, right)) rx += 9 * W + 8;
    if (Place(l, F::kNumerator, rx, ry, 2 * W + 4, fieldH, right)) rx += 2 * W + 8;
    if (Place(l, F::kDenominator, rx, ry, 3 * W + 4, fieldH, right)) rx += 3 * W + 8;
    Place(l, F::kDivision, rx, ry, 3 * W + 4, fieldH, right);
  }

  // The activity display: two lines of ten small characters, and the
  // switches under them, all inside the activity column.
  if ((flags & kTransportActivity) && cx + c.activity <= right) {
    const int lines = kTransportActivityChars * m.smallCharWidth + kTransportActivityExtra;
    Place(l, F::kActivity, cx, top + 1, lines, 2 * kActivityLineHeight + 3, right);
    labelAt(upper, F::kActivity, kTransportLegendActivity);
    // Record restart and solo over sync and punch, below the lines.
    const int side = c.switchSide;
    const int sy = top + 1 + 2 * kActivityLineHeight + 3 + 2;
    Place(l, F::kRecordRestart, cx, sy, side, side, right);
    Place(l, F::kSolo, cx + side + 2, sy, c.soloWidth, side, right);
    Place(l, F::kSync, cx, sy + side + 2, side, side, right);
    Place(l, F::kPunch, cx + side + 2, sy + side + 2, side, side, right);
    cx += c.activity + gap;
  }

  // Group 5: the column of small buttons, then the free events and the song
  // end over the punch locators, or over the song icon and the song's name.
  if (flags & kTransportFullLayout) {
    const int small = c.smallButton;
    const F column[] = {F::kToStartRight, F::kToStartLeft, F::kLeftLocatorButton, F::kRightLocatorButton};
    if (cx + small <= right) {
      for (int i = 0; i < 4; ++i) Place(l, column[i], cx, top + 1 + i * (small + 2), small, small, right);
      cx += small + gap;
    }
    const int groupRight = std::min(right, cx + c.lastGroup);
    if (Place(l, F::kFreeEvents, cx, top + (half - fieldH) / 2, c.freeEvents, fieldH, right)) {
      if (state.cycleAndPunch) {
        Place(l, F::kPunchIn, cx, top + half, wide, fieldH, right);
        Place(l, F::kPunchOut, cx, top + half + fieldH, wide, fieldH, right);
      } else if (cx + button <= right) {
        l.iconField = Box(cx, top + half + 1, button, button);
        // The name beside the icon, to the group's right edge.
        const int nameX = cx + button + gap;
        if (nameX + 8 * W <= groupRight) l.songName = Box(nameX, top + half + 1, groupRight - nameX, H);
      }
    }
    // The song end at the group's right edge, its label ending there too.
    const int endX = cx + c.lastGroup - c.songEnd;
    Place(l, F::kSongEnd, endX, top + (half - fieldH) / 2, c.songEnd, fieldH, right);
    labelAt(upper, F::kSongEnd, kTransportLegendSongEnd, true);
  }

  // The legend's lower line lies under the lowest field of the groups and
  // the frame line a value field draws just outside its box.
  int lowerY = top + rows;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox& b = l.fields[static_cast<size_t>(i)];
    if (b.shown && i != static_cast<int>(F::kPositionSlider)) lowerY = std::max(lowerY, b.y + b.h + 1);
  }
  for (const TransportBox& b : {l.iconField, l.songName})
    if (b.shown) lowerY = std::max(lowerY, b.y + b.h);
  PlaceLegendLine(l, upper, y, labelH, m, x, right, bottom);
  const bool lowerLabels = PlaceLegendLine(l, lower, lowerY, labelH, m, x, right, bottom);

  // The position slider over the whole width, below the legend's lower line.
  if (flags & kTransportSlider) {
    int sy = top + rows + 2;
    if (!(flags & kTransportFullLayout) && l.Of(F::kTempo).shown) sy += fieldH + 2;
    if (lowerLabels) sy = std::max(sy, lowerY + labelH);
    if (sy + H <= bottom) Place(l, F::kPositionSlider, x, sy, w, H, right);
  }
  return l;
}

TransportField TransportFieldAt(const TransportLayout& layout, int x, int y) {
  for (int i = 0; i < kTransportFieldCount; ++i)
    if (layout.fields[static_cast<size_t>(i)].Contains(x, y)) return static_cast<TransportField>(i);
  return TransportField::kCount;
}

// ---- Drawing ----

void DrawActivityLine(const ActivityCell& cell, int x, int y, const char* emptyText) {
  std::string text = ActivityLineText(cell, emptyText);
  PushSmallFont();
  EraseBox(x, y, 10 * std::max(1, static_cast<int>(FontMetricsOf(kLegendFont).charWidth)) + 9, kActivityLineHeight);
  DrawTextAt(x, y - 1, text.c_str());
  PopFont();
}

void DrawSoloField(int x, int y, int w, int h, uint8_t soloByte) {
  int face = SoloFieldFace(soloByte);
  EraseBox(x, y, w, h);
  if (face == 1) {
    DrawRaisedFrame(x + 1, y + 1, w - 2, h - 2);
  } else {
    DrawBox(x + 1, y + 1, w - 2, h - 2, kPressedFace);
    DrawSunkenFrame(x + 1, y + 1, w - 2, h - 2);
    // The solo lock: a mark in the face's corner.
    if (face == 7) FillBox(x + 2, y + 2, std::max(2, w / 5), std::max(2, h / 5));
  }
  PushSmallFont();
  DrawTextAt(x + 3, y + std::max(0, (h - FontMetricsOf(kLegendFont).lineHeight) / 2), "Solo");
  PopFont();
}

namespace {

void DrawButtonFace(const TransportBox& b, bool on, int glyph, int32_t attribute) {
  EraseBox(b.x, b.y, b.w, b.h);
  if (on) {
    DrawBox(b.x + 1, b.y + 1, b.w - 2, b.h - 2, kPressedFace);
    DrawSunkenFrame(b.x + 1, b.y + 1, b.w - 2, b.h - 2);
  } else {
    DrawRaisedFrame(b.x + 1, b.y + 1, b.w - 2, b.h - 2);
  }
  if (glyph >= 0) DrawTransportGlyph(glyph, b.x + 1, b.y + 1, b.w - 2, b.h - 2);
  // The blink look: the whole face inverted in the blink phase.
  if (attribute == kBlinkOnAttribute) InvertBox(b.x + 1, b.y + 1, b.w - 2, b.h - 2);
}

// The time-code light in the Sync button's lower right corner: filled
// while the time moves, framed while only complete cycles arrive, not
// drawn without activity.
void DrawSyncLight(const TransportBox& sync, uint8_t bits) {
  const TransportBox light = SyncLightBox(sync);
  if (!light.shown || bits == 0) return;
  if (bits & kMtcActivityMoved)
    FillBox(light.x, light.y, light.w, light.h);
  else
    FrameBox(light.x, light.y, light.w, light.h);
}

void DrawTextField(const TransportBox& b, const std::string& text) {
  DrawInsetBox(b.x, b.y, b.w, b.h);
  DrawTextAt(b.x + 2, b.y + 1, text.c_str());
}

}  // namespace

void DrawTransportField(const TransportLayout& layout, TransportField field, SongPtr song, const TransportMetrics& m,
                        int32_t recordAttribute) {
  const TransportBox& b = layout.Of(field);
  if (!b.shown || !IsSong(song)) return;
  const TransportPlacement& p = PlacementOf(field);
  switch (p.widget) {
    case TransportWidget::kGlyphButton:
      DrawButtonFace(b, TransportFieldOn(song, field), p.glyph, field == F::kRecord ? recordAttribute : 0);
      if (field == F::kSync) DrawSyncLight(b, LastSyncIndicatorBits());
      break;
    case TransportWidget::kPlainButton:
      DrawButtonFace(b, false, -1, 0);
      break;
    case TransportWidget::kSoloFace:
      DrawSoloField(b.x, b.y, b.w, b.h, SongBlockRef(song).Display().Solo());
      break;
    case TransportWidget::kSlider: {
      EraseBox(b.x, b.y, b.w, b.h);
      FrameBox(b.x + 1, b.y + 1, b.w - 2, b.h - 2);
      int fill = std::clamp<int32_t>(PositionBarFill(b.w - 2), 0, b.w - 2);
      FillBox(b.x + 1, b.y + 1, fill, b.h - 2);
      break;
    }
    case TransportWidget::kActivity:
      EraseBox(b.x, b.y, b.w, b.h);
      DrawActivityLine(ShownReceivedEvent(), b.x + 1, b.y + 2, kNoInputText);
      DrawActivityLine(ShownSentEvent(), b.x + 1, b.y + 2 + kActivityLineHeight, kNoOutputText);
      break;
    default:
      DrawTextField(b, TransportFieldText(song, field));
      break;
  }
  (void)m;
}

TransportLayout DrawTransport(int x, int y, int w, int h, uint16_t flags, int level, SongPtr song,
                              int32_t recordAttribute) {
  TransportMetrics m = TransportMetricsOf(level);
  TransportLayout l = LayoutTransport(x, y, w, h, flags, m, TransportLayoutStateOf(song));
  PushSmallFont();
  for (int i = 0; i < l.labelCount; ++i) {
    const TransportLabel& label = l.labels[static_cast<size_t>(i)];
    DrawTextAt(label.Left(), label.y, label.text);
  }
  PopFont();
  SetFontSize(level);
  for (int i = 0; i < kTransportFieldCount; ++i) DrawTransportField(l, static_cast<F>(i), song, m, recordAttribute);
  if (l.iconField.shown) {
    EraseBox(l.iconField.x, l.iconField.y, l.iconField.w, l.iconField.h);
    DrawTransportIcon(kTransportSongIcon, l.iconField.x, l.iconField.y, l.iconField.w, l.iconField.h);
  }
  if (l.songName.shown && IsSong(song)) {
    // The root folder's name without its flag character, drawn transparent;
    // nothing for a song without a sound root folder (a new song has none
    // yet, and a loaded one may name an entry outside its list).
    Ptr32 root = GetSongItem(song, kSequenceList, SongHeaderRef(song).RootFolder());
    std::string name = root ? SeqName(root) : std::string();
    if (!name.empty()) name.erase(0, 1);
    // Cut to the box, so a long name stays inside the window.
    while (!name.empty() && TextWidth(name.c_str()) > l.songName.w) name.pop_back();
    DrawTextAt(l.songName.x, l.songName.y, name.c_str());
  }
  return l;
}

TransportBox SyncLightBox(const TransportBox& sync) {
  if (!sync.shown || sync.w < kSyncLightInset + kSyncLightSize + 2 || sync.h < kSyncLightInset + kSyncLightSize + 2)
    return TransportBox{};
  return TransportBox{sync.x + sync.w - kSyncLightInset - kSyncLightSize,
                      sync.y + sync.h - kSyncLightInset - kSyncLightSize, kSyncLightSize, kSyncLightSize, true};
}

bool RedrawMeetsField(const TransportRedraw& r, TransportField field) {
  if (r.offset == kRedrawActivityRecords) return field == F::kActivity;
  if (r.offset == kRedrawSyncIndicator) return field == F::kSync;
  if (r.offset < 0) return false;
  const TransportPlacement& p = PlacementOf(field);
  const int32_t offset = p.Offset(), length = p.Length();
  return offset >= 0 && offset < r.offset + r.length && r.offset < offset + length;
}

SongPtr TransportTopSong() { return TopSongShown(); }

void InvalidateBoxOf(WindowRecord* record, const TransportBox& b) {
  if (!IsLiveWindowRecord(record) || !record->window || !b.shown) return;
  host::RECT r{b.x, b.y, b.x + b.w, b.y + b.h};
  host::InvalidateRect(record->window, &r, host::FALSE);
}

// ---- The window ----

namespace {

host::HWND WindowOf() {
  if (window.record && !IsLiveWindowRecord(window.record)) window.record = nullptr;
  return window.record ? window.record->window : 0;
}

void InvalidateBox(const TransportBox& b) {
  if (WindowOf()) InvalidateBoxOf(window.record, b);
}

// The window's redraw sink: the boxes of every field whose shown data
// meets the range.
void WindowSink(SongPtr, TransportRedraw r) {
  const TransportLayout& l = window.layout;
  if (r.offset == kRedrawIconField) {
    InvalidateBox(l.iconField);
    return;
  }
  if (r.offset == kRedrawSyncIndicator) {
    // The light alone: the button around it stays as it is.
    InvalidateBox(SyncLightBox(l.Of(F::kSync)));
    return;
  }
  // The Record button keeps the look the last blink gave it.
  if (RedrawMeetsField(r, F::kRecord)) window.recordAttribute = r.attribute;
  for (int i = 0; i < kTransportFieldCount; ++i)
    if (RedrawMeetsField(r, static_cast<F>(i))) InvalidateBox(l.fields[static_cast<size_t>(i)]);
}

void ResizeToMeasure() {
  host::HWND hwnd = WindowOf();
  if (!hwnd) return;
  TransportWindowState& s = TransportState();
  ResizeWindow(window.record, s.clientWidth, s.clientHeight, false);
  host::InvalidateRect(hwnd, nullptr, host::FALSE);
}

int32_t DrawSlot(int32_t, int32_t, int32_t) {
  TransportContent(0, 0, false, false);
  return 0;
}

int32_t MouseSlot(int32_t, int32_t, int32_t) {
  InputState& in = Input();
  TransportClick(in.mouseX, in.mouseY, (in.buttons & kButtonRight) != 0, std::max<int>(1, in.clickCount));
  return 0;
}

// Keys step the value field pressed last; an open entry takes them.
int32_t KeySlot(int32_t, int32_t, int32_t) {
  SongPtr top = TopSongShown();
  CurrentSongScope scope(IsSong(top) ? top : CurrentSong());
  return TransportValueFieldKey(window.record, window.layout, TransportState().sizeLevel) == -2 ? 1 : 0;
}

int32_t UpdateSlot(int32_t full, int32_t, int32_t) {
  TransportContent(0, 0, true, full != 0);
  return 0;
}

int32_t DisposeSlot(int32_t a, int32_t b, int32_t c) {
  if (OpenTransportEntryField() != F::kCount && CurrentWindowRecord() == window.record) CancelTransportEntry();
  int32_t answer = EditorDispose(a, b, c);
  if (CurrentWindowRecord() == window.record) {
    if (TransportKeyField() != F::kCount) ForgetTransportKeyField();
    window.record = nullptr;
    SetTransportRedrawSink(nullptr);
  }
  return answer;
}

}  // namespace

WindowRecord* OpenTransportWindow() { return OpenWindowOfType(WT_TRANSPORT, -1); }

void InstallTransportWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  window.record = record;
  window.recordAttribute = 0;
  record->slots[kSlotDraw] = DrawSlot;
  record->slots[kSlotMouseDown] = MouseSlot;
  record->slots[kSlotKey] = KeySlot;
  record->slots[kSlotUpdate] = UpdateSlot;
  record->slots[kSlotDispose] = DisposeSlot;
  record->localMenuBar = TransportLocalMenu();
  if (record->flags & kWindowFloating) PutLocalMenusInSystemMenu(record);
  SetTransportRedrawSink(WindowSink);
  SetTransportResizeRoutine(ResizeToMeasure);
  TransportWindowState& s = TransportState();
  ReadTransportRecord(FindEditorWindow(record), s);
  s.shownSong = TopSongShown();
}

WindowRecord* TransportWindowRecord() {
  WindowOf();
  return window.record;
}

const TransportLayout& TransportWindowLayout() { return window.layout; }
int32_t TransportRecordAttribute() { return window.recordAttribute; }

void TransportContent(int x, int y, bool update, bool fullRedraw) {
  TransportWindowState& s = TransportState();
  // The window's own level and options.
  if (WindowOf()) ReadTransportRecord(FindEditorWindow(window.record), s);
  SongPtr top = TopSongShown();
  SongPtr saved = CurrentSong();
  if (IsSong(top)) SetCurrentSong(top);
  if (update) {
    const bool other = s.shownSong != top && !Preferences().KeepShownSong();
    if (other || fullRedraw) {
      s.shownSong = top;
      if (host::HWND hwnd = WindowOf()) host::InvalidateRect(hwnd, nullptr, host::FALSE);
    }
    ProcessTransportJobs();
    if (host::HWND hwnd = WindowOf()) host::UpdateWindow(hwnd);
  } else {
    s.shownSong = top;
    int width = s.clientWidth, height = s.clientHeight;
    if (host::HWND hwnd = WindowOf()) {
      host::RECT client{};
      host::GetClientRect(hwnd, &client);
      width = client.right;
      height = client.bottom;
    }
    EraseBox(x, y, width, height);
    window.layout = DrawTransport(x + 4, y + 3, width - 8, height - 6, static_cast<uint16_t>(s.options | kTransportWindowLayout),
                  s.sizeLevel, top, window.recordAttribute);
  }
  SetCurrentSong(saved);
}

int ProcessTransportJobs() {
  SongPtr top = TopSongShown();
  if (!IsSong(top)) return 0;
  TransportNoticeContext context;
  context.song = top;
  context.options = TransportState().options;
  context.transportWindow = true;
  context.blinkTick = Input().eventKind == kEventBlink;
  context.blinkOn = Input().blinkPhase != 0;
  int requests = 0;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    if (n.song() != top) return;
    requests += ProcessTransportJob(context, n.code(), n.value());
  });
  return requests;
}

void TransportClick(int x, int y, bool rightButton, int clickCount) {
  ClickTransportLayout(window.record, window.layout, x, y, rightButton, clickCount, TransportState().sizeLevel);
}

void ClickTransportLayout(WindowRecord* record, const TransportLayout& layout, int x, int y, bool rightButton,
                          int clickCount, int fontIndex) {
  // A click anywhere in the window ends an open entry first.
  EndTransportEntry();
  F field = TransportFieldAt(layout, x, y);
  if (field == F::kCount) return;
  const TransportBox& b = layout.Of(field);
  // A value field is the form engine's: presses, drags and typed entry.
  if (TransportValueItem(field)) {
    InputState& in = Input();
    in.mouseX = static_cast<int16_t>(x);
    in.mouseY = static_cast<int16_t>(y);
    in.clickCount = static_cast<decltype(in.clickCount)>(clickCount);
    SongPtr top = TransportTopSong();
    CurrentSongScope scope(IsSong(top) ? top : CurrentSong());
    PressTransportValueField(record, layout, field, fontIndex);
    return;
  }
  if (field == F::kPositionSlider) {
    if (!rightButton) DragSongPositionBarIn(record, b, x);
    return;
  }
  // A right press on the Record, click and Sync buttons opens their popups.
  if (rightButton && (field == F::kRecord || field == F::kClickPlay || field == F::kClickRecord || field == F::kSync)) {
    SpecItem* tree = field == F::kRecord ? RecordPopupTree() : field == F::kSync ? SyncPopupTree() : ClickPopupTree();
    const PopupOrigin at = TransportPopupClientOrigin(record, b, TransportPopupEntries(field));
    PopupMenuAt(tree, at.x, at.y, nullptr);
    return;
  }
  UseTransportField(field, TransportUse{rightButton, clickCount, b.x, b.x + b.w});
  InvalidateBoxOf(record, b);
}

void DragSongPositionBar(const TransportBox& bar, int x) { DragSongPositionBarIn(window.record, bar, x); }

void DragSongPositionBarIn(WindowRecord* record, const TransportBox& bar, int x) {
  if (!bar.shown) return;
  // The bar's inside, within its frame.
  const int left = bar.x + 1, width = std::max(1, bar.w - 2);
  PositionBarDrag(x, left, width);
  host::HWND previous = BeginMouseCapture(record);
  int last = x;
  while (MouseButtons() != 0) {
    const int now = Input().mouseX;
    if (now != last) {
      last = now;
      PositionBarDrag(now, left, width);
    }
    // The position notices redraw the bar and the position fields.
    uperiodic();
  }
  EndMouseCapture(previous);
  InvalidateBoxOf(record, bar);
}

PopupOrigin OpenTransportPopupAt(const TransportBox& field, int entries) {
  // The work area of the monitor the field lies on.
  const host::RECT work = MonitorWorkAreaForRect(host::RECT{field.x, field.y, field.x + field.w, field.y + field.h});
  return TransportPopupOrigin(field.x, field.y + field.h, entries, work.bottom);
}

int TransportPopupEntries(TransportField field) {
  switch (field) {
    case F::kRecord:
      return static_cast<int>(std::size(kRecordPopupEntries));
    case F::kClickPlay:
    case F::kClickRecord:
      return static_cast<int>(std::size(kClickPopupEntries));
    case F::kSync:
      return static_cast<int>(SyncPopupEntries().size());
    default:
      return 0;
  }
}

PopupOrigin TransportPopupClientOrigin(WindowRecord* record, const TransportBox& field, int entries) {
  if (!IsLiveWindowRecord(record) || !record->window) return PopupOrigin{field.x, field.y + field.h};
  host::POINT corner{field.x, field.y};
  host::ClientToScreen(record->window, &corner);
  const PopupOrigin screen = OpenTransportPopupAt(TransportBox{corner.x, corner.y, field.w, field.h, true}, entries);
  host::POINT back{screen.x, screen.y};
  host::ScreenToClient(record->window, &back);
  return PopupOrigin{back.x, back.y};
}

}  // namespace orvandel
