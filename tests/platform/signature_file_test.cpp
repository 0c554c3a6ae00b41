// Signature events as a song file brings them: a saved song whose signature
// list holds damaged events is loaded through the loader, and every reader
// and editor of the signature sequence then sees legal values only.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "song/event_edit.h"
#include "song/midi_file_export.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/snap_position.h"
#include "tests/platform/song_file_support.h"
#include "tests/song/midi_test_files.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kFileBar = 0xF0000;  // a 4/4 bar

int32_t FileBar(int n) { return kPositionBar1 + (n - 1) * kFileBar; }

class SignatureFileTest : public SongFileFixture {
 protected:
  // Raw cells in front of the end marker of signature item 0 of the
  // current song.
  void AppendRawSignatures(const std::vector<Cell>& cells) {
    Ptr32 list = ItemEventList(kSignatureList, 0);
    ASSERT_NE(list, 0u);
    Ptr32 end = ListEndMarker(ListSpan(list));
    uint32_t offset = end - GetItem(kSignatureList, 0);
    dirty();
    ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
    end = GetItem(kSignatureList, 0) + offset;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(end + i * kEventCellSize, 0, cells[i].word);
      host::Store16(end + i * kEventCellSize, 4, cells[i].data);
    }
    EndSongEdit();
  }
};

TEST_F(SignatureFileTest, DamagedSignaturesOfALoadedSongReadAsLegalValues) {
  auto at = [](int bar, uint8_t status) { return static_cast<uint32_t>(FileBar(bar)) | status; };
  const std::vector<Cell> damaged = {
      // numerator 0
      {at(2, 0x10), 2}, Continuation(1), Continuation(0), Continuation(),
      // denominator code 200 and a division index of 99
      {at(3, 0x10), (3 << 8) | 200}, Continuation(), Continuation(0x63FF), Continuation(),
      // keys with low four bits 15 and far above
      {at(3, 0x20), 15 << 8}, Continuation(),
      {at(4, 0x20), 0x7F << 8}, Continuation(),
      // numerator 127 with code 6 and a requested place that is no negated
      // position
      {at(5, 0x10), (127 << 8) | 6}, {0x80000001u, 0x7FFF}, Continuation(), Continuation(),
      // a time signature without its continuation cells, last in the list
      {at(7, 0x10), (5 << 8) | 2},
  };
  AppendRawSignatures(damaged);
  SongPtr reopened = 0;
  ASSERT_EQ(LoadBytes(FileImage(song), &reopened), LoadResult::kLoaded);
  CurrentSongScope scope(reopened);
  int32_t rootFolder = SongHeaderRef(reopened).RootFolder();
  // The loaded list still holds the damaged events: the readers meet them.
  {
    Ptr32 list = ItemEventList(kSignatureList, 0);
    ASSERT_NE(list, 0u);
    CellSpan span = ListSpan(list);
    int found = 0;
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      found += CellWord(c) == at(2, 0x10) && CellData(c) == 2;
      found += CellWord(c) == at(4, 0x20) && CellData(c) == (0x7F << 8);
    }
    ASSERT_EQ(found, 2);
  }

  const int32_t positions[] = {0,          -40000,     FileBar(1), FileBar(2),  FileBar(3) + 7,
                               FileBar(4), FileBar(5), FileBar(6), FileBar(7),  FileBar(9),
                               0x7EF10000, 0x7F000000};
  for (int32_t p : positions) {
    SignatureState st;
    GetSignatureState(p, kSignatureOfRoot, st);
    EXPECT_GE(st.numerator, 1) << std::hex << p;
    EXPECT_LE(st.numerator, 127) << std::hex << p;
    EXPECT_LE(st.code, kMaxDenominatorCode) << std::hex << p;
    EXPECT_LE(st.key, kMaxKey) << std::hex << p;
    EXPECT_GT(st.barLength, 0) << std::hex << p;
    EXPECT_GT(st.beatLength, 0) << std::hex << p;
    EXPECT_GT(st.divisionLength, 0) << std::hex << p;
    SetBarBeatGrid(p, -1, 0);
    EXPECT_GT(CurrentBarGrid().barTicks, 0) << std::hex << p;
    EXPECT_GT(CurrentBarGrid().beatTicks, 0) << std::hex << p;
    EXPECT_GT(CurrentBarGrid().divisionTicks, 0) << std::hex << p;
    for (int mode : {1, 2, 3}) {
      int32_t snapped = SnapPosition(p, rootFolder, mode);
      EXPECT_GE(snapped, kMinSnapPosition) << std::hex << p << " mode " << mode;
      EXPECT_LE(snapped, kMaxSnapPosition) << std::hex << p << " mode " << mode;
    }
  }
  // The illegal ones read as 4/4 in C major.
  SignatureState two;
  GetSignatureState(FileBar(2), kSignatureOfRoot, two);
  EXPECT_EQ(two.numerator, 4);
  EXPECT_EQ(two.code, 2);
  SignatureState three;
  GetSignatureState(FileBar(3), kSignatureOfRoot, three);
  EXPECT_EQ(three.key, kKeyCMajor);
  SignatureState four;
  GetSignatureState(FileBar(4), kSignatureOfRoot, four);
  EXPECT_EQ(four.key, kKeyCMajor);

  // The normalisation and the editors work on what was loaded.
  alerts().clear();
  EXPECT_EQ(NormalizeSignatureSequence(0), 1);
  Ptr32 added = AddTimeSignature(0, FileBar(10), 3, 2, 0, 0, false);
  ASSERT_NE(added, 0u);
  // It stands on the bar line nearest to the one asked for.
  int32_t placed = static_cast<int32_t>(CellWord(added) & ~0xFFu);
  SignatureState ten;
  GetSignatureState(placed, kSignatureOfRoot, ten);
  EXPECT_EQ(ten.numerator, 3);
  EXPECT_EQ(ten.code, 2);
}


// A minor key read from a MIDI file stays minor in the song's signature
// sequence, in the song file saved and loaded again, and in the MIDI file
// the loaded song exports.
TEST_F(SignatureFileTest, MinorKeysSurviveImportSaveAndExport) {
  // Division 96: E minor at bar 1, B flat major at bar 3, C minor at bar 5.
  const Bytes conductor = Track(Cat({Meta(0, 0x59, {1, 1}), Meta(768, 0x59, {0xFE, 0}), Meta(768, 0x59, {0xFD, 1}),
                                     EndOfTrack()}));
  const Bytes notes = Track(Cat({Ev(0, {0x90, 64, 100}), Ev(2000, {0x80, 64, 0}), EndOfTrack()}));
  const Bytes file = File(1, 96, {conductor, notes});
  Handle imported = 0;
  ASSERT_EQ(BuildSongFromMidiBytes(&imported, file.data(), static_cast<int64_t>(file.size())), 0);
  SongPtr importedSong = CurrentSong();
  // (bar, key 0..14, minor)
  using Key = std::tuple<int, int, bool>;
  const std::vector<Key> expected = {{1, 8, true}, {3, 5, false}, {5, 4, true}};
  auto keysOf = [&]() {
    std::vector<Key> out;
    for (const Key& k : expected) {
      SignatureState st;
      GetSignatureState(FileBar(std::get<0>(k)), kSignatureOfRoot, st);
      out.push_back({std::get<0>(k), st.key, st.keyMinor});
    }
    return out;
  };
  EXPECT_EQ(keysOf(), expected) << "imported";

  SongPtr reopened = 0;
  ASSERT_EQ(LoadBytes(FileImage(importedSong), &reopened), LoadResult::kLoaded);
  {
    CurrentSongScope scope(reopened);
    EXPECT_EQ(keysOf(), expected) << "saved and loaded";
    int tracks = 0;
    Bytes exported = BuildMidiFileBytes(tracks);
    ASSERT_GT(tracks, 0);
    RunningStatusAnswer answer = RunningStatusAnswer::kSkip;
    MidiFileImage image;
    ReadMidiFileImage(exported.data(), static_cast<int64_t>(exported.size()), answer, MidiReaderHooks{}, image);
    std::vector<Key> written;
    for (const MidiConductorChange& c : image.conductor) {
      if (c.kind != MidiConductorChange::kKeySignature) continue;
      written.push_back({static_cast<int>((c.position - kPositionBar1) / kFileBar) + 1, c.key, c.minor});
    }
    EXPECT_EQ(written, expected) << "exported";
  }
  SetCurrentSong(song);
  DisposeHandle(imported);
}

}  // namespace
}  // namespace orvandel::testing
