// A Standard MIDI File made in the test, imported as a song and shown in a
// score window: its conductor track's time and key signatures and its
// notes become the first bars of the display list.
#include <gtest/gtest.h>

#include <string>

#include "song/midi_file_import.h"
#include "song/song_header.h"
#include "tests/score/layout/notation_test_support.h"
#include "tests/song/midi_test_files.h"

namespace orvandel::testing {
namespace {

class ImportedMidiNotationTest : public NotationFixture {
 protected:
  void TearDown() override {
    if (imported) {
      FreeAllScoreCaches();
      window.reset();
      SetCurrentSong(song);
      DisposeHandle(imported);
    }
    NotationFixture::TearDown();
  }
  Handle imported = 0;
};

TEST_F(ImportedMidiNotationTest, FirstBarsOfAnImportedFile) {
  // Division 480: 3/4 in G major; a bar of quarters G F# F (the natural
  // shown), a bar of eighths C C# D (the sharp and the natural shown in
  // turn) and a dotted half in bar 3.
  Bytes conductor = Track(Cat({Meta(0, 0x58, {3, 2, 24, 8}), Meta(0, 0x59, {1, 0}), EndOfTrack()}));
  Bytes notes = Cat({Ev(0, {0x90, 67, 100}), Ev(480, {0x80, 67, 0}), Ev(0, {0x90, 66, 100}), Ev(480, {0x80, 66, 0}),
                     Ev(0, {0x90, 65, 100}), Ev(480, {0x80, 65, 0})});
  for (int i = 0; i < 6; ++i) notes = Cat({notes, Ev(0, {0x90, static_cast<uint8_t>(72 + i % 3), 100}), Ev(240, {0x80, static_cast<uint8_t>(72 + i % 3), 0})});
  notes = Cat({notes, Ev(0, {0x90, 74, 100}), Ev(1440, {0x80, 74, 0}), EndOfTrack()});
  const Bytes file = File(1, 480, {conductor, Track(notes)});
  ASSERT_EQ(BuildSongFromMidiBytes(&imported, file.data(), static_cast<int64_t>(file.size())), 0);
  ASSERT_TRUE(IsSong(CurrentSong()));
  SequenceRef(GetSeqPtr(SongHeaderRef(CurrentSong()).RootFolder())).SetAbsoluteStart(0);
  LoadGlobalFormat();
  WorkingFormat().SetNotationOptions(0);
  CreateDefaultStyles();
  // The first sequence the import made.
  int32_t n = 0;
  for (int32_t s = 4; s < 400 && n == 0; s += 4)
    if (GetSeqPtr(s) && !IsFolder(s) && SequenceRef(GetSeqPtr(s)).Length() > 0) n = s;
  ASSERT_GT(n, 0);
  ASSERT_EQ(StyleToSeq(12, n), 1);
  SetQuantize(n, 11);
  // The import ends the sequence at the bar line behind its last note:
  // three bars and the end mark, no bar of rests behind them.
  const std::string firstBars = Interpret(n);
  EXPECT_EQ(firstBars,
            "clef 0 c2\n"
            "key 0 7>8\n"
            "time 0\n"
            "chord 69 0 v64 st41 hd00 bm00 [-6]\n"
            "chord 40 960 v64 st41 hd00 bm00 [-7]\n"
            "chord 40 1920 v64 st41 hd00 bm00 [-7 a2 c11]\n"
            "chord 69 2880 v56 st01 hd00 bm01 [-3]\n"
            "chord 40 3360 v56 st01 hd00 bm10 [-3 a3 c12]\n"
            "chord 40 3840 v56 st01 hd00 bm01 [-2]\n"
            "chord 40 4320 v56 st01 hd00 bm10 [-3 a2 c11]\n"
            "chord 40 4800 v56 st01 hd00 bm01 [-3 a3 c12]\n"
            "chord 40 5280 v56 st01 hd00 bm10 [-2]\n"
            "chord 69 5760 v73 st01 hd00 bm00 [-2 h1]\n"
            "end 8640\n");
}

}  // namespace
}  // namespace orvandel::testing
