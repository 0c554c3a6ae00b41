// Drawing the transport: the layout of the fields in their groups, the
// drawing of each field from the song's `DisplayHeader`, the activity lines
// and the solo face, and the window of type 10 itself: its content routine,
// its update pass over the dispatched notices, its clicks, popups and local
// menu, and the form-drawn transport of template index 4.
//
// Layout is a pure computation (`LayoutTransport`) from the area, the
// layout flags and the font metrics, so what a click hits and what a notice
// redraws are the boxes that drawing used.  User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/sequencer_idle_poll.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_layout.h"
#include "engine/windows/transport_window.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {

struct WindowRecord;

// The metrics a layout is computed from: `TransportMetrics` and
// `TransportMetricsOf` (engine/windows/transport_layout.h).

// What of the song decides the layout: which click button shows, and
// whether the punch locators replace the icon field.
struct TransportLayoutState {
  bool recording = false;
  bool cycleAndPunch = false;
};
TransportLayoutState TransportLayoutStateOf(SongPtr song);

struct TransportBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool shown = false;
  bool Contains(int px, int py) const { return shown && px >= x && py >= y && px < x + w && py < y + h; }
};
// A label of the legend: its text in the legend's font (size 100) with
// the top of its line at y.
struct TransportLabel {
  const char* text = nullptr;
  int x = 0, y = 0;
  // The label ends at x (it starts at x - width).
  bool endsAtX = false;
  int width = 0;   // the text's width in the legend's font
  int height = 0;  // the legend's line height
  int Left() const { return endsAtX ? x - width : x; }
  TransportBox Box() const { return TransportBox{Left(), y, width, height, text != nullptr}; }
};
struct TransportLayout {
  std::array<TransportBox, kTransportFieldCount> fields{};
  TransportBox iconField;  // icon 905, when the punch locators do not show
  TransportBox songName;
  std::array<TransportLabel, 12> labels{};
  int labelCount = 0;
  const TransportBox& Of(TransportField f) const { return fields[static_cast<size_t>(f)]; }
};
// The boxes of every field drawn in the area for the flags (option bits
// 0-1 and the layout bits 0x100-0x800): fields that do not fit before the
// right edge are not shown.  With the legend, the labels of the upper row
// of each group lie on a line above the groups, those of the lower row
// ("   Rew", "     FF", "Signature") on a line below them (the position
// slider then below that); a label is only laid out with its field, moves
// right where it would meet the label before it and is left out where it
// would leave the area, so no two labels overlap.
TransportLayout LayoutTransport(int x, int y, int w, int h, uint16_t flags, const TransportMetrics& metrics,
                                const TransportLayoutState& state);
// The field whose box holds the point, or kCount.
TransportField TransportFieldAt(const TransportLayout& layout, int x, int y);

// Draws every field of the layout for the song's shown header and answers
// the layout drawn.  The Record button is drawn with `recordAttribute` (0
// normal; else the blink look).
TransportLayout DrawTransport(int x, int y, int w, int h, uint16_t flags, int level, SongPtr song,
                              int32_t recordAttribute = 0);
// The time-code light of the Sync button: a small square 5 pixels in from
// the button's lower right corner (not shown for a button too small).
inline constexpr int kSyncLightInset = 5;
inline constexpr int kSyncLightSize = 4;
TransportBox SyncLightBox(const TransportBox& sync);
// Whether a redraw request of the notice table names the field (its shown
// data meets the range, or it is the named special field).
bool RedrawMeetsField(const TransportRedraw& redraw, TransportField field);
// One field of a layout.
void DrawTransportField(const TransportLayout& layout, TransportField field, SongPtr song, const TransportMetrics& m,
                        int32_t recordAttribute);
// One activity line at (x, y): the cell's text, or the empty text before
// any event, in font size 100.
void DrawActivityLine(const ActivityCell& cell, int x, int y, const char* emptyText);
// The solo field's face for the solo byte (SoloFieldFace).
void DrawSoloField(int x, int y, int w, int h, uint8_t soloByte);

// ---- The window ----
// Opens the program's transport window or brings it to the front.
WindowRecord* OpenTransportWindow();
// Gives a new window of type 10 its content, clicks, update pass and local
// menu, and measures it.
void InstallTransportWindow(WindowRecord* record);
// The open transport window, null when none is open.
WindowRecord* TransportWindowRecord();
// The window's content routine: in the update pass (`update`) the notices
// of the top song, else (or when the window shows another song, or a full
// redraw was asked) the whole content at (x, y).
void TransportContent(int x, int y, bool update, bool fullRedraw);
// The update pass: ProcessTransportJob for every dispatched notice of the
// top song that is no final form; answers the redraw requests made.
int ProcessTransportJobs();
// The layout the window drew last (client coordinates).
const TransportLayout& TransportWindowLayout();
// A press in the window's client area at (x, y).
void TransportClick(int x, int y, bool rightButton, int clickCount);
// The song position bar followed with the mouse from a press at x: each
// new mouse x locates the song (PositionBarDrag) until the button is up.
void DragSongPositionBar(const TransportBox& bar, int x);
// The same for a bar of another window, the mouse captured by that window.
void DragSongPositionBarIn(WindowRecord* record, const TransportBox& bar, int x);
// A press at (x, y) on a layout drawn in a window (client coordinates): a
// press on a value field is handled by the form engine over the field's
// value item in the font `fontIndex` (engine/windows/transport_value_items.h:
// a double click opens its typed entry, a press drags it), a press on the
// position bar follows the mouse, a right press on the Record, click or
// Sync button opens its popup, any other press uses the field.  An open
// entry is ended first.
void ClickTransportLayout(WindowRecord* record, const TransportLayout& layout, int x, int y, bool rightButton,
                          int clickCount, int fontIndex);
// The song the transport shows: the playing song, else the active one.
SongPtr TransportTopSong();
// Asks the window to draw a box of its client area again.
void InvalidateBoxOf(WindowRecord* record, const TransportBox& box);
// The Record button's attribute as the blink notices set it.
int32_t TransportRecordAttribute();

// `OpenTransportPopup`: a popup of `entries` entries under a field of the
// window (screen coordinates of the field's box), answers where it opens.
// It stays on the work area of the monitor the field lies on.
PopupOrigin OpenTransportPopupAt(const TransportBox& field, int entries);
// The entries of the popup a right press on the field opens (0: none).
int TransportPopupEntries(TransportField field);
// Where the popup of a field of a window's layout opens, in the window's
// client coordinates.
PopupOrigin TransportPopupClientOrigin(WindowRecord* record, const TransportBox& field, int entries);

}  // namespace orvandel

// The form-drawn transport shares these types.
#include "engine/windows/transport_form.h"
