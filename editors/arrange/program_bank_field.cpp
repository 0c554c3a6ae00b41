/*
 * Shows, steps, parses and draws a 16-bit word that packs a program and a bank, as the routines of
 * one custom value type. A click goes to ClickProgramBank, which picks the part, sets the range of
 * the shared type and hands over to the common step or popup code. The get, set and draw routines
 * learn the part, port and object from three statics, so these must be set before a list opens or
 * a name is drawn. Typed text takes another way: it sets both parts at once, whatever the current
 * part.
 */
#include "editors/arrange/program_bank_field.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "editors/common/env_object_helpers.h"
#include "engine/patch_names.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/value_display.h"
#include "forms/value_entry.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint8_t kProgramHardSpace = 0xA0;
constexpr int kBankNameCells = 4;
constexpr int kBankPartCells = 2;
constexpr int kProgramEqualsCells = 5;
constexpr int kProgramNameCells = 7;
constexpr uint16_t kProgramEntryFormat = 11;
constexpr uint16_t kProgramFieldFormat = 10;
constexpr int kSmallFontAlias = 100;
constexpr int kFontBandPixels = 2;
constexpr int kProgramListCells = 23;
constexpr int kProgramListMargin = 8;
constexpr int kCategoryListWidth = 190;

int ProgramCharWidth() { return std::max<int>(Port().charWidth, 1); }

// Low byte first, one byte at a time, so the word may lie at an odd address.
uint16_t ProgramWordAt(DataPtr data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }
void PutProgramWord(DataPtr data, uint16_t word) {
  data[0] = static_cast<uint8_t>(word);
  data[1] = static_cast<uint8_t>(word >> 8);
}

int ProgramSongMethod() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
}

// The bank lookup for a word: no bank reads as no bank (index -1), which
// the lookup answers with the module's default table.
BankLabel LookUpBank(uint16_t word) {
  return GetPatchName(ProgramSongMethod(), BankOfWord(word) - 1, ProgramBankPort(), ProgramBankObject());
}

bool IsProgramBlank(char c) { return c == ' ' || static_cast<uint8_t>(c) == kProgramHardSpace; }

// One unsigned number from *p on (blanks before it skipped); false when
// none is there.  *p moves past it.
bool NextProgramNumber(const char** p, int* value) {
  // Everything up to the first digit is passed over, not just blanks: "3/12" gives 3, then 12.
  const char* s = *p;
  while (*s && !std::isdigit(static_cast<unsigned char>(*s))) ++s;
  if (!*s) return false;
  long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    // Stops growing at six digits so that long input cannot overflow, while the remaining digits
    // are still consumed: 1234567 gives 123456, and the clamps in WithBank and WithProgram bring
    // that into range.
    if (v < 100000) v = v * 10 + (*s - '0');
    ++s;
  }
  *value = static_cast<int>(v);
  *p = s;
  return true;
}

CustomValueType MakeProgramBankType() {
  CustomValueType t;
  t.draw = &DrawProgramBank;
  t.change = &ClickProgramBank;
  t.set = &SetProgramBank;
  t.get = &GetProgramBank;
  t.text = &ProgramBankText;
  // The maximum here is only a start value; ClickProgramBank sets it to that of the clicked part
  // before a step or list.
  t.inner.head = ValueHead{SpecItem{kKindNumber}, 0, kProgramMaximum, 0, 0, 15};
  return t;
}
CustomValueType programBankType = MakeProgramBankType();

}  // namespace

// Clamps rather than wraps, and leaves the other bits alone: program 200 put into 0x0305 gives
// 0x037F.
uint16_t WithProgram(uint16_t word, int program) {
  return static_cast<uint16_t>((word & ~kProgramBits) | (std::clamp(program, 0, kProgramMaximum) & kProgramBits));
}
// Takes the bank plus one, so bank 2 goes in as 3 and turns 0x0005 into 0x0305; 0 removes the
// bank.
uint16_t WithBank(uint16_t word, int bankPlusOne) {
  return static_cast<uint16_t>((word & ~kBankBits) | (std::clamp(bankPlusOne, 0, kBankMaximum) << kBankShift));
}

ProgramBankPart& ProgramBankMode() {
  static ProgramBankPart mode = ProgramBankPart::Program;
  return mode;
}
uint8_t& ProgramBankPort() {
  static uint8_t port = 0;
  return port;
}
int32_t& ProgramBankObject() {
  static int32_t object = -1;
  return object;
}

int32_t GetProgramBank(SpecItem*, DataPtr data) {
  if (!data) return 0;
  const uint16_t word = ProgramWordAt(data);
  return ProgramBankMode() == ProgramBankPart::Bank ? BankOfWord(word) : ProgramOfWord(word);
}

void SetProgramBank(SpecItem*, DataPtr data, int32_t value) {
  if (!data) return;
  const uint16_t word = ProgramWordAt(data);
  // This clamp fits the program; for the bank, WithBank narrows the value further, so 100 ends as
  // 63.
  const int v = static_cast<int>(std::clamp<int32_t>(value, 0, kProgramMaximum));
  PutProgramWord(data, ProgramBankMode() == ProgramBankPart::Bank ? WithBank(word, v) : WithProgram(word, v));
}

std::string ProgramBankEntryText(uint16_t word) {
  char text[16];
  const int bank = BankOfWord(word);
  // The bank is shown one lower than stored: 0x040C reads "  3  12".
  if (bank == 0) std::snprintf(text, sizeof text, " %% %3d", ProgramOfWord(word));
  else std::snprintf(text, sizeof text, "%3d %3d", bank - 1, ProgramOfWord(word));
  return text;
}

bool ParseProgramBankText(const char* text, uint16_t* word) {
  if (!text || !word) return false;
  const char* p = text;
  while (*p && IsProgramBlank(*p)) ++p;
  // A leading digit decides whether the first number can be a bank: "3 12" gives 0x040C from a
  // zero word, while "12" and "- 12" both give program 12 without a bank.
  const bool startsWithDigit = std::isdigit(static_cast<unsigned char>(*p)) != 0;
  const char* rest = p;
  int first = 0, second = 0;
  if (startsWithDigit) {
    NextProgramNumber(&rest, &first);
  } else {
    // The first part is a mark for no bank ("-", "%"): skip it.
    while (*rest && !IsProgramBlank(*rest) && !std::isdigit(static_cast<unsigned char>(*rest))) ++rest;
  }
  const bool hasSecond = NextProgramNumber(&rest, &second);
  if (startsWithDigit && hasSecond) {
    *word = WithProgram(WithBank(*word, first + 1), second);
    return true;
  }
  if (startsWithDigit) {
    *word = WithProgram(WithBank(*word, 0), first);
    return true;
  }
  if (!hasSecond) return false;
  *word = WithProgram(WithBank(*word, 0), second);
  return true;
}

int32_t ProgramBankText(int mode, char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  DataPtr data = Walk().fieldData;
  if (!data) return 0;
  const uint16_t word = ProgramWordAt(data);
  if (mode == 0) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", ProgramBankEntryText(word).c_str());
    return kProgramBankTextWidth;
  }
  // Starts as the stored word, since the parser keeps the bits outside program and bank from it.
  uint16_t next = word;
  // Set before parsing, so text without a number also counts as applied and leaves the word as it
  // was.
  EntryValueApplied() = true;
  // A typed leading '-' or '+' reaches here cut off, as a relative step
  // would: it is the mark of no bank.
  const std::string typed = RelativeParse() ? std::string("- ") + buffer : std::string(buffer);
  if (!ParseProgramBankText(typed.c_str(), &next) || next == word) return ProgramOfWord(word);
  PutProgramWord(data, next);
  RedrawCurrentField();
  RunFieldChange(next, word, 0);
  return ProgramOfWord(next);
}

std::string BankNameText(uint16_t word) { return BankNameText(word, ProgramBankPort(), ProgramBankObject()); }

std::string BankNameText(uint16_t word, uint8_t port, int32_t object) {
  if (BankOfWord(word) == 0) return "  - ";
  const BankLabel label = GetPatchName(ProgramSongMethod(), BankOfWord(word) - 1, port, object);
  // The length is bounded in case the label fills its array without a closing null; the resize
  // then pads or cuts the name to four cells.
  std::string name(label.text, strnlen(label.text, sizeof label.text));
  name.resize(kBankNameCells, ' ');
  return name;
}

std::string ProgramFieldText(uint16_t word, uint8_t port, int32_t object) {
  std::string text = BankNameText(word, port, object);
  const ValueCells cells = FormatValueCells(ProgramOfWord(word), kProgramFieldFormat);
  for (int k = 0; k < cells.cells && cells.text[k]; ++k)
    text += static_cast<uint8_t>(cells.text[k]) == kProgramHardSpace ? ' ' : cells.text[k];
  return text;
}

void DrawBankName(int x, int y, uint16_t word) {
  DrawTextAt(x, y, BankNameText(word).c_str());
  if (BankOfWord(word) == 0) return;
  if (const char* category = VoiceCategoryName(ProgramSongMethod(), BankOfWord(word) - 1))
    DrawTextAt(x + kBankNameCells * ProgramCharWidth(), y, category);
}

void DrawProgramBank(SpecItem* item, int x, int y, DataPtr data) {
  if (!data) return;
  const uint16_t word = ProgramWordAt(data);
  if (DrawingPopupEntry()) {
    if (ProgramBankMode() == ProgramBankPart::Bank) {
      DrawBankName(x, y, word);
      return;
    }
    const int program = ProgramOfWord(word);
    // A popup row has fixed columns: the number from cell 0, "=" at cell 5 and the name at cell 7.
    DrawValue(program + GetDisplayOffset(item), kProgramEntryFormat, x, y);
    DrawTextAt(x + kProgramEqualsCells * ProgramCharWidth(), y, "=");
    // Called for its effect, not its label: it makes the bank's table the one CurrentNameTable
    // returns below.
    LookUpBank(word);
    // One byte longer than a name and zeroed, so a name of full length still ends in a null.
    char name[kPatchNameLength + 1] = {};
    std::memcpy(name, CurrentNameTable().Entry(program), kPatchNameLength);
    DrawTextAt(x + kProgramNameCells * ProgramCharWidth(), y, name);
    return;
  }
  // The field is drawn in font 0 (or its small alias 100); in any other
  // font it switches to font 0 and sets the number off the name by a band.
  const int font = Port().fontSizeIndex;
  const bool switched = font != 0 && font != kSmallFontAlias;
  if (switched) SetFontSize(0);
  DrawTextAt(x, y, BankNameText(word).c_str());
  // The width is read after the font switch, so with 8-pixel characters in font 0 the number
  // starts 32 pixels in, or 34 after a switch.
  const int numberX = x + kBankNameCells * ProgramCharWidth() + (switched ? kFontBandPixels : 0);
  DrawValue(ProgramOfWord(word), kProgramFieldFormat, numberX, y);
  if (switched && font >= 0) SetFontSize(font);
}

ProgramBankListSize ProgramBankListSizeFor(ProgramBankPart part, int method) {
  ProgramBankListSize size;
  if (part == ProgramBankPart::Program) {
    const FontMetrics font = FontMetricsOf(0);
    size.width = kProgramListCells * std::max<int>(font.charWidth, 1) + kProgramListMargin;
    size.rowHeight = font.lineHeight + 1;
  } else if (VoiceCategoryName(method, 0)) {
    size.width = kCategoryListWidth;
  }
  return size;
}

int ClickProgramBank(int mode, int32_t amount) {
  // Only a press not yet held long picks the part; once it counts as held, the part chosen at the
  // press stays even if the mouse has moved.
  if ((mode & 0xFF) == kSetFromPress && !IsHeldLong()) {
    const int offset = Input().mouseX - Walk().x;
    // The split lies inside the four-cell bank name: with 8-pixel characters offset 16 is still
    // the bank, 17 the program.
    ProgramBankMode() = offset > kBankPartCells * ProgramCharWidth() ? ProgramBankPart::Program : ProgramBankPart::Bank;
  }
  const ProgramBankPart part = ProgramBankMode();
  const int savedFont = Port().fontSizeIndex;
  if (part == ProgramBankPart::Program) {
    // The program list is in font 0; its names are the window's patch-list
    // device's (or its instrument's) on that object's port.
    SetFontSize(0);
    const WindowPatchList found = FindWindowPatchListObject();
    // Without such an object the port and object keep their last values.
    if (found.object > 0) {
      ProgramBankObject() = found.object;
      if (const host::Addr32 object = GetEnvObject(found.object)) ProgramBankPort() = EnvObjectRef(object).Port();
    }
  }
  // The type is shared by every place that uses the field, so its maximum has to be set on each
  // click before the step or list reads it.
  programBankType.inner.head.maximum = part == ProgramBankPart::Bank ? kBankMaximum : kProgramMaximum;
  const ProgramBankListSize size = ProgramBankListSizeFor(part, ProgramSongMethod());
  RequestPopupListSize(size.width, size.rowHeight);
  const int result = StepOrPopupValue(mode, amount);
  if (!IsPopupListOpen()) {
    // A step opened no list: the size asked for is not left to the next one.
    RequestPopupListSize(0, 0);
    RedrawCurrentField();
  }
  if (savedFont >= 0 && savedFont != Port().fontSizeIndex) SetFontSize(savedFont);
  return result;
}

SpecItem* ProgramBankItem() { return programBankType.spec(); }

}  // namespace orvandel
