// The Text Styles window (type 4114): a table of the song's text styles in
// three groups separated by a line (system styles, user styles and, while
// "Show Font References" is on, font references) with the columns name,
// "Font", "Size" and five face boxes; fonts that are not installed show
// their stored name in parentheses and the line under the table says so.
// Its menu makes a new style, shows or hides the font references and
// deletes the unused ones; a double click on a name renames the style in
// place, on an empty part of the table makes a new style; the font column
// opens the font list, the size column steps the size, the face boxes
// toggle their bits.  The window redraws on CN_TEXT_STYLE of its song.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_tree.h"

namespace orvandel {

struct WindowRecord;

inline constexpr uint16_t kTextStylesWindowType = 4114;
inline constexpr char kFontsMissingLine[] = "(Fonts in Brackets are not available now.)";
inline constexpr char kSystemStyleRenameAlert[] = "[1][System Text Styles cannot|be renamed.][Cancel]";
inline constexpr char kFontReferenceRenameAlert[] = "[1][Font References cannot|be renamed.][Cancel]";
inline constexpr int kTextStyleSizeMin = 6;
inline constexpr int kTextStyleSizeMax = 256;
// The face boxes' bits, left to right.
inline constexpr uint8_t kFaceBoxBits[] = {0x01, 0x04, 0x02, 0x80, 0x40};

// ---- the table's layout ----

enum class TextStylesColumn { kNone, kName, kFont, kSize, kFace };
struct TextStylesRow {
  int32_t style = -1;
  int group = 0;  // 0 system, 1 user, 2 font reference
  int y = 0;      // the row's top
};
struct TextStylesLayout {
  int rowHeight = 0;
  int charWidth = 0;
  int nameX = 0, fontX = 0, sizeX = 0, facesX = 0, faceWidth = 0, right = 0;
  int headerY = 0;
  std::vector<TextStylesRow> rows;
  std::vector<int> separators;  // the lines between the groups
  int tableBottom = 0;
  bool fontsMissing = false;  // a listed style's font is not installed
  int missingLineY = 0;
};
// The layout of the current song's styles in display order.
TextStylesLayout LayOutTextStyles(bool showFontReferences, int charWidth, int rowHeight);
// What the Font column shows for a style: the marked name, or the stored
// name in parentheses when the font is not installed.
std::string TextStyleFontText(int32_t style);
// The row and column under a point (row -1: no row).
struct TextStylesHit {
  int row = -1;
  TextStylesColumn column = TextStylesColumn::kNone;
  int faceBox = -1;
};
TextStylesHit HitTextStyles(const TextStylesLayout& layout, int x, int y);

// ---- the window ----

// Opens the window on a style (brought to the front when open); answers
// its record, null when it could not open.
WindowRecord* OpenTextStylesWindow(int32_t style);
// Gives a record of type 4114 its drawing, clicks, notices and menu.
void InstallTextStylesWindow(WindowRecord* record);
WindowRecord* TextStylesWindow();
int32_t TextStylesSelectedStyle();
bool ShowingFontReferences();
void DrawTextStylesWindow();
// The layout the window draws and takes clicks with, in its font (the
// current port's).
TextStylesLayout TextStylesWindowLayout();
// A click in the window's client area (a double click with clickCount 2).
void TextStylesClick(int x, int y, int clickCount);
SpecItem* TextStylesMenuBar();
void ResetTextStylesWindowForTesting();

// ---- what the window does ----

// "New Text Style": a user style "* New Text Style", sample "123", 12
// points, no face; posts CN_TEXT_STYLE (0).  Answers its offset or -1.
int32_t NewTextStyle();
void ToggleShowFontReferences();
// "Delete Unused References".
int DeleteUnusedFontReferences();
// A style's font chosen from the font list: the name and second index of
// the chosen font; with `allWithOldFont` every other style of the old font
// name takes the new font too and every text is measured again
// (CN_TEXT_STYLE -1), else this style's texts (CN_TEXT_STYLE for it).
// Answers whether the style changed.
bool ChangeTextStyleFont(int32_t style, int fontIndex, bool allWithOldFont);
// A face box toggled: the bit flipped, the style's texts measured again.
bool ToggleTextStyleFace(int32_t style, uint8_t bit);
// The size column: the size within 6 to 256, the texts measured again.
bool SetTextStyleSize(int32_t style, int size);
// Starts the in-place rename of a style's name (23 characters), or shows
// the refusal for a system style or a font reference.  Answers whether
// the edit opened.
bool RenameTextStyle(int32_t style);

}  // namespace orvandel
