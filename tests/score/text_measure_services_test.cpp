// What the song layer asks of the score's texts: the value changes measure
// a text again after they changed its face, the Standard MIDI File import
// measures the texts it brought in, and transposing a sequence moves its
// chord symbols' pitch classes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "score/edit/chord_symbol_transpose.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "song/editor_hooks.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/midi_file_import.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/midi_test_files.h"

namespace orvandel::testing {
namespace {

class TextMeasureServicesTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SetCurrentSong(0);
    for (Handle h : built) DisposeHandle(h);
    EventSongFixture::TearDown();
  }
  // The width a text or lyric event's text measures at 1024.
  static int ExpectedWidth(Ptr32 event) {
    FontDescription font;
    EXPECT_TRUE(TextObjectFont(ListSpan(event), event, &font, kLayoutResolution));
    char text[kMaxTextCodes + 1];
    EXPECT_GE(UnpackEventText(ListSpan(event), event, text), 0);
    int w = 0;
    MeasureString(text, font, &w, nullptr);
    return w;
  }
  std::vector<Handle> built;
};

TEST_F(TextMeasureServicesTest, AFaceChangeOfTheValueChangesMeasuresTheTextAgain) {
  // Bold inside the face mask: the face change decides the drawn face.
  int32_t seq = NewSeqWith(TextEventCells({.text = "Wide Bold Words", .faceMask = kTextFaceBold}));
  Ptr32 text = Events(seq);
  ASSERT_TRUE(MeasureTextObject(ListSpan(text), text));
  const int16_t plain = TextEventHeaderRef(text).MeasuredWidth();
  ASSERT_GT(plain, 0);
  // Code 63: the face bits of the mask in the high byte, the bits below.
  ASSERT_EQ(ChangeEventValue(text, kTextFaceBold << 8 | kTextFaceBold, 63), 0);
  text = Events(seq);
  ASSERT_EQ(TextEventHeaderRef(text).Face() & kTextFaceBold, kTextFaceBold);
  EXPECT_EQ(TextEventHeaderRef(text).MeasuredWidth(), ExpectedWidth(text));
  EXPECT_NE(TextEventHeaderRef(text).MeasuredWidth(), plain) << "bold measures wider than plain";
}

TEST_F(TextMeasureServicesTest, TheHookMeasuresOnlyTextsAndLyrics) {
  int32_t seq = NewSeqWith(TextEventCells({.kind = 61, .text = "la"}));
  std::vector<Cell> other = {{0x100u << 8 | 0x70, 62 << 8}, {0x80000000u, 0x8000}, {0x80000000u, 0x8000}, {0x80000000u, 0x8000}};
  int32_t symbols = NewSeqWith(other);
  EditorHooksTable().measureTextObject(Events(seq));
  EXPECT_EQ(TextEventHeaderRef(Events(seq)).MeasuredWidth(), ExpectedWidth(Events(seq)));
  uint8_t before[24];
  std::memcpy(before, host::HostPtr(Events(symbols)), sizeof before);
  EditorHooksTable().measureTextObject(Events(symbols));
  EXPECT_EQ(std::memcmp(before, host::HostPtr(Events(symbols)), sizeof before), 0) << "another kind is left alone";
  EditorHooksTable().measureTextObject(0);  // no event: nothing happens
}

TEST_F(TextMeasureServicesTest, AnImportedFilesTextsAndLyricsComeMeasured) {
  Bytes track = Track(Cat({MetaText(0, 0x01, "Verse one"), MetaText(0, 0x05, "Hal"), Ev(0, {0x90, 60, 100}),
                           MetaText(240, 0x05, "le"), Ev(240, {0x80, 60, 64}), EndOfTrack()}));
  Handle h = 0;
  Bytes file = File(1, 480, {track});
  ASSERT_EQ(BuildSongFromMidiBytes(&h, file.data(), static_cast<int64_t>(file.size())), 0);
  built.push_back(h);
  int measured = 0;
  for (uint32_t n = 4; n < ListSize(kSequenceList); n += 4) {
    Ptr32 list = ItemEventList(kSequenceList, static_cast<int32_t>(n));
    if (!list) continue;
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!TextEventHeaderRef::IsTextObject(span, c)) continue;
      EXPECT_GT(TextEventHeaderRef(c).MeasuredWidth(), 0);
      EXPECT_EQ(TextEventHeaderRef(c).MeasuredWidth(), ExpectedWidth(c));
      ++measured;
    }
  }
  EXPECT_EQ(measured, 3) << "one text and two lyrics";
}

// A chord symbol: bytes 8 and 9 hold the pitch classes in their low
// nibbles, with flags in byte 8's high nibble and bit 7 of byte 9.
std::vector<Cell> ChordCells(uint8_t first, uint8_t second) {
  return {{0x100u << 8 | 0x70, 59 << 8},
          {0x80000000u | uint32_t{second} << 24 | uint32_t{first} << 16, 0},
          {0x80000000u, 0x8000}};
}

TEST_F(TextMeasureServicesTest, TransposingAChordSymbolMovesBothPitchClassesModuloTwelve) {
  struct Case {
    uint8_t first, second;  // byte 8 (flags in the high nibble) and byte 9's low nibble
    int32_t semitones;
    uint8_t wantFirst, wantSecond;
  } cases[] = {
      {0x00, 4, -1, 0x0B, 3},    // C over E down a semitone: B over D#
      {0x0B, 11, 13, 0x00, 0},   // up 13 is up one
      {0x35, 7, 0, 0x35, 7},     // no shift: flags and classes stay
      {0xA2, 9, 25, 0xA3, 10},   // flags kept, 25 = 1
      {0x51, 0, -14, 0x5B, 10},  // -14 = -2
      {0x07, 2, 12, 0x07, 2},
      {0x07, 2, -1200, 0x07, 2},
  };
  for (const Case& c : cases) {
    int32_t seq = NewSeqWith(ChordCells(c.first, c.second));
    Ptr32 chord = Events(seq);
    EditorHooksTable().transposeChordSymbol(chord, c.semitones);
    chord = Events(seq);
    EXPECT_EQ(host::Load8(chord, 8), c.wantFirst) << int{c.first} << " by " << c.semitones;
    EXPECT_EQ(host::Load8(chord, 9), 0x80 | c.wantSecond) << int{c.first} << " by " << c.semitones;
  }
}

TEST_F(TextMeasureServicesTest, TransposingLeavesOtherEventsAndDamagedChordsAlone) {
  std::vector<Cell> cells = TextEventCells({.text = "C7"});
  std::vector<Cell> bare = {{0x100u << 8 | 0x70, 59 << 8}};  // no second cell
  cells.insert(cells.end(), bare.begin(), bare.end());
  AppendNote(cells);
  int32_t seq = NewSeqWith(cells);
  const uint32_t bytes = static_cast<uint32_t>(cells.size()) * kEventCellSize;
  std::vector<uint8_t> before(bytes);
  std::memcpy(before.data(), host::HostPtr(Events(seq)), bytes);
  for (uint32_t k = 0; k < cells.size(); ++k) TransposeChordSymbol(Events(seq) + k * kEventCellSize, 5);
  TransposeChordSymbol(0, 5);
  EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(Events(seq)), bytes), 0);
}

}  // namespace
}  // namespace orvandel::testing
