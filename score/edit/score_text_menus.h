// The score's text menus: the font menu (the font list), the size menu
// (" 9" to " 24" and "Other...") and the face menu, their current values,
// the check marks they get from the selected texts and lyrics of the
// sequences a score window shows, and what choosing an item does: a font
// gives the selected texts that font's font reference, a size sets the
// Plain Text style's size, a face item sets or clears a face bit of every
// selected text.  They stand in the "Text" menu of the score window's local
// menu bar with the "Text Font" command and the Text Styles window's opener.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The current text menu values (module state): font index, alignment,
// size (12 at start) and face bits.
struct TextMenuValues {
  int16_t font = 0;
  int16_t alignment = 0;
  int16_t size = 12;
  uint8_t face = 0;
  bool operator==(const TextMenuValues&) const = default;
};
TextMenuValues& CurrentTextMenuValues();

// The common values of the selected texts and lyrics of the sequences, and
// which of them differ between two texts.
struct TextMenuSelection {
  int texts = 0;
  TextMenuValues values;
  bool fontMixed = false;
  bool alignmentMixed = false;
  bool sizeMixed = false;
  bool faceMixed = false;
};
TextMenuSelection GatherTextMenuValues(const int32_t* sequences, int count);

// Computes the common values over the sequences the current score window
// shows, makes them the current values, checks the menus' items and then
// puts back the current values that were mixed.  A mixed value checks no
// item of its menu.
void UpdateTextMenus();
void UpdateTextMenusFor(const int32_t* sequences, int count);

// The size items' values; "Other..." carries 32.
inline constexpr int kTextSizeItems[] = {9, 10, 12, 14, 18, 24};
inline constexpr int kOtherTextSize = 32;
inline constexpr int kTextSizeDialogMin = 3;
inline constexpr int kTextSizeDialogMax = 127;
// Sets the current size, the open score text edit's font size, the size
// menu's check mark and the Plain Text style's size, then measures the
// texts of that style again and posts CN_TEXT_STYLE (0; with Ctrl held
// every text and -1).  Sizes below 1 are refused.
void SetScoreTextSize(int size);
// The size menu's handler: a size item, or "Other..." which opens the
// "Text Size" dialog.
int TextSizeMenuCommand(int value);
// The "Text Size" dialog at the pointer (50 pixels left of it and 25
// above, 170 x 60) with one size field of 3 to 127; a size typed there is
// set as the size items set theirs.
void OpenTextSizeDialog();
void CloseTextSizeDialog();
SpecItem* TextSizeDialogForm();

// The face items: plain, bold, italic, underline, shadow, boxed, circled.
inline constexpr int kTextFaceItems = 7;
inline constexpr uint8_t kTextFaceItemBits[kTextFaceItems] = {0, 0x01, 0x02, 0x04, 0x10, 0x80, 0x40};
// The plain item clears the current face, another item toggles its bit;
// the open edit's face follows; then, with the undo step "Text Face", the
// face is set in every selected text of the shown sequences and of the
// global text list.
void SetScoreTextFace(int item);
int TextFaceMenuCommand(int value);
// The face change of one value on the selected texts and lyrics of the
// sequences: the value's high byte the mask, its low byte the bits; 0
// clears every text's face mask and bits.  A bit that then equals the bit
// of the text's font style is dropped from its mask.  With `globalTexts`
// the selected texts of the global text list change as well (the face items
// change every selected text, as the score's value changes do).  Measures
// each text again and posts CN_SEQUENCE_CONTENT per changed sequence, and
// CN_SCORE_SYMBOLS for the current sequence when a global text changed;
// answers the texts changed.
int ApplyTextFaceChange(const int32_t* sequences, int count, int value, bool globalTexts = false);

// The menus' items: the font menu is the font list's.
ItemRun TextSizeMenuItems();
ItemRun TextFaceMenuItems();

// ---- the score window's "Text" menu ----

// The "Text" entry of the score window's local menu bar: "Font" (the font
// list), "Size", "Face", "Text Font" (the font dialog for the Plain Text
// style) and "Text Styles" (the Text Styles window).  Made on first use; opening it (or one of its menus as a popup)
// runs UpdateTextMenus through TextMenuHook first.
SpecItem* ScoreTextMenuEntry();
// The items of its "Font" menu: one per entry of the font list (at most
// kMaxScoreFontMenuItems, so that the items stay within the command ids of
// a window's local menus), labelled and numbered as the font list's.
inline constexpr int kMaxScoreFontMenuItems = 800;
ItemRun ScoreFontMenuItems();
// A font chosen from the "Font" menu: the current font becomes it and,
// with the undo step "Text Font", every selected text and lyric takes the
// font reference of that font (found or created) as its font, through the
// score's value change over the current score window's selection.  An index
// outside the font list changes nothing.  Answers the changed sequences.
int SetScoreTextFont(int fontIndex);
// The "Font" menu's handler: the font index is the chosen item's own value.
int ScoreFontMenuCommand(int value);
// "Text Styles": opens the Text Styles window on the style of the first
// selected text (none without one); enabled while a song is current.
int TextStylesMenuCommand(int value);

// What the menus change in the score's in-place text edit while it is open
// (registered by InstallTextMenuEditHooks, score/edit/text_object_edit.h);
// without a registration no edit is open.
struct OpenTextEditHooks {
  bool (*isOpen)() = nullptr;
  void (*setFontSize)(int pixels) = nullptr;
  void (*setFace)(uint8_t face) = nullptr;
  void (*refresh)() = nullptr;
};
OpenTextEditHooks& TextMenuEditHooks();

}  // namespace orvandel
