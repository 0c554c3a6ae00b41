#include "score/edit/score_select_equal.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

constexpr int kMaxEqualLists = 1024;

// One byte per status nibble: the rule of select equal in the high four
// bits, that of select similar in the low four.
constexpr std::array<uint8_t, 16> kEqualComparisonTable = {
    0x00,  // 0x00
    0x30,  // 0x10 cycle
    0x31,  // 0x20 launch (similar: 0 in the signature sequence)
    0x00, 0x00, 0x00, 0x00,  // 0x30 - 0x60
    0x31,  // 0x70 meta
    0x11,  // 0x80
    0x11,  // 0x90 note (similar: by pitch class)
    0x10,  // 0xA0 poly pressure
    0x31,  // 0xB0 control
    0x20,  // 0xC0 program
    0x20,  // 0xD0 channel pressure
    0x30,  // 0xE0 pitch bend
    0x00,  // 0xF0 SysEx
};

// What the selected events of one kind hold.
struct EqualKindSelection {
  bool present = false;
  std::bitset<128> first;          // first data bytes
  std::bitset<128 * 128> pairs;    // first x 128 + second
};

template <class F>
void ForEachEqualEvent(Ptr32 list, F f) {
  if (!list) return;
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) f(c);
}

bool EqualMatches(const EqualKindSelection& k, int rule, uint16_t data, bool pitchClass) {
  const int first = Data1OfWord(data);
  switch (rule) {
    case kEqualEveryEvent:
      return true;
    case kEqualFirstByte:
      if (!pitchClass) return k.first.test(static_cast<size_t>(first));
      for (int p = first % 12; p < 128; p += 12)
        if (k.first.test(static_cast<size_t>(p))) return true;
      return false;
    default:
      return k.pairs.test(static_cast<size_t>(first * 128 + Data2OfWord(data)));
  }
}

// The sequences the window's selection is taken from.
std::vector<Ptr32> EqualWindowLists(EditorWindowPtr window) {
  std::vector<Ptr32> lists;
  if (!window || !IsEditorWindow(window)) return lists;
  if (EditorWindowType(window) == WT_SCORE) {
    std::vector<int32_t> shown(kMaxEqualLists);
    const int n = ShownSequences(window, shown.data(), kMaxEqualLists);
    for (int i = 0; i < n; ++i) lists.push_back(SeqEvents(shown[static_cast<size_t>(i)]));
  } else {
    const int32_t sequence = WindowShownSequence(window);
    if (sequence >= 0) lists.push_back(SeqEvents(sequence));
  }
  return lists;
}

}  // namespace

int SelectEqualRule(uint8_t status, bool similar, bool signatures) {
  const uint8_t entry = kEqualComparisonTable[status >> 4];
  if (!similar) return entry >> 4;
  if (signatures && (status & 0xF0) == kStatusLaunch) return kEqualEveryEvent;
  return entry & 0x0F;
}

int SelectEqualInLists(const std::vector<Ptr32>& lists, bool similar, bool signatures) {
  // 1. What the selected events are, per kind.
  auto kinds = std::make_unique<std::array<EqualKindSelection, 16>>();
  bool any = false;
  for (Ptr32 list : lists) {
    ForEachEqualEvent(list, [&](Ptr32 c) {
      if (!IsCellSelected(c)) return;
      EqualKindSelection& k = (*kinds)[CellStatus(c) >> 4];
      const uint16_t data = CellData(c);
      k.present = true;
      k.first.set(Data1OfWord(data));
      k.pairs.set(static_cast<size_t>(Data1OfWord(data) * 128 + Data2OfWord(data)));
      any = true;
    });
  }
  if (!any) return 0;
  // 2. Every event of a present kind that its rule takes.
  int selected = 0;
  dirty();
  for (Ptr32 list : lists) {
    ForEachEqualEvent(list, [&](Ptr32 c) {
      if (IsCellSelected(c)) return;
      const uint8_t status = CellStatus(c);
      const EqualKindSelection& k = (*kinds)[status >> 4];
      if (!k.present) return;
      const int rule = SelectEqualRule(status, similar, signatures);
      const bool pitchClass = similar && (status & 0xF0) == 0x90;
      if (!EqualMatches(k, rule, CellData(c), pitchClass)) return;
      SetCellSelected(c, true);
      ++selected;
    });
  }
  EndSongEditQuiet();
  return selected;
}

int ScoreSelectEqual(int similar) {
  // The window the command came from: a score window or another editor.
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window || !IsEditorWindow(window)) window = EditScoreWindow();
  if (!window || !IsEditorWindow(window)) return 0;
  int selected = SelectEqualInLists(EqualWindowLists(window), similar != 0, false);
  SongPtr song = CurrentSong();
  if (IsSong(song)) {
    const Ptr32 signatures = ListItemEvents(song, kSignatureList, 0);
    if (signatures) selected += SelectEqualInLists({signatures}, similar != 0, true);
  }
  PostNoticeWithEvents(CN_EVENT_SELECTION, window, kNoSequence, 0, 0);
  return selected;
}

}  // namespace orvandel
