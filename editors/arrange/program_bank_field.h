// The program/bank field: a custom value type over an instrument's 16-bit
// program word, shared by the track list's program list and the event
// list.  The word holds the program in bits 0-6 and the bank + 1 in bits
// 8-13 (0: no bank); bit 7 and bits 14-15 belong to others and are kept by
// every change.  The mode byte says which part the get and set routines
// work on.  As a field it shows the bank's name in 4 character cells and
// the program number after it; in the popup list each entry shows the number, "="
// and the program's name from the current sound module's table.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"

namespace orvandel {

inline constexpr uint16_t kProgramBits = 0x007F;
inline constexpr uint16_t kBankBits = 0x3F00;  // bank + 1; 0 no bank
inline constexpr int kBankShift = 8;
inline constexpr int kProgramMaximum = 127;
inline constexpr int kBankMaximum = 63;        // the largest bank + 1 the word holds
inline constexpr int kProgramBankTextWidth = 8;

// The parts of a program word.
inline int ProgramOfWord(uint16_t word) { return word & kProgramBits; }
inline int BankOfWord(uint16_t word) { return (word & kBankBits) >> kBankShift; }  // bank + 1
uint16_t WithProgram(uint16_t word, int program);
uint16_t WithBank(uint16_t word, int bankPlusOne);

// Which part the get and set routines use.
enum class ProgramBankPart : uint8_t { Program, Bank };
ProgramBankPart& ProgramBankMode();
// The port and object the names are looked up for (the clicked
// instrument's; object -1 for none).
uint8_t& ProgramBankPort();
int32_t& ProgramBankObject();

// Get and set on the word at `data` in the current part.
int32_t GetProgramBank(SpecItem* item, DataPtr data);
void SetProgramBank(SpecItem* item, DataPtr data, int32_t value);

// The text of a word: the bank - 1 in 3 characters (" % " for no bank), a
// blank, the program in 3 characters.
std::string ProgramBankEntryText(uint16_t word);
// Parses typed text into a word (bits outside program and bank kept):
// leading blanks and hard spaces skipped; two numbers give bank and
// program when the text starts with a digit, else no bank and the second
// number's program; one number sets the program and no bank.  False when
// no number is there.
bool ParseProgramBankText(const char* text, uint16_t* word);
// The custom text routine: mode 0 writes the text (answers its width),
// mode 1 parses and stores the word itself.
int32_t ProgramBankText(int mode, char* buffer, int size);

// The bank's name fitted into 4 character cells ("  - " for no bank),
// looked up for the field's port and object, or for the given ones.
std::string BankNameText(uint16_t word);
std::string BankNameText(uint16_t word, uint8_t port, int32_t object);
// The field as text cells: the bank's name in 4 cells, then the program
// number in 3: seven cells, the display the event list's program column
// shows.
std::string ProgramFieldText(uint16_t word, uint8_t port, int32_t object);
void DrawBankName(int x, int y, uint16_t word);
// The draw routine: the popup entry or the field (in a font other than 0
// and 100 the field is drawn in font 0, the number 2 pixels further off
// the name, and the font is put back).
void DrawProgramBank(SpecItem* item, int x, int y, DataPtr data);
// The size of the popup list of a part (0: the list's own): the program
// list 23 characters of font 0 + 8 wide in rows one font-0 line + 1 high,
// the bank list 190 wide for a patch-name model with voice categories.
struct ProgramBankListSize {
  int width = 0;
  int rowHeight = 0;
};
ProgramBankListSize ProgramBankListSizeFor(ProgramBankPart part, int method);
// The change routine: a press left of 2 character widths works on the
// bank, else on the program; a short press steps, a long one opens the
// popup list in its size.  The program part works in font 0 with the names
// of the window's patch-list object (editors/common/env_object_helpers.h)
// on that object's port.
int ClickProgramBank(int mode, int32_t amount);

// The field's item.
SpecItem* ProgramBankItem();

}  // namespace orvandel
