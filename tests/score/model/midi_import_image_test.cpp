// The whole song an import builds, byte for byte: varied files (formats 0
// and 1, running status, both forms of note-off, overlapping notes of one
// key, SysEx in one and in several packets, texts, names, tempo, SMPTE
// offset and signatures, a damaged track, events past the position limit,
// a larger generated file that outgrows the first song block) are imported
// and the song image compared against a fingerprint taken from a known
// good import.  Any change to the cells, lists, names, instruments or the
// song's own fields shows as a different fingerprint.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "song/editor_hooks.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/midi_file_import.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "tests/song/midi_test_files.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using testing::AlertLog;
using testing::Bytes;
using testing::Cat;
using testing::EndOfTrack;
using testing::Ev;
using testing::File;
using testing::Header;
using testing::Meta;
using testing::MetaText;
using testing::Track;
using testing::VarLen;

uint64_t Fnv(uint64_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// The saved part of the current song (up to the record area's end cell)
// made independent of where the block lies and how large it is: the self
// address, block end, the engine's copies of list pointers and the pointers
// a relocation moves (root slots and masterpointers) become offsets from
// the block.
std::vector<uint8_t> PlacedImage() {
  SongPtr song = CurrentSong();
  uint32_t used = RecvecOf(song) + kEventCellSize - song;
  Handle copy = NewHandle(used);
  EXPECT_NE(copy, 0u);
  if (!copy) return {};
  HLock(copy);
  Ptr32 c = HandleData(copy);
  std::memcpy(host::HostPtr(c), host::HostPtr(song), used);
  SongBlockRef block(c);
  SongHeaderRef header = block.Header();
  header.SetSelfAddress(0);
  header.SetBlockEnd(0);
  if (header.Recvec()) header.SetRecvec(header.Recvec() - song);
  // The engine's copies of list pointers.
  if (header.EngineObjectList()) header.SetEngineObjectList(header.EngineObjectList() - song);
  if (header.EngineSequenceList()) header.SetEngineSequenceList(header.EngineSequenceList() - song);
  // The engine's refreshed pointer to the record input object, which may
  // lie outside the block: no part of the song's content.
  header.SetRecordInputObject(0);
  // The text styles' fonts are the host's: the face a new style takes is
  // the machine's first "Times" font, and the indexes are places in the
  // machine's font list (found again at every load).  Neither is the
  // import's; the styles' other fields are.
  for (uint32_t off = 0; off < ListSize(kTextStyleList); off += 4) {
    if (!IsTextStyle(static_cast<int32_t>(off))) continue;
    Ptr32 item = GetTextStyle(static_cast<int32_t>(off)).Address();
    if (item < song || item + kTextStyleSize > song + used) continue;
    TextStyleRef style(c + (item - song));
    style.SetFontName("");
    style.SetFontIndex(0);
    style.SetSecondFontIndex(0);
  }
  for (uint32_t k = 0; k < kRootSlotCount; ++k) block.SetRootSlot(k, block.RootSlot(k) - song);
  Ptr32 end = c + (NullObjectOf(song) - song);
  for (Ptr32 at = block.Masterpointers(); at + kSlotBytes <= end; at += kSlotBytes) {
    uint32_t v = host::Load32(at);
    if (v) host::Store32(at, 0, v - song);
  }
  std::vector<uint8_t> out(host::HostPtr(c), host::HostPtr(c) + used);
  DisposeHandle(copy);
  return out;
}

// A larger file from a fixed pseudo-random walk: several tracks of notes
// (some overlapping on one key, note-offs of both forms), controllers,
// programs, pressure and bends with running status, texts and SysEx.
Bytes Generated(int tracks, int eventsPerTrack, uint32_t seed) {
  uint32_t s = seed;
  auto next = [&](uint32_t n) {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) % n;
  };
  Bytes file = Header(1, static_cast<uint16_t>(tracks + 1), 384);
  Bytes conductor = Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {6, 3, 24, 8}), Meta(0, 0x59, {0xFD, 1}),
                         Meta(1536, 0x51, {0x06, 0x1A, 0x80}), Meta(768, 0x58, {3, 2, 24, 8}), EndOfTrack()});
  Bytes t = Track(conductor);
  file.insert(file.end(), t.begin(), t.end());
  for (int k = 0; k < tracks; ++k) {
    Bytes ev = MetaText(0, 0x03, "Track " + std::to_string(k));
    uint8_t running = 0;
    auto put = [&](uint32_t delta, uint8_t status, std::initializer_list<uint8_t> data) {
      Bytes d = VarLen(delta);
      ev.insert(ev.end(), d.begin(), d.end());
      if (status != running || next(5) == 0) ev.push_back(status);
      running = status;
      ev.insert(ev.end(), data);
    };
    uint8_t ch = static_cast<uint8_t>(k % 3 == 2 ? next(16) : k % 16);
    for (int i = 0; i < eventsPerTrack; ++i) {
      uint32_t delta = next(4) == 0 ? 0 : next(200);
      uint8_t key = static_cast<uint8_t>(48 + next(12));
      if (k % 3 == 2 && next(8) == 0) ch = static_cast<uint8_t>(next(16));
      switch (next(12)) {
        case 0: put(delta, static_cast<uint8_t>(0xB0 | ch), {static_cast<uint8_t>(next(120)), static_cast<uint8_t>(next(128))}); break;
        case 1: put(delta, static_cast<uint8_t>(0xC0 | ch), {static_cast<uint8_t>(next(128))}); break;
        case 2: put(delta, static_cast<uint8_t>(0xD0 | ch), {static_cast<uint8_t>(next(128))}); break;
        case 3: put(delta, static_cast<uint8_t>(0xE0 | ch), {static_cast<uint8_t>(next(128)), static_cast<uint8_t>(next(128))}); break;
        case 4: put(delta, static_cast<uint8_t>(0x80 | ch), {key, static_cast<uint8_t>(next(128))}); break;
        case 5: put(delta, static_cast<uint8_t>(0xA0 | ch), {key, static_cast<uint8_t>(next(128))}); break;
        case 6:
          if (next(6) == 0) {
            Bytes m = MetaText(delta, next(2) ? 0x01 : 0x05, "word " + std::to_string(i));
            ev.insert(ev.end(), m.begin(), m.end());
            running = 0xFF;
            break;
          }
          [[fallthrough]];
        case 7:
          if (next(10) == 0) {
            Bytes x = Ev(delta, {0xF0, 5, 0x43, 0x10, static_cast<uint8_t>(next(128)), 0x20, 0xF7});
            ev.insert(ev.end(), x.begin(), x.end());
            running = 0xF0;
            break;
          }
          [[fallthrough]];
        default: put(delta, static_cast<uint8_t>(0x90 | ch), {key, static_cast<uint8_t>(next(4) == 0 ? 0 : 1 + next(127))}); break;
      }
    }
    Bytes e = EndOfTrack();
    ev.insert(ev.end(), e.begin(), e.end());
    Bytes chunk = Track(ev);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

Bytes HandMadeFormat1() {
  Bytes conductor = Track(Cat({MetaText(0, 0x03, "Conductor"), Meta(0, 0x54, {0x61, 0, 0, 0, 0}),
                               Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}), Meta(0, 0x59, {2, 1}),
                               Meta(480, 0x51, {0x09, 0x27, 0xC0}), Meta(960, 0x58, {7, 3, 24, 8}),
                               Meta(0, 0x59, {0xFC, 0}), Meta(480, 0x51, {0x09, 0x27, 0xC0}), EndOfTrack()}));
  // Running status, both note-off forms, release velocities, two notes of
  // one key overlapping, a note that never ends, spread controllers.
  Bytes notes = Track(Cat({MetaText(0, 0x03, "Melody line with a name longer than thirty-one"),
                           MetaText(0, 0x04, "Lead"), Ev(0, {0x91, 60, 100}), Ev(0, {64, 90}), Ev(120, {60, 0}),
                           Ev(0, {0x81, 64, 33}), Ev(0, {0x91, 67, 80}), Ev(60, {67, 70}), Ev(60, {0x81, 67, 10}),
                           Ev(0, {0xB1, 7, 100}), Ev(0, {10, 64}), Ev(0, {0xC1, 5}), Ev(0, {0xB1, 11, 90}),
                           Ev(240, {0x91, 72, 1}), Ev(0, {0xA1, 72, 50}), Ev(0, {0xD1, 40}), Ev(0, {0xE1, 0, 64}),
                           Ev(480, {0x81, 72, 0}), Ev(0, {0x91, 48, 100}), EndOfTrack(100)}));
  // SysEx in one packet, in continuation packets, and an unfinished one;
  // texts and lyrics; a channel prefix.
  Bytes sysex = Track(Cat({Meta(0, 0x20, {9}), Ev(0, {0xF0, 4, 0x7E, 0x7F, 0x09, 0xF7}),
                           Ev(10, {0xF0, 3, 0x43, 0x10, 0x4C}), Ev(5, {0xF7, 3, 0x00, 0x00, 0xF7}),
                           MetaText(0, 0x01, "verse"), MetaText(30, 0x05, "la"), MetaText(0, 0x06, "Marker"),
                           Ev(0, {0x99, 36, 127}), Ev(10, {0x89, 36, 0}), Ev(20, {0xF0, 2, 0x41, 0x10}),
                           EndOfTrack()}));
  Bytes empty = Track(EndOfTrack());
  Bytes late = Track(Cat({Ev(0, {0x92, 50, 90}), Ev(0x0FFFFFFF, {0x82, 50, 0}), Ev(0x0FFFFFFF, {0x92, 51, 90}),
                          EndOfTrack()}));
  return File(1, 480, {conductor, notes, sysex, empty, late});
}

Bytes HandMadeFormat0() {
  return File(0, 96, {Track(Cat({MetaText(0, 0x03, "Everything"), MetaText(0, 0x04, "Ensemble"),
                                 Meta(0, 0x51, {0x07, 0xA1, 0x20}), Ev(0, {0x90, 60, 100}), Ev(0, {0x93, 40, 90}),
                                 Ev(0, {0xF0, 3, 0x7E, 0x01, 0xF7}), Ev(24, {0x80, 60, 0}), Ev(0, {0x93, 40, 0}),
                                 Ev(0, {0xB9, 7, 99}), Ev(0, {0xBF, 10, 3}), MetaText(0, 0x01, "hello"),
                                 Ev(48, {0x9F, 70, 60}), Ev(0, {70, 61}), Ev(12, {70, 0}), Ev(12, {70, 0}),
                                 Ev(0, {0xE3, 1, 2}), EndOfTrack()}))});
}

// A track whose declared length runs past the file, after a good one.
Bytes Damaged() {
  Bytes good = Track(Cat({Ev(0, {0x90, 60, 100}), Ev(96, {60, 0}), EndOfTrack()}));
  Bytes bad = Track(Cat({Ev(0, {0x91, 62, 100}), Ev(48, {0x81, 62, 0}), Ev(0, {0x91, 64})}), 400);
  Bytes file = Header(1, 3, 96);
  file.insert(file.end(), good.begin(), good.end());
  file.insert(file.end(), bad.begin(), bad.end());
  return file;
}

struct ImageCase {
  const char* name;
  Bytes (*file)();
  uint64_t fingerprint;
};

class MidiImportImageTest : public testing::SongFixture, public ::testing::WithParamInterface<ImageCase> {
 protected:
  void TearDown() override {
    SetCurrentSong(0);
    for (Handle h : built) DisposeHandle(h);
    SongFixture::TearDown();
  }

  // Imports the file and answers the fingerprint of its song image and
  // the alerts it showed.
  uint64_t ImportFingerprint(const Bytes& file, std::vector<uint8_t>* image = nullptr) {
    AlertLog::Texts().clear();
    Handle h = 0;
    // The widths the score measures into imported texts come from the
    // host's fonts: the image is taken without them (the measuring after an
    // import is tested with the score's texts).
    const auto remeasure = EditorHooksTable().remeasureAllTexts;
    EditorHooksTable().remeasureAllTexts = [] {};
    int r = BuildSongFromMidiBytes(&h, file.data(), static_cast<int64_t>(file.size()));
    EditorHooksTable().remeasureAllTexts = remeasure;
    if (h) built.push_back(h);
    EXPECT_EQ(r, 0);
    if (r != 0) return 0;
    std::vector<uint8_t> bytes = PlacedImage();
    uint64_t f = Fnv(0xCBF29CE484222325ull, bytes.data(), bytes.size());
    for (const std::string& t : AlertLog::Texts()) f = Fnv(f, reinterpret_cast<const uint8_t*>(t.data()), t.size());
    if (image) *image = std::move(bytes);
    return f;
  }

  std::vector<Handle> built;
};

Bytes GeneratedSmall() { return Generated(5, 300, 1); }
Bytes GeneratedLarge() { return Generated(12, 9000, 7); }

// Taken with the score's four default styles and its fixed text styles in
// every new song (their fonts left out, see PlacedImage), each imported
// sequence fitted to its content in bars, the texts measured by the score,
// and the events of one tick in the list's order (program changes first,
// then by status).  The same on every machine, whatever fonts it has.
const ImageCase kImageCases[] = {
    {"HandMadeFormat1", &HandMadeFormat1, 0xA67DC728C0728206ull},
    {"HandMadeFormat0", &HandMadeFormat0, 0x0D8DA939C9AA77A1ull},
    {"Damaged", &Damaged, 0xFE07C28C8A49EAFAull},
    {"GeneratedSmall", &GeneratedSmall, 0xCA5BF9BACF183FADull},
    {"GeneratedLarge", &GeneratedLarge, 0xA7C2018A1DE1EDE3ull},
};

TEST_P(MidiImportImageTest, SongImageIsTheKnownOne) {
  uint64_t f = ImportFingerprint(GetParam().file());
  EXPECT_EQ(f, GetParam().fingerprint) << std::hex << "0x" << f;
}

// The fingerprint does not depend on where the block lies: the same file
// imported again beside the first song gives the same image.
TEST_P(MidiImportImageTest, ImageDoesNotDependOnTheBlockAddress) {
  Bytes file = GetParam().file();
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  uint64_t a = ImportFingerprint(file, &first);
  Handle spacer = NewHandle(123456);
  uint64_t b = ImportFingerprint(file, &second);
  DisposeHandle(spacer);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "at byte " << i;
  EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Files, MidiImportImageTest, ::testing::ValuesIn(kImageCases),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvandel
