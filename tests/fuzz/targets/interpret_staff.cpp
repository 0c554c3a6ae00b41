// Interpretation of a staff whose events come from the input: note, meta,
// controller and attribute cells as a song file may hold them, read under
// a stave of the input's clef, stem and beam defaults, transposition and
// display quantization, in chunks of the input's budgets.  Every run must
// end, every slot must advance, and the list must stay inside its block
// with objects of sound sizes.
//
// Input: six header bytes (clef, stem and beam byte, transposition, display
// quantization, pixel budget, bars), then cells of six bytes each (a
// little-endian word and data word), at most 400.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/staff_line_record.h"
#include "score/model/global_format.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/style_caches.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_memory.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code
using orvandel::fuzz::FuzzInput;

constexpr uint32_t kBlockSize = 256 * 1024;
constexpr size_t kMaxCells = 400;
constexpr int32_t kSequence = 4;

struct SoundSong {
  SongPtr song = 0;
  std::vector<uint8_t> bytes;
  Handle line = 0;
};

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
    FUZZ_CHECK(GetOrCreateSequence(kSequence) != 0);
    InitSongSignatures();
    CreateDefaultStyles();
    FUZZ_CHECK(StyleToSeq(12, kSequence) == 1);
    LoadGlobalFormat();
    const uint8_t* p = host::HostPtr(s.song);
    s.bytes.assign(p, p + kBlockSize);
    s.line = NewHandleClear(kStaffLineSize);
    HLock(s.line);
    SetCurrentSong(0);
    return s;
  }();
  return sound;
}

// The list's objects: sound sizes inside the block, slots advancing.
void CheckList(Handle list) {
  const uint32_t size = GetHandleSize(list);
  const Ptr32 begin = HandleData(list);
  uint32_t at = 0;
  int32_t lastSlot = INT32_MIN;
  while (at + 2 <= size) {
    DisplayObjectRef o(begin + at);
    if (o.Size() == 0) return;
    FUZZ_CHECK(o.Size() >= 8 && at + o.Size() + 2 <= size);
    if (o.Kind() == kObjectChord) {
      FUZZ_CHECK(o.NoteCount() >= 1 && o.NoteCount() <= 128 && o.SymbolCount() <= 8);
      FUZZ_CHECK(o.Size() == kChordObjectSize + kChordNoteSize * o.NoteCount() + kChordSymbolSize * o.SymbolCount());
    }
    if (o.Kind() == kObjectChord || o.Kind() == kObjectRest) {
      FUZZ_CHECK(o.Position() > lastSlot);
      lastSlot = o.Position();
    }
    if (o.Kind() == kObjectCheckpoint) lastSlot = INT32_MIN;  // a resumed run writes on from here
    at += o.Size();
  }
  FUZZ_CHECK(false);  // no terminator
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SoundSong& sound = Pristine();
  SongPtr song = sound.song;
  std::memcpy(host::HostPtr(song), sound.bytes.data(), kBlockSize);
  SetCurrentSong(song);

  FuzzInput in(data, size);
  const uint8_t clef = in.Byte();
  const uint8_t stemBeam = in.Byte();
  const int8_t transpose = static_cast<int8_t>(in.Byte());
  const uint8_t quantize = in.Byte();
  const int budget = in.Byte() * 8;
  const int bars = 1 + in.Byte() % 16;
  std::vector<uint8_t> cells;
  while (in.remaining() >= 6 && cells.size() < kMaxCells * 6) {
    uint32_t word = in.U32();
    uint16_t value = in.U16();
    for (int k = 0; k < 4; ++k) cells.push_back(static_cast<uint8_t>(word >> (8 * k)));
    cells.push_back(static_cast<uint8_t>(value));
    cells.push_back(static_cast<uint8_t>(value >> 8));
  }
  if (!cells.empty()) {
    Ptr32 list = SeqEvents(kSequence);
    FUZZ_CHECK(list != 0);
    dirty();
    FUZZ_CHECK(InsertEventSpace(list, static_cast<int>(cells.size() / 6)) == 0);
    std::memcpy(host::HostPtr(SeqEvents(kSequence)), cells.data(), cells.size());
    EndSongEdit();
  }
  const Ptr32 header = GetSeqPtr(kSequence);
  SequenceRef seq(header);
  seq.SetScoreSetting(static_cast<int16_t>(0x5400 | quantize));

  CurrentStaffState st;
  st.valid = true;
  st.index = 0;
  st.line = HandleData(sound.line);
  st.sequence = kSequence;
  st.firstEvent = header + static_cast<uint32_t>(seq.Sevstart());
  st.span = ListSpan(st.firstEvent);
  st.signatureFirst = ItemEventList(kSignatureList, 0);
  st.start = 0x960000;
  st.end = 0x960000 + bars * 0xF0000;
  st.staveFlags = 0x07;
  st.clef = static_cast<uint8_t>(clef % 29);
  st.stemBeamTuplet = stemBeam;
  st.staveTransposition = transpose % 24;
  st.transposition = transpose % 24;
  st.staffSpace = 76;
  st.list = NewDisplayList();
  FUZZ_CHECK(st.list != 0);
  LoadCurrentStaff(st);

  bool finished = false;
  for (int run = 0; run < 400 && !finished; ++run) {
    InterpretStaff(-1, 0x7F000000, budget);
    CheckList(st.list);
    ForEachDisplayObject(st.list, [&](DisplayObjectRef o) {
      finished = finished || o.Kind() == kObjectEnd;
      return true;
    });
  }
  FUZZ_CHECK(finished);
  DisposeDisplayList(st.list);
  LoadCurrentStaff(CurrentStaffState{});
  FUZZ_CHECK(EditLockDepth() == 0);
  SetCurrentSong(0);
  return 0;
}
