// A Standard MIDI File as the user may open or paste it: the input is the
// file image.  The reader runs over it and then a song is built from it;
// every track image must hold whole cells with positions below the end
// marker range, a built song must pass the song checks, and what it
// exports must read back without a fault.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/midi_file_export.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/song_block.h"
#include "song/song_memory.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code

int AnswerSkip() { return 1; }
void IgnoreConflict(int) {}

void CheckImage(const MidiFileImage& image) {
  for (const MidiTrackImage& t : image.tracks) {
    FUZZ_CHECK(t.cells.size() % kEventCellSize == 0);
    FUZZ_CHECK(t.name.size() <= 31);
    FUZZ_CHECK(t.instrumentName.size() <= 30);
    for (size_t i = 0; i < t.cells.size(); i += kEventCellSize) {
      uint32_t word;
      std::memcpy(&word, &t.cells[i], 4);
      if (!(word & 0x80000000u)) FUZZ_CHECK(word < 0x7F000000u);
    }
  }
  for (const MidiConductorChange& c : image.conductor) {
    FUZZ_CHECK(c.position >= 0 && c.position < 0x7F000000);
    if (c.kind == MidiConductorChange::kTempo) FUZZ_CHECK(c.tempo >= 500 && c.tempo <= 99'990'000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  if (size > (1u << 20)) return 0;
  RunningStatusAnswer answer = RunningStatusAnswer::kUnasked;
  MidiReaderHooks hooks;
  hooks.askRunningStatus = &AnswerSkip;
  hooks.dataConflict = &IgnoreConflict;
  MidiFileImage image;
  ReadMidiFileImage(data, static_cast<int64_t>(size), answer, hooks, image);
  CheckImage(image);
  // Small files only: building songs is the slower half.
  if (size > (64u << 10)) return 0;
  SongPtr previous = CurrentSong();
  Handle song = 0;
  int result = BuildSongFromMidiBytes(&song, data, static_cast<int64_t>(size));
  if (result == 0) {
    FUZZ_CHECK(song != 0);
    FUZZ_CHECK(IsSong(CurrentSong()));
    FUZZ_CHECK(SongLayoutSound(CurrentSong()));
    // What the song exports reads back without a fault.
    int tracks = 0;
    std::vector<uint8_t> exported = BuildMidiFileBytes(tracks);
    if (tracks > 0) {
      bool conflict = false;
      MidiReaderHooks strict;
      strict.askRunningStatus = &AnswerSkip;
      MidiFileImage back;
      RunningStatusAnswer again = RunningStatusAnswer::kUnasked;
      ReadMidiFileImage(exported.data(), static_cast<int64_t>(exported.size()), again, strict, back);
      FUZZ_CHECK(back.result == 0);
      FUZZ_CHECK(static_cast<int>(back.tracks.size()) == tracks);
      for (const MidiTrackImage& t : back.tracks) conflict |= t.conflict;
      FUZZ_CHECK(!conflict);
      FUZZ_CHECK(again == RunningStatusAnswer::kUnasked);
    }
  } else {
    FUZZ_CHECK(song == 0);
    FUZZ_CHECK(CurrentSong() == previous);
  }
  SetCurrentSong(previous);
  if (song) DisposeHandle(song);
  return 0;
}
