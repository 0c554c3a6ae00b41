// What the maker of sequences knows of their events without walking them:
// an import fills each new sequence with cells it read itself and knows
// their extent and what they hold.  The passes that follow it (the program
// transfer, the fitting of lengths, the song end) take these facts instead
// of walking millions of cells again.  The facts of a sequence hold until
// its events change: a table lives no longer than the operation that made
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvandel {

struct SequenceFacts {
  bool known = false;
  // Positions in the sequence's own time.
  int32_t firstPosition = 0;   // the first event's position (when there is one)
  int32_t lastPosition = -1;   // the latest event's position, -1 without events
  int64_t lastNoteEnd = -1;    // the latest note end (position + length), -1 without notes
  bool hasProgramChange = false;  // an event of status 0xCn
  bool hasBankSelect = false;     // a controller 0
  // A known list holds no deleted event and no stray continuation cell.
};

class SequenceFactsTable {
 public:
  void Set(int32_t sequence, const SequenceFacts& facts) {
    if (sequence < 0) return;
    if (static_cast<std::size_t>(sequence) >= facts_.size()) facts_.resize(static_cast<std::size_t>(sequence) + 1);
    facts_[static_cast<std::size_t>(sequence)] = facts;
    facts_[static_cast<std::size_t>(sequence)].known = true;
  }
  // The facts of a sequence, null when none are known.
  const SequenceFacts* Of(int32_t sequence) const {
    if (sequence < 0 || static_cast<std::size_t>(sequence) >= facts_.size()) return nullptr;
    const SequenceFacts& f = facts_[static_cast<std::size_t>(sequence)];
    return f.known ? &f : nullptr;
  }

 private:
  std::vector<SequenceFacts> facts_;
};

}  // namespace orvandel
