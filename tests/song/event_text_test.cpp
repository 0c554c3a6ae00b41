// Packed event text: the codes of every character class, the cell byte
// order, the cut at the buffer size, and reading a text event of a list.
#include "song/event_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

// Packs text into a buffer of the given size and returns the codes in front of the terminator. The
// 0xEE filling shows that the zero at index n was written by PackEventText and did not just happen
// to be there.
std::vector<uint8_t> Codes(const std::string& text, int size = 300) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(size, 1)), 0xEE);
  int n = PackEventText(text.c_str(), buffer.data(), size);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], 0) << "terminated";
  return std::vector<uint8_t>(buffer.begin(), buffer.begin() + n);
}

TEST(EventTextTest, CharactersBecomeOneOrTwoCodes) {
  struct Case {
    std::string text;
    std::vector<uint8_t> codes;
  };
  // Codes stay below 128, which leaves bit 7 free for the flags in a cell. 1 and 2 serve as
  // prefixes: after 1 comes the character itself for 0x01 and 0x02, or the character less 64 for
  // 0x80 to 0xBF; after 2 comes the character less 128. So 0xE9 (233) becomes 2, 105, and 105 is
  // 0x69.
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\x03\x7F", {3, 127}},
      {"\x01", {1, 1}},
      {"\x02x", {1, 2, 'x'}},
      {"\x80", {1, 64}},
      {"\xBF", {1, 127}},
      {"\xC0", {2, 64}},
      {"\xE9t\xFF", {2, 0x69, 't', 2, 127}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.text), c.codes) << c.text;
  // Cut at size - 1 codes, even between the two codes of a character.
  EXPECT_EQ(Codes("abc", 3), (std::vector<uint8_t>{'a', 'b'}));
  // Size 3 leaves two codes besides the terminator: 'a' and the prefix 2 fill them, and the 0x69
  // that completes 0xE9 is dropped.
  EXPECT_EQ(Codes("a\xE9", 3), (std::vector<uint8_t>{'a', 2}));
  // With size 1 there is room for the terminator alone, so the result is empty.
  EXPECT_EQ(Codes("abc", 1), std::vector<uint8_t>{});
}

TEST(EventTextTest, CellsRoundTripEveryCharacter) {
  std::string all;
  // Starts at 1 because a zero would end the C string handed to the packer.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  // At most 21 cells (126 codes) are read: take texts that fit.
  for (size_t start = 0; start < all.size(); start += 40) {
    // Forty characters need at most 80 codes, which fits both the 128-byte array and the 126 codes
    // that are read back. The last piece is shorter, with 15 characters.
    std::string text = all.substr(start, 40);
    uint8_t codes[128];
    int n = PackEventText(text.c_str(), codes, sizeof codes);
    std::vector<uint8_t> cells;
    AppendTextCells(cells, codes, n);
    // Six codes go into a cell and a partial cell counts as a whole one: the first piece has 42
    // codes, as 0x01 and 0x02 take two each, and fills 7 cells.
    ASSERT_EQ(cells.size(), static_cast<size_t>((n + 5) / 6) * kEventCellSize);
    // Byte 3 is the top byte of the cell's little-endian word, so bit 7 there is the word's bit
    // 31, which marks a cell as continuing the event before it.
    for (size_t c = 0; c < cells.size(); c += kEventCellSize) EXPECT_TRUE(cells[c + 3] & 0x80) << "continuation flag";
    char out[256];
    int length = DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(length)), text) << start;
  }
  // Byte order 3, 2, 1, 0, 5, 4 and the count of a partial cell.
  std::vector<uint8_t> cells;
  const uint8_t seven[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  AppendTextCells(cells, seven, 7);
  // 'a' to 'f' fill the first cell, with 'f' in byte 4 and its bit 7 clear, which means six codes.
  // 'g' is alone in the second cell, so byte 4 there holds 0x80 plus the count 1, and unused bytes
  // are zero.
  EXPECT_EQ(cells, (std::vector<uint8_t>{'d', 'c', 'b', 'a' | 0x80, 'f', 'e', 0, 0, 0, 'g' | 0x80, 0x81, 0}));
}

TEST(EventTextTest, ReadingStopsAfterTwentyOneCells) {
  uint8_t codes[200];
  std::string text(150, 'x');
  // 150 codes make 25 cells, so the last four lie beyond the reading limit, and 21 times 6 gives
  // the 126 expected below.
  int n = PackEventText(text.c_str(), codes, sizeof codes);
  std::vector<uint8_t> cells;
  AppendTextCells(cells, codes, n);
  char out[256];
  EXPECT_EQ(DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out), 126);
}

TEST(EventTextTest, CountBytesReadAtMostFiveCodes) {
  // One cell holding the codes 'a'..'f' in the byte order 3, 2, 1, 0, 5, 4,
  // byte 4 ('f') then overwritten by the count byte under test.
  struct Case {
    uint8_t byte4;
    const char* text;
  };
  // From 0x80 to 0xFA these cases follow the low three bits, capped at five: 0x87 gives 7, cut to
  // 5, 0x88 gives 0 and 0xFA gives 2. From 0xFB to 0xFF the count is the negated signed byte: 0xFD
  // is -3 and gives three codes.
  const Case cases[] = {
      {0x46, "abcdeF"},  // bit 7 clear: six codes, byte 4 the sixth
      {0x80, ""},     {0x81, "a"},     {0x82, "ab"},    {0x83, "abc"},   {0x84, "abcd"},
      {0x85, "abcde"}, {0x86, "abcde"}, {0x87, "abcde"}, {0x88, ""},      {0x8D, "abcde"},
      {0xFA, "ab"},    {0xFB, "abcde"}, {0xFC, "abcd"},  {0xFD, "abc"},   {0xFE, "ab"},
      {0xFF, "a"},
  };
  for (const Case& c : cases) {
    uint8_t cell[kEventCellSize] = {'d', 'c', 'b', 'a' | 0x80, c.byte4, 'e'};
    char out[16];
    int n = DecodeTextCells(cell, 1, out, sizeof out);
    EXPECT_STREQ(out, c.text) << std::hex << int{c.byte4};
    // The returned length has to agree with the terminated string, so a miscounted cell shows up
    // in both checks.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << std::hex << int{c.byte4};
  }
}

TEST(EventTextTest, DamagedCellsReadWithinBounds) {
  // Thirty full cells: 21 are read.  A missing continuation flag ends the
  // text.  A small output buffer is never overrun.
  std::vector<uint8_t> cells;
  // Byte 4 is a plain 'x' with bit 7 clear, so each cell counts as full.
  for (int c = 0; c < 30; ++c) cells.insert(cells.end(), {'x', 'x', 'x', 'x' | 0x80, 'x', 'x'});
  char out[256];
  EXPECT_EQ(DecodeTextCells(cells.data(), 30, out, sizeof out), 126);
  // Clears the flag in the third cell, which leaves two cells of six codes in front of it, hence
  // 12.
  cells[2 * kEventCellSize + 3] = 'x';
  EXPECT_EQ(DecodeTextCells(cells.data(), 30, out, sizeof out), 12);
  // Four characters and the terminator fill this buffer, although 12 codes could be read.
  char small[5];
  EXPECT_EQ(DecodeTextCells(cells.data(), 30, small, sizeof small), 4);
  EXPECT_STREQ(small, "xxxx");
  // A text cut after a first code: the pending code yields nothing.
  const uint8_t cut[] = {'a', 2};
  std::vector<uint8_t> one;
  AppendTextCells(one, cut, 2);
  EXPECT_EQ(DecodeTextCells(one.data(), 1, out, sizeof out), 1);
  EXPECT_STREQ(out, "a");
}

TEST(EventTextTest, TextsAroundTheCellLimitsRoundTrip) {
  // Lengths around one cell and around the 21-cell (126-code) limit; texts
  // of two-code characters hit the limit at half the characters.
  for (int length : {1, 5, 6, 7, 12, 13, 120, 125, 126}) {
    std::string text(static_cast<size_t>(length), 'q');
    // One byte more than kMaxTextCodes holds the terminator, so the packer's own cut falls exactly
    // at the limit.
    uint8_t codes[kMaxTextCodes + 1];
    int n = PackEventText(text.c_str(), codes, sizeof codes);
    ASSERT_EQ(n, length);
    std::vector<uint8_t> cells;
    AppendTextCells(cells, codes, n);
    EXPECT_EQ(cells.size(), static_cast<size_t>((length + 5) / 6) * kEventCellSize) << length;
    // Byte 4 of the last cell is a count byte unless the length is a multiple of six. Length 7
    // ends in a cell with 0x81 there, while length 12 ends in a full cell with 'q' and bit 7
    // clear.
    EXPECT_EQ(cells[cells.size() - kEventCellSize + 4] & 0x80, length % 6 ? 0x80 : 0) << length;
    char out[256];
    EXPECT_EQ(DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out), length);
    EXPECT_EQ(std::string(out), text);
  }
  // Seventy characters would need 140 codes. The cut at 126 falls between pairs, so 63 whole
  // characters come back and no prefix is left over.
  std::string high(70, '\xE9');
  uint8_t codes[kMaxTextCodes + 1];
  EXPECT_EQ(PackEventText(high.c_str(), codes, sizeof codes), kMaxTextCodes);
  std::vector<uint8_t> cells;
  AppendTextCells(cells, codes, kMaxTextCodes);
  char out[256];
  EXPECT_EQ(DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out), 63);
  EXPECT_EQ(std::string(out), std::string(63, '\xE9'));
}

// The tests below read events out of a real sequence, so they need the new song that the fixture
// sets up before each test; the tests above work on plain byte arrays.
class EventTextSongTest : public testing::EventSongFixture {};

TEST_F(EventTextSongTest, UnpackReadsTextEventsOfAList) {
  uint8_t codes[64];
  int n = PackEventText("Hello world", codes, sizeof codes);
  std::vector<uint8_t> textCells;
  AppendTextCells(textCells, codes, n);
  using testing::Cell;
  std::vector<Cell> list;
  for (size_t c = 0; c < textCells.size(); c += kEventCellSize) {
    // Puts the six bytes together as a little-endian word and data value, so that storing the cell
    // in the song restores the byte order AppendTextCells produced.
    uint32_t w = uint32_t{textCells[c]} | uint32_t{textCells[c + 1]} << 8 | uint32_t{textCells[c + 2]} << 16 |
                 uint32_t{textCells[c + 3]} << 24;
    list.push_back({w, static_cast<uint16_t>(textCells[c + 4] | textCells[c + 5] << 8)});
  }
  // The high byte of the first cell's data gives the kind, here 60 for a text. A text has four
  // header cells, and its packed characters start in the fifth.
  std::vector<Cell> event = {{0x960070u, 60 << 8}, {0x80000000u, 72}, {0x80000000u, 0}, {0x80000000u, 0}};
  event.insert(event.end(), list.begin(), list.end());
  // This cell has bit 31 clear and so starts a new event, which is where reading the text must
  // stop.
  event.push_back({0x9A0090u, 60 << 8 | 100});
  event.push_back({MakeNoteLengthCell(256, 0x80), 0});
  int32_t seq = NewSeqWith(event);
  Ptr32 first = Events(seq);
  char buffer[128];
  EXPECT_EQ(UnpackEventText(ListSpan(first), first, buffer), 11);
  EXPECT_STREQ(buffer, "Hello world");
  // Another kind, a non-meta event and missing header cells give -1.
  Ptr32 note = EventAt(seq, 1);
  // A refused event still leaves the buffer as an empty string, replacing the "Hello world" from
  // the call before.
  EXPECT_EQ(UnpackEventText(ListSpan(first), note, buffer), -1);
  EXPECT_STREQ(buffer, "");
  // The note follows the first header cell directly, so the text event has no second header cell.
  int32_t bare = NewSeqWith({{0x960070u, 60 << 8}, {0x9A0090u, 60 << 8 | 100}, {MakeNoteLengthCell(256, 0x80), 0}});
  EXPECT_EQ(UnpackEventText(ListSpan(Events(bare)), Events(bare), buffer), -1);
}

TEST_F(EventTextSongTest, AMissingLaterHeaderCellGivesAnEmptyTextNotTheNextEvents) {
  using testing::Cell;
  // The next event's cells: a note whose length cell is a continuation
  // cell, then a lyric "la" whose header and text cells continue it.
  uint8_t codes[8];
  const int n = PackEventText("la", codes, sizeof codes);
  std::vector<uint8_t> raw;
  AppendTextCells(raw, codes, n);
  const Cell text = {uint32_t{raw[0]} | uint32_t{raw[1]} << 8 | uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24,
                     static_cast<uint16_t>(raw[4] | raw[5] << 8)};
  // The two text cells after the note's first cell are bait. A reader that stepped over a fixed
  // number of header cells without checking for a new event would take the note for the last
  // header cell and return "la".
  const std::vector<Cell> next = {{0x9A0090u, 60 << 8 | 100}, text, text, {0x9B0090u, 62 << 8 | 100},
                                  {MakeNoteLengthCell(256, 0x80), 0}};
  struct Case {
    const char* what;
    std::vector<Cell> header;
    int answer;
  };
  // Texts and lyrics have four header cells, chord symbols and repeat endings three. When just the
  // last one is missing the answer is 0, an empty text; the text that lacks two gives -1.
  const Case cases[] = {
      {"a text of three header cells", {{0x960070u, 60 << 8}, {0x80000000u, 0}, {0x80000000u, 0}}, 0},
      {"a lyric of three header cells", {{0x960070u, 61 << 8}, {0x80000000u, 0}, {0x80000000u, 0}}, 0},
      {"a chord symbol of two header cells", {{0x960070u, 59 << 8}, {0x80000000u, 0}}, 0},
      {"a text of two header cells", {{0x960070u, 60 << 8}, {0x80000000u, 0}}, -1},
      {"a repeat ending of two header cells", {{0x960070u, 76 << 8}, {0x80000000u, 0}}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Cell> cells = c.header;
    cells.insert(cells.end(), next.begin(), next.end());
    const int32_t seq = NewSeqWith(cells);
    char buffer[128];
    // Filling with 'z' makes the empty-string check fail if the call leaves the buffer untouched.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(UnpackEventText(ListSpan(Events(seq)), Events(seq), buffer), c.answer) << c.what;
    EXPECT_STREQ(buffer, "") << c.what;
  }
}

TEST_F(EventTextSongTest, TextObjectStringsAreCutAndOnlyForTextsAndLyrics) {
  using testing::Cell;
  // Builds a complete event of the given kind with its packed text, followed by a note that ends
  // it.
  auto withText = [](uint8_t kind, const char* text) {
    uint8_t codes[64];
    int n = PackEventText(text, codes, sizeof codes);
    std::vector<uint8_t> raw;
    AppendTextCells(raw, codes, n);
    std::vector<Cell> event = {{0x960070u, static_cast<uint16_t>(kind << 8)}, {0x80000000u, 0}, {0x80000000u, 0}};
    // Texts and lyrics take a fourth header cell; the other kinds used here have their characters
    // right after the third.
    if (kind == 60 || kind == 61) event.push_back({0x80000000u, 0});
    for (size_t c = 0; c < raw.size(); c += kEventCellSize)
      event.push_back({uint32_t{raw[c]} | uint32_t{raw[c + 1]} << 8 | uint32_t{raw[c + 2]} << 16 |
                           uint32_t{raw[c + 3]} << 24,
                       static_cast<uint16_t>(raw[c + 4] | raw[c + 5] << 8)});
    event.push_back({0x9A0090u, 60 << 8 | 100});
    event.push_back({MakeNoteLengthCell(256, 0x80), 0});
    return event;
  };
  struct Case {
    uint8_t kind;
    int length;
    int answer;
    const char* text;
  };
  // The length includes the terminator: 6 leaves five characters, "la la", and 1 leaves none,
  // which answers 0. Kinds 59 and 76 carry the same characters but are refused with -1 and an
  // empty string.
  const Case cases[] = {
      {60, 64, 9, "la la la!"}, {61, 64, 9, "la la la!"}, {61, 6, 5, "la la"}, {60, 1, 0, ""},
      {59, 64, -1, ""},         {76, 64, -1, ""},
  };
  for (const Case& c : cases) {
    int32_t seq = NewSeqWith(withText(c.kind, "la la la!"));
    char buffer[64];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetTextObjectString(ListSpan(Events(seq)), Events(seq), buffer, c.length), c.answer) << int{c.kind};
    EXPECT_STREQ(buffer, c.text) << int{c.kind};
  }
}

TEST_F(EventTextSongTest, ChordSymbolsTransposeTheirPitchClassesOnly) {
  struct Case {
    uint8_t first, second;  // bytes 8 and 9 before
    int semitones;
    uint8_t firstAfter, secondAfter;
  };
  // The low four bits are a pitch class that wraps modulo 12 in both directions, and the high bits
  // stay. In 0x35 up 7, 5 + 7 = 12 wraps to 0 and gives 0x30; in 0x80 down 14, -14 wraps to 10 and
  // gives 0x8A.
  const Case cases[] = {
      {0x00, 0x87, -1, 0x0B, 0x86}, {0x0B, 0x8B, 13, 0x00, 0x80}, {0x35, 0x84, 7, 0x30, 0x8B},
      {0xF2, 0x80, -14, 0xF0, 0x8A}, {0x04, 0x89, 0, 0x04, 0x89},  {0x01, 0x82, 1200, 0x01, 0x82},
  };
  for (const Case& c : cases) {
    // Bytes 8 and 9 are the upper two bytes of the second cell's word. Bit 7 of byte 9 is
    // therefore the continuation flag, which transposing must keep or the chord symbol would break
    // apart.
    uint32_t second = 0x80000000u | uint32_t{c.first} << 16 | static_cast<uint32_t>(c.second & 0x7F) << 24;
    int32_t seq = NewSeqWith({{0x960070u, 59 << 8}, {second, 0}, {0x80000000u, 0}, {0x9A0090u, 60 << 8 | 100},
                              {MakeNoteLengthCell(256, 0x80), 0}});
    Ptr32 chord = Events(seq);
    ASSERT_TRUE(TransposeChordSymbol(ListSpan(chord), chord, c.semitones));
    EXPECT_EQ(host::Load8(chord, 8), c.firstAfter) << c.semitones;
    EXPECT_EQ(host::Load8(chord, 9), c.secondAfter) << c.semitones;
    // A note and a text are refused and left alone.
    Ptr32 note = EventAt(seq, 1);
    uint32_t before = CellWord(note);
    EXPECT_FALSE(TransposeChordSymbol(ListSpan(chord), note, 3));
    EXPECT_EQ(CellWord(note), before);
  }
  // This text has its four header cells in place, so it is the kind that gets it refused and not a
  // missing cell.
  int32_t text = NewSeqWith({{0x960070u, 60 << 8}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0}});
  EXPECT_FALSE(TransposeChordSymbol(ListSpan(Events(text)), Events(text), 1));
  // A chord symbol whose second cell is missing is refused.
  int32_t bare = NewSeqWith({{0x960070u, 59 << 8}, {0x9A0090u, 60 << 8 | 100}, {MakeNoteLengthCell(256, 0x80), 0}});
  EXPECT_FALSE(TransposeChordSymbol(ListSpan(Events(bare)), Events(bare), 1));
}

}  // namespace
}  // namespace orvandel
