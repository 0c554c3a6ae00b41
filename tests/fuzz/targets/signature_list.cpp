// A signature list as a song file may bring it: the cells of the song's
// signature item are the input, and every reader and editor of the
// signature sequence runs over them.  Readers must report legal values
// only (numerator 1..127, code 0..6, key 0..14, positive lengths), and
// nothing may read or write outside the block.
//
// Input: cells of six bytes each (a little-endian word and data word), at
// most 200; a word at or above 0x7F000000 that is no continuation ends the
// list early as it would in a file.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/snap_position.h"
#include "song/song_block.h"
#include "song/song_memory.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code
using orvandel::fuzz::FuzzInput;

constexpr uint32_t kBlockSize = 32 * 1024;
constexpr size_t kMaxCells = 200;

struct SoundSong {
  SongPtr song = 0;
  std::vector<uint8_t> bytes;
};

// A new song with its signature list and a root folder.
const SoundSong& Pristine() {
  static const SoundSong sound = [] {
    orvandel::fuzz::EnsureProcessState();
    SoundSong s;
    Handle h = NewHandleClear(kBlockSize);
    FUZZ_CHECK(h != 0);
    HLock(h);
    s.song = HandleData(h);
    SongHeaderRef(s.song).SetBlockEnd(s.song + kBlockSize - kBlockEndGap);
    SetCurrentSong(s.song);
    NewSong();
    FUZZ_CHECK(GetOrCreateSequence(4) != 0);
    InitSongSignatures();
    // The list emptied: the input fills it.
    DeleteAllEvents(kSignatureList, 0, 0);
    const uint8_t* p = host::HostPtr(s.song);
    s.bytes.assign(p, p + kBlockSize);
    SetCurrentSong(0);
    return s;
  }();
  return sound;
}

void CheckState(const SignatureState& st) {
  FUZZ_CHECK(st.numerator >= 1 && st.numerator <= 127);
  FUZZ_CHECK(st.code <= kMaxDenominatorCode);
  FUZZ_CHECK(st.key <= kMaxKey);
  FUZZ_CHECK(st.beatLength > 0 && st.barLength > 0 && st.divisionLength > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SoundSong& sound = Pristine();
  SongPtr song = sound.song;
  std::memcpy(host::HostPtr(song), sound.bytes.data(), kBlockSize);
  SetCurrentSong(song);

  FuzzInput in(data, size);
  std::vector<uint8_t> cells;
  while (in.remaining() >= 6 && cells.size() < kMaxCells * 6) {
    uint32_t word = in.U32();
    uint16_t value = in.U16();
    for (int k = 0; k < 4; ++k) cells.push_back(static_cast<uint8_t>(word >> (8 * k)));
    cells.push_back(static_cast<uint8_t>(value));
    cells.push_back(static_cast<uint8_t>(value >> 8));
  }
  if (!cells.empty()) {
    Ptr32 list = ItemEventList(kSignatureList, 0);
    FUZZ_CHECK(list != 0);
    dirty();
    int count = static_cast<int>(cells.size() / 6);
    FUZZ_CHECK(InsertEventSpace(list, count) == 0);
    std::memcpy(host::HostPtr(ItemEventList(kSignatureList, 0)), cells.data(), cells.size());
    EndSongEdit();
  }

  const int32_t positions[] = {0, 0xF0000, 0x960000, 0xA50000, 0x1234567, 0x7EF10000, 0x7FFFFFFF,
                               -1, -7, -30000, INT32_MIN};
  for (int32_t p : positions) {
    SignatureState st;
    GetSignatureState(p, kSignatureOfRoot, st);
    CheckState(st);
    GetSignatureState(p, 4, st);
    CheckState(st);
    SetBarBeatGrid(p, -1, 0);
    FUZZ_CHECK(CurrentBarGrid().barTicks > 0 && CurrentBarGrid().divisionTicks > 0);
    for (int mode : {1, 2, 3, 4, 5, 0x201, 0x802, 0x103}) {
      int32_t snapped = SnapPosition(p, 4, mode);
      FUZZ_CHECK(snapped <= 0x7F000000 || (mode & 0x100));
    }
  }
  NormalizeSignatureSequence(0);
  AddTimeSignature(0, 0xB40000, 3, 2, 0, 0, false);
  AddKeySignature(0, 0xC30000, 4, false);
  SetBarLineEvent(0, 0xD20000, 2, false);
  SignatureState st;
  GetSignatureState(0xC30000, kSignatureOfRoot, st);
  CheckState(st);
  Ptr32 list = ItemEventList(kSignatureList, 0);
  if (list) {
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      SetCellSelected(c, true);
  }
  DeleteSelectedSignatures(kSignatureList, 0, false);
  GetSignatureState(0x960000, kSignatureOfRoot, st);
  CheckState(st);
  FUZZ_CHECK(EditLockDepth() == 0);
  SetCurrentSong(0);
  return 0;
}
