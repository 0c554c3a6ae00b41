#include "forms/quantize_field.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "forms/field_values.h"
#include "forms/popup_list_window.h"
#include "forms/value_display.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "song/list_items.h"
#include "song/quantize.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr unsigned char kMatchHardSpace = 0xA0;

unsigned char FoldedMatchChar(unsigned char c) {
  if (c == kMatchHardSpace) return ' ';
  return static_cast<unsigned char>(std::tolower(c));
}

// The name of the sequence a positive value names, without its mark
// character; empty when there is no such sequence.
std::string GrooveNameOf(int value) {
  int64_t number = int64_t{value} * 4;
  if (number <= 0 || number > kMaxSequenceNumber) return {};
  int state = SequenceSlotState(static_cast<int32_t>(number));
  if (state != kSlotHasEvents && state != kSlotEmpty) return {};
  Ptr32 header = GetSeqPtr(static_cast<int32_t>(number));
  if (!header) return {};
  std::string name = SequenceRef(header).Name();
  return name.empty() ? name : name.substr(1);
}

std::string PadQuantizeName(std::string name) {
  for (char& c : name) {
    if (c == '\0') c = ' ';
  }
  name.resize(kQuantizeNameWidth, ' ');
  return name;
}

// The values of the open popup list, taken when it opened: the list is
// enumerated again for every entry it draws, and renaming a sequence
// meanwhile does not reorder an open list.  `positions` holds each value's
// place in `values` (by value + the record count - 1), -1 for none.
struct QuantizePopupList {
  std::vector<int> values;
  std::vector<int32_t> positions;
};

QuantizePopupList& PopupList() {
  static QuantizePopupList list;
  return list;
}

void TakePopupValues(std::vector<int> values) {
  QuantizePopupList& list = PopupList();
  int highest = 0;
  for (int v : values) highest = std::max(highest, v);
  list.positions.assign(static_cast<size_t>(highest + kQuantizeRecordCount), -1);
  for (size_t i = 0; i < values.size(); ++i) {
    const int64_t slot = int64_t{values[i]} + (kQuantizeRecordCount - 1);
    if (slot >= 0 && slot < static_cast<int64_t>(list.positions.size()))
      list.positions[static_cast<size_t>(slot)] = static_cast<int32_t>(i);
  }
  list.values = std::move(values);
}

// The popup list's routine: the next value of the list taken at opening.
int32_t QuantizeListValue(int32_t previous, SpecItem*) {
  const QuantizePopupList& list = PopupList();
  if (previous == LIST_END) return list.values.empty() ? LIST_END : list.values.front();
  const int64_t slot = int64_t{previous} + (kQuantizeRecordCount - 1);
  if (slot < 0 || slot >= static_cast<int64_t>(list.positions.size())) return LIST_END;
  const int32_t at = list.positions[static_cast<size_t>(slot)];
  if (at < 0 || static_cast<size_t>(at) + 1 >= list.values.size()) return LIST_END;
  return list.values[static_cast<size_t>(at) + 1];
}

}  // namespace

std::string QuantizeNameOf(int value) {
  if (value <= 0) {
    const QuantizeRecord& r = GetQuantizeRecord(value);
    return PadQuantizeName(std::string(r.name, kQuantizeNameWidth));
  }
  std::string name = GrooveNameOf(value);
  return PadQuantizeName(name.empty() ? "empty" : name);
}

int CompareSeqNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = FoldedMatchChar(static_cast<unsigned char>(*a));
    unsigned char y = FoldedMatchChar(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

bool IsShortNumber(const char* text) {
  if (!text) return false;
  size_t n = strnlen(text, 8);
  if (n == 0 || n > 6) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::vector<int> QuantizeFieldValues() {
  std::vector<int> values;
  for (int k = 0; k > -kQuantizeRecordCount; --k) values.push_back(k);
  // The sequences in name order, as far as a value can name them.
  struct Groove {
    int value;
    std::string name;
  };
  std::vector<Groove> grooves;
  int32_t slots = static_cast<int32_t>(ListSize(kSequenceList) / 4);
  for (int v = 1; v <= slots && v * 4 <= kMaxSequenceNumber; ++v) {
    std::string name = GrooveNameOf(v);
    if (!name.empty()) grooves.push_back({v, name});
  }
  std::stable_sort(grooves.begin(), grooves.end(),
                   [](const Groove& a, const Groove& b) { return CompareSeqNames(a.name.c_str(), b.name.c_str()) < 0; });
  for (const Groove& g : grooves) values.push_back(g.value);
  return values;
}

int ParseQuantizeField(const char* text, int current, std::string* name) {
  int value = current;
  if (text) {
    std::string typed = IsShortNumber(text) ? std::string("1/") + text + "-" : std::string(text);
    // Like the forms' list match: from the lowest value up, a later value
    // must count strictly more.
    std::vector<int> candidates;
    for (int v = -(kQuantizeRecordCount - 1); v <= 0; ++v) candidates.push_back(v);
    int32_t slots = static_cast<int32_t>(ListSize(kSequenceList) / 4);
    for (int v = 1; v <= slots && v * 4 <= kMaxSequenceNumber; ++v) {
      if (!GrooveNameOf(v).empty()) candidates.push_back(v);
    }
    int best = 0;
    for (int v : candidates) {
      std::string entry = QuantizeNameOf(v);
      int count = CountMatchingChars(typed.c_str(), entry.c_str(), kQuantizeNameWidth);
      if (count > best) {
        best = count;
        value = v;
      }
    }
  }
  if (name) *name = QuantizeNameOf(value);
  return value;
}

int QuantizeFieldPopup(int current, int x, int y, bool openPopup, int direction) {
  std::vector<int> values = QuantizeFieldValues();
  if (openPopup) {
    SpecItem* item = Walk().currentItem;
    DataPtr data = Walk().fieldData;
    if (!item || !data || IsPopupListOpen()) return current;
    const int32_t count = static_cast<int32_t>(values.size());
    TakePopupValues(std::move(values));
    // The open list keeps the routine it opened with; the entry limit
    // serves the opening only.
    const ListValueRoutine savedRoutine = CurrentListRoutine();
    const int32_t savedLimit = ListEntryLimit();
    SetListRoutine(&QuantizeListValue);
    ListEntryLimit() = count;
    const SavedWalkState saved = SaveWalkState();
    OpenPopupList(item, x, y, data);
    RestoreWalkState(saved);
    SetListRoutine(savedRoutine);
    ListEntryLimit() = savedLimit;
    return current;
  }
  auto at = std::find(values.begin(), values.end(), current);
  if (at == values.end()) return values.empty() ? current : values.front();
  if (direction > 0 && at + 1 != values.end()) return *(at + 1);
  if (direction < 0 && at != values.begin()) return *(at - 1);
  return current;
}

void DrawQuantizeField(int value, int x, int y) {
  std::string name = QuantizeNameOf(value);
  DrawTextPrefix(kQuantizeNameWidth, x, y, name.c_str());
}

}  // namespace orvandel
