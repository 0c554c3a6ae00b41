// The editor windows' colour records and header metrics: the records the
// editors and the colour schemes draw with (the left header column's dark
// slate, the parameter box's light yellow, the toolbox's light cyan ...),
// how a colour is shaded, and the two header metrics of a window (left
// header width and toolbar height) with the extras that windows with a
// toolbox column (type bit 0x1000) get once.
//
// A component written 0xFF00 in a colour constant is stored as 0xFFFF
// (full intensity); every other value is stored unchanged.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/color_records.h"
#include "platform/editor_view_state.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The toolbar extra (a toolbox window's toolbar height; the toolbox
// column extra added to its left header width is
// platform/editor_view_state.h).
inline constexpr int kToolbarExtra = 5;

struct EditorColorRecords {
  ColorRecord parameterBoxFore;   // light yellow: names and values
  ColorRecord parameterBoxBack;   // dark slate of the left header column
  ColorRecord parameterBoxText;   // grey: the title's mark and row frames
  ColorRecord toolboxFore;        // light cyan
  ColorRecord toolboxBack;
  ColorRecord fieldFore;          // highlighted parameter box rows
  ColorRecord fieldForeHighlighted;
  ColorRecord fieldBack;
  ColorRecord slateLight, slateMid, slateDark;
  ColorRecord greyLight, greyMid, greyDark;
  ColorRecord darkRed[2];
  ColorRecord orange;
  ColorRecord whiteCopy;  // copies of the standard white and red
  ColorRecord redCopy;
  ColorRecord spare[3];   // copies of slate light, mid and dark for form data
};
EditorColorRecords& EditorColors();

// Stores the components with the 0xFF00 rule.
void SetColorRecord(ColorRecord* record, uint16_t red, uint16_t green, uint16_t blue);
// Shades a colour by percent (-100 .. 100): negative darkens each component
// to c x (100 + percent) / 100, otherwise lightens it to
// 0xFFFF - (0xFFFF - c) x (100 - percent) / 100.
void ShadeColor(ColorRecord* record, uint16_t red, uint16_t green, uint16_t blue, int percent);

// ApplyWindowMetrics, then the form walk's fore colour becomes the standard
// text colour and its back colour the standard back colour.
void InitWindowColors();
// Notes the screen font height, applies the change of the two extras to
// every open window, every template and the default left header widths
// (so that they count once), and sets the colour records.
void ApplyWindowMetrics();
// ApplyWindowMetrics when the screen font height changed since it last ran
// (a dialog closed).
void CheckFontHeightChange();
// InitWindowColors, then every window drawn again.
void RefreshWindowsAfterFontChange();

// The default left header width of a template index (0 .. 36), with the
// toolbox column extra applied to toolbox types; 0 for other indexes.
int DefaultLeftHeaderWidth(int templateIndex);

// The toolbar height: the toolbar extra for a type with bit 0x1000 (not
// the environment, 4112, while its left header width is below 12), else 0.
void ComputeToolbarHeight(EditorWindowPtr window);
// (SetLeftHeaderWidth, the side column's width as a toolbox window
// stores it, is platform/editor_view_state.h.)
// Computes the toolbar height when negative, clears the content row offset,
// shrinks the current item box by the toolbar height; y + toolbar height.
int GetToolbarBottom(EditorWindowPtr window, int x, int y);
// With frame flag 0x8000 GetToolbarBottom, else y + the font's line
// height + 1.
int HeaderContentTop(EditorWindowPtr window, int x, int y);
// The current item box height becomes the window height minus the row
// offset; answers the row offset plus the form's top origin.
int GetContentTopRow();

// Tests: the applied extras and font height forgotten, the default left
// header widths back to their start.
void ResetEditorColorsForTesting();

}  // namespace orvandel
