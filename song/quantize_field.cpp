/*
 * Turns quantize values into fixed-width names and typed text back into values, and lists or steps
 * through the choices. Drawing, text matching and the popup all take their text from
 * QuantizeNameOf, so they work on the same padded cells. Candidates are gathered anew from the
 * sequence list on each call; the only state held here is the preset popup answer.
 */
#include "song/quantize_field.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "forms/value_display.h"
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
  // Widened before multiplying, so a huge value fails the range check instead of overflowing.
  int64_t number = int64_t{value} * 4;
  if (number <= 0 || number > kMaxSequenceNumber) return {};
  int state = SequenceSlotState(static_cast<int32_t>(number));
  if (state != kSlotHasEvents && state != kSlotEmpty) return {};
  Ptr32 header = GetSeqPtr(static_cast<int32_t>(number));
  if (!header) return {};
  std::string name = SequenceRef(header).Name();
  // A name holding only the mark character also comes back empty, so its sequence counts as
  // missing.
  return name.empty() ? name : name.substr(1);
}

std::string PadQuantizeName(std::string name) {
  for (char& c : name) {
    // Embedded NULs would end the text early for callers that pass c_str().
    if (c == '\0') c = ' ';
  }
  name.resize(kQuantizeNameWidth, ' ');
  return name;
}

int& QuantizePopupChoice() {
  static int choice = -1;
  return choice;
}

}  // namespace

std::string QuantizeNameOf(int value) {
  if (value <= 0) {
    const QuantizeRecord& r = GetQuantizeRecord(value);
    return PadQuantizeName(std::string(r.name, kQuantizeNameWidth));
  }
  // With no groove name, value 7 shows "empty" followed by seven spaces.
  std::string name = GrooveNameOf(value);
  return PadQuantizeName(name.empty() ? "empty" : name);
}

int CompareSeqNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = FoldedMatchChar(static_cast<unsigned char>(*a));
    unsigned char y = FoldedMatchChar(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
    // Both characters are equal here, so one test ends both strings; a prefix sorts first, "ab"
    // before "abc".
    if (!x) return 0;
  }
}

bool IsShortNumber(const char* text) {
  if (!text) return false;
  // The bounded scan stops after 8 characters, enough to reject longer text.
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
  // Stable, so sequences with equal names stay in number order.
  std::stable_sort(grooves.begin(), grooves.end(),
                   [](const Groove& a, const Groove& b) { return CompareSeqNames(a.name.c_str(), b.name.c_str()) < 0; });
  for (const Groove& g : grooves) values.push_back(g.value);
  return values;
}

int ParseQuantizeField(const char* text, int current, std::string* name) {
  int value = current;
  if (text) {
    // Typing "16" searches for "1/16-".
    std::string typed = IsShortNumber(text) ? std::string("1/") + text + "-" : std::string(text);
    // Like the forms' list match: from the lowest value up, a later value
    // must count strictly more.
    std::vector<int> candidates;
    for (int v = -(kQuantizeRecordCount - 1); v <= 0; ++v) candidates.push_back(v);
    int32_t slots = static_cast<int32_t>(ListSize(kSequenceList) / 4);
    for (int v = 1; v <= slots && v * 4 <= kMaxSequenceNumber; ++v) {
      if (!GrooveNameOf(v).empty()) candidates.push_back(v);
    }
    // Starting at 0 keeps the current value when nothing matches at all.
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
    std::vector<std::string> names;
    names.reserve(values.size());
    for (int v : values) names.push_back(QuantizeNameOf(v));
    int chosen = ChooseFromPopupList(names, x, y);
    // Names were built in the order of the values, so the chosen index fits both lists.
    return chosen >= 0 && chosen < static_cast<int>(values.size()) ? values[static_cast<size_t>(chosen)] : current;
  }
  auto at = std::find(values.begin(), values.end(), current);
  // A current value that is not listed, such as a groove whose sequence is gone, goes to the first
  // entry, 0, whatever the direction.
  if (at == values.end()) return values.empty() ? current : values.front();
  if (direction > 0 && at + 1 != values.end()) return *(at + 1);
  if (direction < 0 && at != values.begin()) return *(at - 1);
  return current;
}

void DrawQuantizeField(int value, int x, int y) {
  std::string name = QuantizeNameOf(value);
  DrawTextPrefix(kQuantizeNameWidth, x, y, name.c_str());
}

int ChooseFromPopupList(const std::vector<std::string>& names, int, int) {
  int choice = QuantizePopupChoice();
  // The signed cast matters: compared as unsigned, -1 would become huge. An index past the list's
  // end also answers -1.
  return choice < static_cast<int>(names.size()) ? choice : -1;
}

void SetPopupChoiceForTesting(int index) { QuantizePopupChoice() = index; }

}  // namespace orvandel
