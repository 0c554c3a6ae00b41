// Text tables and the interface language.
//
// Nearly every user-visible text lives in TEXT resources, one per language
// and table letter, named language base + the letter's character code (the
// English table of letter 'G' is 271, the Norwegian one 771).  A table is a
// run of lines "Kk:text" ended by CR LF; inside a text the byte 0x0B
// separates sub-strings (the entries of a value list, a menu item and its
// help line).  A table is loaded on first use, converted in place (every
// separator and line end becomes a zero byte), locked and kept for the rest
// of the run, so a resolved text is a pointer into the locked table; it
// stays valid until the program ends.
//
// The language is chosen once at start (preferences, then the registry,
// then the WIN.INI country); a change in the preferences takes effect at the
// next start.  User-interface thread only: the engine never resolves texts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handle_memory.h"
#include "platform/text.h"

namespace orvandel {

// ---- languages -------------------------------------------------------------

inline constexpr int kLanguageDefault = 1;  // none chosen ("Default Language")
inline constexpr int kLanguageEnglish = 2;
inline constexpr int kLanguageGerman = 3;
inline constexpr int kLanguageFrench = 5;
inline constexpr int kLanguageDutch = 6;
inline constexpr int kLanguageNorwegian = 7;
// 4, 8 and 9 are reserved: accepted, and served by the English tables.
inline constexpr int kLanguageLast = 9;

// The language list in its fixed form, by language number 1-9 ("Default
// Language", "English", "Deutsch", "(reserved)", "Français", "Nederlands",
// "(reserved)" ...; Windows-1252).  Null outside 1-9.  The help file names
// use these; the preferences show the translated list (text C "la").
const char* LanguageName(int language);

// Chooses the language and stores its base (number x 100) for the run.
void InitLanguage();
// The language base stored by InitLanguage (0 before it ran).
int16_t LanguageBase();
// The language number (2-9): the preferences, else the registry, else the
// WIN.INI country; out-of-range results become English.
int ChooseLanguage();
// The registry value "Language" of the program's key (0 when absent, not a
// 32-bit number, or not below 10).
int ReadRegistryLanguage();
// The preferences' language byte; a value of 0 or less is stored back as 1.
int PreferencesLanguage();
// The callback of the preferences' language field: asks for a restart.
void LanguageChangedAlert(int language);

// ---- tables and texts ------------------------------------------------------

// The text a missing entry resolves to.
inline constexpr char kTextNotFound[] = " Text not found! ";

// Resource type codes: the four characters, most significant byte first.
constexpr uint32_t MakeTypeCode(const char (&name)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}
inline constexpr uint32_t kResourceTypeText = MakeTypeCode("TEXT");
inline constexpr uint32_t kResourceTypePref = MakeTypeCode("PREF");

// ResolveTextID (TextID) is declared in platform/text.h.

// Resolves a TextID held in the field and replaces the field by the entry's
// second sub-string (the one after the first separator), which it returns.
// An entry without a separator gives an empty string; a missing entry gives
// " Text not found! ".  A field that holds a string (or nothing) is returned
// unchanged.
const char* ResolveTextTail(Text& field);

// Loads the table of `letter` in the current language (else English) into
// *slot, converted and locked.  Answers 1, or 0 (slot unchanged) when
// neither table exists or memory runs out.
int LoadTextTable(Handle* slot, uint8_t letter);
// The text of entry `id` in a converted table, or " Text not found! " (with
// the not-found alert at most every 10 s).  Never reads past the table's
// end; an entry whose text is not ended inside the table counts as missing.
const char* FindTextEntry(Handle table, TextID id);

// The resource of `type` named baseId + language base in a new unlocked
// Handle, else (or before InitLanguage) the English one, baseId + 200; 0
// when neither exists.
Handle LoadLanguageResource(uint32_t type, int32_t baseId);
// A copy of the resource of `type` named `id` in a new unlocked Handle; 0
// when it is missing.
Handle LoadTypedResource(uint32_t type, int32_t id);

// The user-interface time in milliseconds (TickCount x 5).
uint32_t NowMs();

// Converts a TEXT resource in place: 0x0B, CR LF and a lone CR each become
// one zero byte, every other byte is kept.  Answers the converted length.
// `lineEnds`, when given, receives the offsets of the zero bytes that end an
// entry (as opposed to those that end a sub-string).
uint32_t ConvertTextTable(uint8_t* bytes, uint32_t size, std::vector<uint32_t>* lineEnds = nullptr);

// The cached table of a letter (0 while it has not been loaded).
Handle CachedTextTable(uint8_t letter);

// Tests: retires the cached tables (texts resolved from them stay readable)
// and forgets the language base and the time of the last not-found alert,
// as at start.
void ResetTextTablesForTesting();

}  // namespace orvandel
