/*
 * Covers the program's resources from both sides. The first half registers byte arrays and strings
 * and fetches them through the platform's calls: a find gives a handle, LoadResource turns that
 * into another and LockResource gives the bytes. The second half tests the build tool step by
 * step, from manifest and string list through text and bitmap conversion to the generated source
 * that makes the same registrations. Registrations are kept for the whole process, so tests that
 * add resources use type names that no other test here uses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/mem/global_heap.h"
#include "host/resources.h"
#include "tools/rescomp/codegen.h"
#include "tools/rescomp/convert.h"
#include "tools/rescomp/cp1252.h"
#include "tools/rescomp/manifest.h"

namespace host {
namespace {

// Fixtures registered the way the generated resource data registers itself.
const uint8_t kEnglishTable[] = "C1:Hello\r\nC2:World\r\n";
// Five bytes whose last one is 5, which the lookup test reads to see that the whole array is
// reached.
const uint8_t kDialog[] = {1, 2, 3, 4, 5};
const uint8_t kFirst[] = {0xAA};
const uint8_t kSecond[] = {0xBB, 0xCC};

class ResourcesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The English table leaves out the zero that ends
  // the literal. The PREF resource is named with the string "267" while the TEXT one has the
  // number 267, so that tests can tell the two apart. EMPTY has no bytes and a null pointer.
  static void SetUpTestSuite() {
    RegisterResource(ResName::Name("TEXT"), ResName::Id(267), kEnglishTable, sizeof kEnglishTable - 1);
    RegisterResource(RT_DIALOG, ResName::Name("alertDialog"), kDialog, sizeof kDialog);
    RegisterResource(ResName::Name("PREF"), ResName::Name("267"), kFirst, sizeof kFirst);
    RegisterResource(ResName::Name("EMPTY"), ResName::Id(1), nullptr, 0);
    RegisterString(40001, "Text for \xE9 tests");
  }
};

TEST_F(ResourcesTest, TheStringTableOfTheBuildIsRegistered) {
  char buffer[64];
  // The string comes from the build's own data and not from the fixture. Module 0 and
  // kProgramModule find the same one, and the answer is its 11 characters without the terminator.
  EXPECT_EQ(LoadString(0, 30008, buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "Varno32.prf");
  EXPECT_EQ(LoadString(kProgramModule, 30008, buffer, sizeof buffer), 11);
}

TEST_F(ResourcesTest, LoadStringCutsAndTerminates) {
  // The size includes the terminator: 11 leaves room for ten characters, which ends the text right
  // after 0xE9, and 1 leaves room for the terminator alone.
  struct Case {
    int size;
    int answer;
    const char* text;
  } cases[] = {{64, 16, "Text for \xE9 tests"}, {11, 10, "Text for \xE9"}, {2, 1, "T"}, {1, 0, ""}};
  for (const Case& c : cases) {
    char buffer[64];
    // With no zero in the buffer beforehand, the string comparison passes only if the call writes
    // one.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(0, 40001, buffer, c.size), c.answer) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
  }
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(LoadString(0, 40002, buffer, sizeof buffer), 0);  // missing: empty
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "keep");
  EXPECT_EQ(LoadString(0, 40001, buffer, 0), 0);  // no room: untouched
  EXPECT_STREQ(buffer, "keep");
  // A module handle that is not the program's finds no string, even for an id that exists.
  EXPECT_EQ(LoadString(0x1234, 40001, buffer, sizeof buffer), 0);
}

TEST_F(ResourcesTest, FindByIdAndByNameInEveryForm) {
  HRSRC byId = FindResource(0, MAKEINTRESOURCE(267), "TEXT");
  ASSERT_NE(byId, 0u);
  EXPECT_TRUE(IsHandleOfKind(byId, HandleKind::Resource));
  // "#267" is the text form of the number 267, and type names match in either letter case. Finding
  // a resource again gives the same handle.
  EXPECT_EQ(FindResource(0, "#267", "text"), byId);
  EXPECT_EQ(FindResource(kProgramModule, ResName::Id(267), ResName::Name("Text")), byId);

  HGLOBAL loaded = LoadResource(0, byId);
  ASSERT_NE(loaded, 0u);
  const uint8_t* bytes = LockResource(loaded);
  EXPECT_EQ(bytes, kEnglishTable);  // the compiled bytes themselves, no copy
  EXPECT_EQ(SizeofResource(0, byId), sizeof kEnglishTable - 1);
  // FreeResource releases nothing, so pointers from LockResource stay good after it.
  EXPECT_EQ(FreeResource(loaded), FALSE);
  EXPECT_EQ(LockResource(loaded), kEnglishTable);  // still there after "freeing"

  HRSRC dialog = FindResource(0, "ALERTDIALOG", RT_DIALOG);
  ASSERT_NE(dialog, 0u);
  // 5 is the number behind RT_DIALOG, so both ways of giving the type reach the same resource.
  EXPECT_EQ(FindResource(0, "alertDialog", MAKEINTRESOURCE(5)), dialog);
  EXPECT_EQ(SizeofResource(0, dialog), 5u);
  EXPECT_EQ(LockResource(LoadResource(0, dialog))[4], 5);
}

TEST_F(ResourcesTest, MissingResourcesTellTypeFromName) {
  SetLastError(0);
  // The type TEXT exists here, so the error blames the name; for "WAVE" no resource of the type is
  // registered and the error blames the type.
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(268), "TEXT"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(267), "WAVE"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(FindResource(0, "alertDialog", RT_BITMAP), 0u);
  // The name "267" is a string, not id 267, and the other way round.
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(267), "PREF"), 0u);
  // Without the '#' the digits are a name, and PREF holds a resource of that name.
  EXPECT_NE(FindResource(0, "267", "PREF"), 0u);
  EXPECT_EQ(FindResource(0, "267", "TEXT"), 0u);
  EXPECT_EQ(FindResource(0x1234, MAKEINTRESOURCE(267), "TEXT"), 0u);
}

TEST_F(ResourcesTest, BadHandlesAnswerNothing) {
  // The three calls pass a failure on: LoadResource answers 0 for a bad handle and LockResource
  // answers null for 0, so a chain of them ends in null.
  for (uint32_t bad : {0u, 0x87FFFFFFu, 0x86000001u, 12345u}) {
    EXPECT_EQ(LockResource(bad), nullptr) << bad;
    EXPECT_EQ(SizeofResource(0, bad), 0u) << bad;
    EXPECT_EQ(LoadResource(0, bad), 0u) << bad;
  }
}

TEST_F(ResourcesTest, AnEmptyResourceHasAValidPointerAndSizeZero) {
  HRSRC empty = FindResource(0, MAKEINTRESOURCE(1), "EMPTY");
  ASSERT_NE(empty, 0u);
  // The pointer is not null although null was registered, so a caller can tell an empty resource
  // from a missing one. The size says that nothing may be read.
  EXPECT_NE(LockResource(LoadResource(0, empty)), nullptr);
  EXPECT_EQ(SizeofResource(0, empty), 0u);
}

TEST_F(ResourcesTest, RegisteringAgainReplacesTheBytesUnderTheSameHandle) {
  RegisterResource(ResName::Name("SWAP"), ResName::Id(9), kFirst, sizeof kFirst);
  HRSRC before = FindResource(0, MAKEINTRESOURCE(9), "SWAP");
  // "swap" is the same type as "SWAP", so this replaces the entry. The handle found before the
  // change then leads to the new bytes and the new size.
  RegisterResource(ResName::Name("swap"), ResName::Id(9), kSecond, sizeof kSecond);
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(9), "SWAP"), before);
  EXPECT_EQ(LockResource(LoadResource(0, before)), kSecond);
  EXPECT_EQ(SizeofResource(0, before), 2u);
}

TEST_F(ResourcesTest, TypesAndNamesKeepTheirBoundsAndMatchWindowsLetterCase) {
  // A type and a name that run together the same way are still two
  // resources; a number and the name of its digits are two as well.
  RegisterResource(ResName::Name("AB"), ResName::Name("C"), kFirst, sizeof kFirst);
  // "AB" with "C" and "A" with "BC" both join to "ABC", so a lookup by the joined text would mix
  // them up.
  RegisterResource(ResName::Name("A"), ResName::Name("BC"), kSecond, sizeof kSecond);
  // Registered with size 1, while "BC" of the same type has two bytes, so the size shows which one
  // was found.
  RegisterResource(ResName::Name("A"), ResName::Id(66), kSecond, 1);
  HRSRC first = FindResource(0, "C", "AB"), second = FindResource(0, "BC", "A");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(LockResource(LoadResource(0, first)), kFirst);
  EXPECT_EQ(LockResource(LoadResource(0, second)), kSecond);
  EXPECT_EQ(SizeofResource(0, FindResource(0, MAKEINTRESOURCE(66), "A")), 1u);
  EXPECT_EQ(FindResource(0, "66", "A"), 0u);
  // Accented letters match in either case (Windows-1252 0xE9 and 0xC9).
  RegisterResource(ResName::Name("CAF\xC9"), ResName::Name("cr\xE8me"), kFirst, sizeof kFirst);
  HRSRC upper = FindResource(0, "CR\xC8ME", "caf\xE9");
  ASSERT_NE(upper, 0u);
  EXPECT_EQ(FindResource(0, "cr\xE8me", "CAF\xC9"), upper);
  SetLastError(0);
  // Letter case is ignored but accents are not: a plain E does not match 0xC8.
  EXPECT_EQ(FindResource(0, "CREME", "CAF\xC9"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(ResourcesTest, ACopyInTheAddressSpace) {
  HRSRC table = FindResource(0, MAKEINTRESOURCE(267), "TEXT");
  // The copy is a global memory block of its own that the caller must free, unlike the handle from
  // LoadResource.
  HGLOBAL copy = CopyResourceToGlobal(0, table);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(GlobalSize(copy), sizeof kEnglishTable - 1);
  // GlobalLock answers an address of the program's address space, which HostPtr turns into a
  // pointer the test can read through.
  const uint8_t* bytes = HostPtr(GlobalLock(copy));
  ASSERT_NE(bytes, nullptr);
  EXPECT_NE(bytes, kEnglishTable);
  EXPECT_EQ(std::memcmp(bytes, kEnglishTable, sizeof kEnglishTable - 1), 0);
  GlobalUnlock(copy);
  // GlobalFree answers 0 when it succeeds.
  EXPECT_EQ(GlobalFree(copy), 0u);
  EXPECT_EQ(CopyResourceToGlobal(0, 0x87FFFFFFu), 0u);
}

// ---- the build's UTF-8 to Windows-1252 conversion -------------------------

TEST(Cp1252Conversion, ConvertsEveryCharacterTheCodePageHolds) {
  struct Case {
    const char* utf8;
    // Some literals are split, as in "\xE7" "ais", because a hex escape takes in all hex digits
    // that follow it and the letter a is one.
    std::string cp1252;
  } cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"Fran\xC3\xA7" "ais", "Fran\xE7" "ais"},
      {"\xE2\x82\xAC", "\x80"},          // euro sign
      {"\xC5\xB8", "\x9F"},              // Y with diaeresis
      {"\xC5\xBE\xC5\xA0", "\x9E\x8A"},  // z and S with caron
      {"\xE2\x80\x9C" "q" "\xE2\x80\x9D", "\x93q\x94"},
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // no-break space, y with diaeresis
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(rescomp::Utf8ToCp1252(c.utf8, out)) << c.utf8;
    EXPECT_EQ(out, c.cp1252) << c.utf8;
  }
  std::string zero;
  // The view is given its length, so the zero in the middle is a character to convert and not the
  // end.
  EXPECT_TRUE(rescomp::Utf8ToCp1252(std::string_view("a\0b", 3), zero));
  EXPECT_EQ(zero, std::string("a\0b", 3));
}

TEST(Cp1252Conversion, EveryAssignedByteHasExactlyOneCharacter) {
  int assigned = 0;
  // Tries each code point of the basic plane; a negative answer means that the code page lacks the
  // character.
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    int byte = rescomp::Cp1252Byte(cp);
    if (byte < 0) continue;
    ++assigned;
    // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character and must never be produced.
    EXPECT_TRUE(byte < 0x80 || byte >= 0xA0 || (byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 &&
                                                  byte != 0x9D));
  }
  EXPECT_EQ(assigned, 256 - 5);
  // The control characters U+0080 to U+009F have no byte, though most bytes with these numbers
  // belong to other characters: 0x80 is the euro sign.
  for (char32_t c1 = 0x80; c1 < 0xA0; ++c1) EXPECT_EQ(rescomp::Cp1252Byte(c1), -1) << static_cast<int>(c1);
}

TEST(Cp1252Conversion, RefusesWhatItCannotConvert) {
  struct Case {
    std::string utf8;
    // Counted in bytes to the start of the refused character, not to the byte that breaks it:
    // "ok\xC3" gives 2. In the last case 0xE9 announces a sequence of three bytes, but a 't'
    // follows.
    size_t offset;
    char32_t codePoint;  // 0: malformed
  } cases[] = {
      {"ab\xC5\x81", 2, 0x141},            // L with stroke
      {"\xE2\x86\x92", 0, 0x2192},         // arrow
      {"x\xC2\x81", 1, 0x81},              // C1 control
      {"\xF0\x9F\x8E\xB5", 0, 0x1F3B5},    // outside the basic plane
      {"ok\xC3", 2, 0},                    // cut short
      {"\xC0\xAF", 0, 0},                  // overlong
      {"\xED\xA0\x80", 0, 0},              // surrogate
      {"\xF4\x90\x80\x80", 0, 0},          // above U+10FFFF
      {"a\x80", 1, 0},                     // stray continuation byte
      {"\xE9t\xE9", 0, 0},                 // Windows-1252 text, not UTF-8
  };
  for (const Case& c : cases) {
    std::string out;
    rescomp::ConversionError error;
    EXPECT_FALSE(rescomp::Utf8ToCp1252(c.utf8, out, &error)) << c.utf8;
    EXPECT_EQ(error.offset, c.offset) << c.utf8;
    EXPECT_EQ(error.malformed, c.codePoint == 0) << c.utf8;
    EXPECT_EQ(error.codePoint, c.codePoint) << c.utf8;
  }
  rescomp::ConversionError error{0, 0x141, false};
  EXPECT_EQ(rescomp::DescribeConversionError(error), "U+0141 has no Windows-1252 form");
}

// ---- the resource compiler's inputs and outputs --------------------------

rescomp::ResourceId IdOf(uint16_t id) { return rescomp::ResourceId{true, id, {}}; }
// Like IdOf, this fills one half of the id and leaves the other at zero or empty; the first field
// says which half counts.
rescomp::ResourceId NameOf(const char* name) { return rescomp::ResourceId{false, 0, name}; }

TEST(ResourceManifest, ReadsTypesNamesFilesAndOptions) {
  std::vector<rescomp::ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(rescomp::ParseManifest("# the program's resources\r\n"
                                     "\n"
                                     "TEXT 267 text/english_c.txt cp1252 crlf   # English table C\n"
                                     "  bitmap\t101\tsplash.bmp\r\n"
                                     "DIALOG alertDialog dialogs/alert.dlg\n"
                                     "300 Name#1 data.bin\n",
                                     "resources.list", entries, error))
      << error;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, NameOf("TEXT"));
  EXPECT_EQ(entries[0].name, IdOf(267));
  EXPECT_EQ(entries[0].file, "text/english_c.txt");
  EXPECT_TRUE(entries[0].cp1252);
  EXPECT_TRUE(entries[0].crlf);
  EXPECT_EQ(entries[0].line, 3);
  // A predefined type word becomes its number in any letter case, while TEXT is not predefined and
  // stays a name.
  EXPECT_EQ(entries[1].type, IdOf(2));  // the platform's number for BITMAP
  EXPECT_EQ(entries[1].name, IdOf(101));
  EXPECT_FALSE(entries[1].cp1252);
  EXPECT_EQ(entries[2].type, IdOf(5));
  EXPECT_EQ(entries[2].name, NameOf("alertDialog"));
  EXPECT_EQ(entries[3].type, IdOf(300));
  // A '#' inside a word belongs to the word; the one after blanks on the TEXT line begins a
  // comment.
  EXPECT_EQ(entries[3].name, NameOf("Name#1"));
}

TEST(ResourceManifest, ReportsTheFirstErrorWithItsLine) {
  struct Case {
    const char* text;
    // Made of the file name passed in, the line and the problem. Type and name together identify a
    // resource, so the second TEXT 1 fails although it names another file, and its message points
    // back to the first.
    const char* message;
  } cases[] = {
      {"TEXT 267\n", "list:1: expected TYPE NAME FILE"},
      {"TEXT 1 a.txt\nTEXT 1 b.txt\n", "list:2: the same resource as line 1"},
      {"TEXT 1 a.txt utf16\n", "list:1: unknown option \"utf16\""},
      {"STRING 1 a.txt\n", "list:1: strings belong in strings.txt"},
      {"TE-XT 1 a.txt\n", "list:1: type \"TE-XT\" is not a number or a name"},
      {"70000 1 a.txt\n", "list:1: type number above 65535"},
      {"TEXT 65536 a.txt\n", "list:1: resource number above 65535"},
      {"TEXT 1 ../secret\n", "list:1: the file must lie inside the resources folder"},
      {"TEXT 1 /etc/passwd\n", "list:1: the file must lie inside the resources folder"},
  };
  for (const Case& c : cases) {
    std::vector<rescomp::ManifestEntry> entries;
    std::string error;
    EXPECT_FALSE(rescomp::ParseManifest(c.text, "list", entries, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(ResourceStrings, ReadsIdsTextsAndEscapes) {
  std::vector<rescomp::StringEntry> strings;
  std::string error;
  ASSERT_TRUE(rescomp::ParseStrings("\xEF\xBB\xBF# file messages\r\n"
                                    "30008\tVarno32.prf\r\n"
                                    "10005\t[1][^0|Result Code = ^1][Ok]\n"
                                    "\n"
                                    "1\tFran\xC3\xA7" "ais\\tend\\n\\\\x\ttab\n"
                                    "2\t\n",
                                    "strings.txt", strings, error))
      << error;
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[0].id, 30008);
  EXPECT_EQ(strings[0].text, "Varno32.prf");
  EXPECT_EQ(strings[1].text, "[1][^0|Result Code = ^1][Ok]");
  EXPECT_EQ(strings[2].text, "Fran\xE7" "ais\tend\n\\x\ttab");
  // An id followed by a tab and nothing else is a valid empty string.
  EXPECT_EQ(strings[3].text, "");
  EXPECT_EQ(strings[3].line, 6);
}

TEST(ResourceStrings, ReportsTheFirstErrorWithItsLine) {
  struct Case {
    const char* text;
    // Columns count from 1 at the start of the line, id and tab included: in the line for string
    // 2, the digit, the tab, a and b come before the bad character in column 5.
    const char* message;
  } cases[] = {
      {"12 no tab\n", "s:1: expected id<TAB>text"},
      {"x1\ttext\n", "s:1: the id must be a number from 0 to 65535"},
      {"70000\ttext\n", "s:1: the id must be a number from 0 to 65535"},
      {"1\ta\n1\tb\n", "s:2: string 1 is already on line 1"},
      {"1\tC:\\dir\n", "s:1: unknown escape (write \\\\ for a backslash)"},
      {"1\tok\n2\tab\xC5\x81\n", "s:2: column 5: U+0141 has no Windows-1252 form"},
      {"1\t\xE9\n", "s:1: column 3: malformed UTF-8"},
  };
  for (const Case& c : cases) {
    std::vector<rescomp::StringEntry> strings;
    std::string error;
    EXPECT_FALSE(rescomp::ParseStrings(c.text, "s", strings, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(ResourceConversion, TextBecomesWindows1252WithTheLineEndsAsked) {
  rescomp::ManifestEntry text;
  text.type = NameOf("TEXT");
  text.cp1252 = true;
  text.crlf = true;
  std::string out, error;
  ASSERT_TRUE(rescomp::ConvertResource(text, "\xEF\xBB\xBF" "C1:\xE2\x82\xAC\nC2:x\r\nC3", out, error)) << error;
  // The lone newline gains a carriage return, the pair already there is not doubled, the last line
  // gets no end added, and the byte order mark is dropped.
  EXPECT_EQ(out, "C1:\x80\r\nC2:x\r\nC3");

  text.crlf = false;
  ASSERT_TRUE(rescomp::ConvertResource(text, "a\nb\n", out, error));
  EXPECT_EQ(out, "a\nb\n");
  // The error names the line of the source text, here the third, where the arrow stands.
  EXPECT_FALSE(rescomp::ConvertResource(text, "ok\nstill ok\n\xE2\x86\x92\n", out, error));
  EXPECT_EQ(error, "line 3: U+2192 has no Windows-1252 form");

  rescomp::ManifestEntry binary;
  binary.type = NameOf("PREF");
  // The length is given because of the zero inside. The first three bytes would be dropped as a
  // byte order mark if this were text.
  std::string bytes("\xEF\xBB\xBF\x00\xFF\n", 6);
  ASSERT_TRUE(rescomp::ConvertResource(binary, bytes, out, error));
  EXPECT_EQ(out, bytes);  // binary files are kept as they are
}

// A .bmp file: 14-byte file header, header of `headerSize` bytes, colour
// table, `gap` bytes, bits.
std::string BmpFile(uint32_t headerSize, uint16_t bitCount, uint32_t colours, size_t gap, const std::string& bits) {
  // The numbers of a .bmp file have their low byte first.
  auto put16 = [](std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  std::string header;
  put32(header, headerSize);
  // The 12-byte header has 16-bit width and height and ends after the bit count. The other sizes
  // use the 40-byte layout, filled up with zeros to the size asked. The picture is 2 by 2 in both.
  if (headerSize == 12) {
    put16(header, 2), put16(header, 2), put16(header, 1), put16(header, bitCount);
  } else {
    put32(header, 2), put32(header, 2), put16(header, 1), put16(header, bitCount);
    put32(header, 0), put32(header, static_cast<uint32_t>(bits.size())), put32(header, 0), put32(header, 0);
    put32(header, colours), put32(header, 0);
    header.resize(headerSize, '\0');
  }
  // A colour takes three bytes after the 12-byte header and four after the larger ones.
  uint32_t entry = headerSize == 12 ? 3 : 4;
  // A count of 0 stands for the full table at up to 8 bits, so 8 bits give 256 colours, and for no
  // table above that.
  uint32_t tableColours = colours ? colours : (bitCount <= 8 ? 1u << bitCount : 0);
  std::string table(tableColours * entry, '\x11');
  // With a 40-byte header, 2 colours and a gap of 6, the bits start at 14 + 40 + 8 + 6 = 68.
  uint32_t offset = static_cast<uint32_t>(14 + header.size() + table.size() + gap);
  std::string file = "BM";
  put32(file, static_cast<uint32_t>(offset + bits.size()));
  put32(file, 0);
  put32(file, offset);
  // Table and gap have different fill bytes, so gap bytes left in a packed bitmap show up in the
  // comparison.
  return file + header + table + std::string(gap, '\x77') + bits;
}

TEST(ResourceConversion, BitmapsLoseTheirFileHeaderAndAnyGapBeforeTheBits) {
  struct Case {
    uint32_t headerSize;
    uint16_t bitCount;
    uint32_t colours;
    size_t gap;
  } cases[] = {{40, 1, 0, 0}, {40, 8, 2, 6}, {40, 24, 0, 2}, {12, 4, 0, 0}, {124, 8, 0, 0}};
  for (const Case& c : cases) {
    std::string bits = "\x01\x02\x03\x04\x05\x06\x07\x08";
    std::string file = BmpFile(c.headerSize, c.bitCount, c.colours, c.gap, bits);
    std::string packed, error;
    ASSERT_TRUE(rescomp::PackedBitmapFromFile(file, packed, error)) << error;
    // What remains is the header with its table. In the second case the file has 76 bytes, and 76
    // - 14 - 6 - 8 = 48, which is 40 + 2 * 4.
    size_t tableAndHeader = file.size() - 14 - c.gap - bits.size();
    EXPECT_EQ(packed, file.substr(14, tableAndHeader) + bits) << c.headerSize << " " << c.bitCount;
  }
  rescomp::ManifestEntry bitmap;
  bitmap.type = IdOf(2);
  std::string out, error;
  ASSERT_TRUE(rescomp::ConvertResource(bitmap, BmpFile(40, 1, 0, 0, "\xF0"), out, error)) << error;
  // One bit per pixel gives a table of two colours, 8 bytes, between the 40-byte header and the
  // single byte of bits.
  EXPECT_EQ(out.size(), 40u + 8u + 1u);
}

TEST(ResourceConversion, MalformedBitmapsFailTheBuild) {
  std::string good = BmpFile(40, 8, 0, 0, "\x01\x02");
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string hugeTable = good;
  // This count times four bytes is more than 32 bits can hold, so a size check done in 32 bits
  // would see a wrapped value.
  hugeTable[14 + 32] = '\xFF', hugeTable[14 + 35] = '\x7F';  // colours used: 0x7F0000FF
  std::string bitsInsideTable = good;
  // The bits start at 14 + 40 + 1024 = 1078, or 0x436. Setting the low byte to 20 gives 0x414 =
  // 1044, which is still inside the colour table.
  bitsInsideTable[10] = 20;
  std::string bitsPastEnd = good;
  // The highest byte of the offset, which moves the bits far beyond the end of the file.
  bitsPastEnd[13] = '\x10';
  std::string headerPastEnd = good;
  // The second byte of the header size: 40 becomes 0x1028 = 4136, more than the 1080 bytes of the
  // whole file.
  headerPastEnd[14 + 1] = '\x10';
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {"BM", "not a .bmp file"},
      {badMagic, "not a .bmp file"},
      {hugeTable, "the colour table runs past the end of the file"},
      {bitsInsideTable, "bad offset of the bitmap bits"},
      {bitsPastEnd, "bad offset of the bitmap bits"},
      {headerPastEnd, "bad bitmap header size"},
  };
  for (const Case& c : cases) {
    std::string packed, error;
    EXPECT_FALSE(rescomp::PackedBitmapFromFile(c.file, packed, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

TEST(ResourceCodegen, WritesBytesAndRegistrations) {
  std::vector<rescomp::Resource> resources = {
      {NameOf("TEXT"), IdOf(267), std::string("A\0\xFF", 3)},
      {IdOf(5), NameOf("say \"hi\"?"), ""},
  };
  // The second text is a tab, a 1, the byte 0xE9 and a 9, so both escaped bytes are followed by a
  // digit.
  std::vector<rescomp::StringEntry> strings = {{30008, "Varno32.prf", 1}, {7, std::string("\t1\xE9" "9", 4), 2}};
  std::string source = rescomp::GenerateSource(resources, strings);
  EXPECT_NE(source.find("const uint8_t kResource0[] = {\n    65, 0, 255,\n};"), std::string::npos) << source;
  EXPECT_NE(source.find("host::RegisterResource(host::ResName::Name(\"TEXT\"), host::ResName::Id(267), kResource0, "
                        "sizeof kResource0);"),
            std::string::npos)
      << source;
  // Quotes and the question mark in a name are written as octal escapes; a bare quote would end
  // the generated literal early.
  EXPECT_NE(source.find("host::RegisterResource(host::ResName::Id(5), host::ResName::Name(\"say \\042hi\\042\\077\"), "
                        "nullptr, 0);"),
            std::string::npos)
      << source;
  EXPECT_EQ(source.find("kResource1"), std::string::npos);  // an empty resource has no array
  // The length stands beside the literal, so a text with a zero byte inside would not be cut
  // there.
  EXPECT_NE(source.find("host::RegisterString(30008, std::string_view(\"Varno32.prf\", 11));"), std::string::npos);
  // Octal escapes of three digits cannot swallow the digit after them.
  EXPECT_NE(source.find("host::RegisterString(7, std::string_view(\"\\0111\\3519\", 4));"), std::string::npos)
      << source;
}

}  // namespace
}  // namespace host
