// The form-drawn transport (window template index 4): the transport's
// placement records laid out once by the form engine's grid layout in five
// rows of cells, the panel drawn from that layout with its separators and
// the signature's "/", its update pass by the transport's notice table, and
// its window: clicks, typed entry and popups work on the laid-out boxes
// exactly as they do in the transport window.
//
// The grid: five rows of cells, each row at least a fifth of the 400 x 200
// panel high, in font size 64's metrics.  Rows 0, 1 and 3 hold three group
// columns whose widths are fixed from the widest measured group of the
// column (buttons; positions; tempo, signature and song end), row 2 the two
// locators side by side, row 4 the activity lines, the free events and the
// position bar over the rest of the width.  A wider font widens the panel;
// nothing is cut.  While cycle and punch are both on, the punch-locator
// group (font size 101) takes the locators' row.  User-interface thread
// only.
#pragma once

#include <array>
#include <span>

#include "engine/windows/transport_drawing.h"

namespace orvandel {

struct WindowRecord;

// The least size of the panel, the grid's rows and the fonts.
inline constexpr int kFormTransportWidth = 400;
inline constexpr int kFormTransportHeight = 200;
inline constexpr int kFormTransportRows = 5;
inline constexpr int kFormTransportFont = 64;
inline constexpr int kFormTransportPunchFont = 101;

// Lays the placement records out once (again on every call) in the grid.
// Called at start-up.
void LayoutTransportWindow();
// Where the grid layout put a field (not shown when it takes no cell of
// its own: the click button while recording and the punch positions).
const TransportBox& FormTransportBox(TransportField field);
// The panel the layout fills, at (0, 0).
TransportBox FormTransportPanel();
// The separators the panel draws (one pixel wide or high), between the
// group columns and between the rows that do not share them.
std::span<const TransportBox> FormTransportSeparators();
// Where the "/" between the signature's numerator and denominator stands.
const TransportBox& FormTransportSlash();

// The punch-locator group: while cycle and punch are both on, these 8
// records are drawn in font size 101 in the cells of the locators, two rows
// of a "to start" button, a locator, its locator button and a punch
// position; records of the grid under it give way.
inline constexpr std::array<TransportField, 8> kFormPunchGroup = {
    TransportField::kToStartLeft,  TransportField::kLeftLocator,  TransportField::kLeftLocatorButton,
    TransportField::kPunchIn,      TransportField::kToStartRight, TransportField::kRightLocator,
    TransportField::kRightLocatorButton, TransportField::kPunchOut};
// Where a draw of the form puts a field with cycle and punch on or off
// (not recording).
TransportBox FormTransportBoxFor(TransportField field, bool cycleAndPunch);
// The same for the song's state: while recording, the recording click
// button takes the click button's cell.
TransportBox FormTransportBoxFor(TransportField field, const TransportLayoutState& state);
// Every field's box for the state, moved to (x, y).
TransportLayout FormTransportLayout(int x, int y, const TransportLayoutState& state);
// The fields of the form one notice draws again: the notice table's, and
// for the signature notices the signature group and the three position
// groups (song position, locators, punch locators).
std::array<bool, kTransportFieldCount> FormTransportFieldsOf(const TransportNoticeContext& context, NoticeCode code,
                                                             int32_t value);
// The content routine of the form-drawn transport: a full draw frames the
// panel, draws the separators, the "/" and the fields; the update pass
// redraws by the notice table.  Answers the number of fields drawn.
int DrawTransportForm(int x, int y, bool update);

// ---- The window ----
// Gives a new window of the form-drawn type its content, clicks and
// update pass, and sizes it to the panel.
void InstallFormTransportWindow(WindowRecord* record);
// The open form-drawn transport window, null when none is open.
WindowRecord* FormTransportWindowRecord();
// A press in the window's client area at (x, y), on the boxes the window
// drew last.
void FormTransportClick(int x, int y, bool rightButton, int clickCount);
// The window's update pass: the boxes of the fields the dispatched notices
// of the top song name are drawn again (the whole panel when the top song
// changed, or the layout with cycle, punch or recording).  Answers the boxes asked for.
int FormTransportUpdate();

}  // namespace orvandel
