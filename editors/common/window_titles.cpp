/*
 * Builds the text of a window's title from its type, its sequence and the song's folders. A title
 * grows at both ends: Append and AddSuffix write at its end, while PutTextFront pushes folder
 * names in at its front, so a walk from the sequence up to the root leaves the outermost folder
 * first. The text is held to 62 characters with a zero byte behind it, which is why a title buffer
 * needs 63 bytes.
 */
#include "editors/common/window_titles.h"

#include <algorithm>
#include <cstring>

#include "editors/common/editor_common_hooks.h"
#include "editors/common/window_sequences.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/environment_object.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint16_t kObjectWindowType = 151;
constexpr uint16_t kStyleOverviewType = 4111;
constexpr uint16_t kTitleEnvironmentType = 4112;
constexpr uint16_t kTextStylesType = 4114;
constexpr uint16_t kTransformType = 8198;
constexpr int kParentNameChars = 12;
constexpr int kRootNameChars = 10;
constexpr int kObjectNameChars = 15;
constexpr int kShownParents = 3;

// A sequence's name after its mark character, trailing blanks dropped.
std::string NameOf(int32_t sequence) {
  Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return {};
  std::string name = SequenceRef(header).Name();
  if (!name.empty()) name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Without a song the answer is -1, which NameOf turns into an empty name, so the title code needs
// no test of its own.
int32_t RootFolderOfSong() {
  SongPtr song = CurrentSong();
  return song ? SongHeaderRef(song).RootFolder() : -1;
}

size_t Length(const char* s, int width) { return strnlen(s, static_cast<size_t>(width)); }

void Append(char* buffer, const char* text) {
  size_t at = Length(buffer, kTitleWidth);
  size_t n = std::min(strlen(text), static_cast<size_t>(kTitleWidth) - at);
  std::memcpy(buffer + at, text, n);
  buffer[at + n] = 0;
}

// The suffix, one blank after the text.
void AddSuffix(char* buffer, const char* suffix) {
  size_t at = Length(buffer, kTitleWidth);
  while (at > 0 && buffer[at - 1] == ' ') buffer[--at] = 0;
  if (at > 0) Append(buffer, " ");
  Append(buffer, suffix);
}

}  // namespace

void ZeroMem(size_t count, char* buffer) {
  if (buffer && count) std::memset(buffer, 0, count);
}

// "Bass   " becomes "Bass " and answers a blank; a text of blanks alone becomes one blank.
char TrimRight(int width, char* text) {
  if (!text || width <= 0) return 0;
  int n = static_cast<int>(Length(text, width));
  int end = n;
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end < n) {
    text[end] = ' ';
    n = end + 1;
    text[n] = 0;
  }
  return n > 0 ? text[n - 1] : 0;
}

bool PutTextFront(int width, int maximum, char* buffer, const Text& text) {
  const char* t = ResolveTextId(text);
  if (!buffer || width <= 0 || !t) return false;
  const int have = static_cast<int>(Length(buffer, width));
  const int length = static_cast<int>(strlen(t));
  int n = std::min(length, std::max(maximum, 0));
  n = std::min(n, width);
  const bool cut = n < length;
  const int kept = std::min(have, width - n);
  // The old text moves before the new one is written over its place, with memmove because the two
  // ranges can overlap. With a maximum of 12, "Orchestra Strings" goes in as "Orchestra S_".
  std::memmove(buffer + n, buffer, static_cast<size_t>(kept));
  std::memcpy(buffer, t, static_cast<size_t>(n));
  if (cut && n > 0) buffer[n - 1] = '_';
  buffer[n + kept] = 0;
  return cut;
}

// Overwrites from the star on and shifts nothing: "12" turns "Part *" into "Part 12" and "a*bcd"
// into "a12cd". The zero byte is written when the new text reaches the old end; otherwise the
// remaining tail is kept.
void PutTextAtStar(int width, char* buffer, const Text& text) {
  const char* t = ResolveTextId(text);
  if (!buffer || width <= 0 || !t) return;
  TrimRight(width, buffer);
  const int have = static_cast<int>(Length(buffer, width));
  const char* star = static_cast<const char*>(std::memchr(buffer, '*', static_cast<size_t>(have)));
  const int at = star ? static_cast<int>(star - buffer) : have;
  const int n = std::min(static_cast<int>(strlen(t)), width - at);
  if (n <= 0) return;
  std::memcpy(buffer + at, t, static_cast<size_t>(n));
  if (at + n >= have) buffer[at + n] = 0;
}

const char* ResolveTextId(const Text& text) { return text.Get(); }

void BuildWindowTitleFor(char* out, size_t size, EditorWindowPtr window, int32_t sequence) {
  // A buffer below 63 bytes is left untouched, so it holds no title afterwards.
  if (!out || size < kTitleWidth + 1) return;
  ZeroMem(std::min<size_t>(size, kTitleWidth + 1), out);
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  const uint16_t type = w.Type();
  const bool tempoMode = (w.ViewByte(3) & kView3TempoList) != 0;
  const int32_t root = RootFolderOfSong();

  // Tested before the types, because in tempo mode the number is an item of the tempo list and 0
  // would otherwise go on to be named as a sequence.
  if (tempoMode && sequence == 0) {
    Append(out, "Tempo");
    return;
  }
  if (type == kObjectWindowType) {
    if (Ptr32 object = GetEnvObject(sequence)) {
      const uint8_t* field = EnvObjectRef(object).NameField();
      char name[kObjectNameChars + 1] = {};
      for (int i = 0; i < kObjectNameChars && field[1 + i]; ++i) name[i] = static_cast<char>(field[1 + i]);
      Append(out, name);
    }
    return;
  }
  if (type == kStyleOverviewType) {
    Append(out, ":");
    if (sequence < 0) Append(out, "Style Overview");
    else Append(out, EditorCommonHooksTable().scoreStyleName(sequence).c_str());
    // The temporary string lives until the end of the statement, so the pointer from c_str stays
    // valid through the call.
    PutTextFront(kTitleWidth, kRootNameChars, out, Text(NameOf(root).c_str()));
    return;
  }
  if (type == WT_SCORE && sequence == 0) {
    Append(out, ": (Score)");
    PutTextFront(kTitleWidth, kRootNameChars, out, Text(NameOf(root).c_str()));
    return;
  }
  if ((type & kWindowTypeOneSequence) && sequence >= 0) {
    Append(out, NameOf(sequence).c_str());
    TrimRight(kTitleWidth, out);
    // Built from the inside out: "Bass" in "Rhythm" in the root folder "Song" grows to
    // "Rhythm:Bass" and then "Song:Rhythm:Bass". The root's parent is -1, which ends the loop.
    // When there is a fourth parent, "...:" goes in front of the three names instead.
    int32_t parent = GetParentSeq(sequence);
    // Three parents at most are named; the walk is bounded by that count.
    for (int shown = 0; parent >= 0; ++shown) {
      if (shown == kShownParents) {
        PutTextFront(kTitleWidth, 1, out, Text(":"));
        PutTextFront(kTitleWidth, 3, out, Text("..."));
        return;
      }
      PutTextFront(kTitleWidth, 1, out, Text(":"));
      PutTextFront(kTitleWidth, kParentNameChars, out, Text(NameOf(parent).c_str()));
      parent = GetParentSeq(parent);
    }
  } else {
    Append(out, NameOf(root).c_str());
  }
  switch (type) {
    case WT_SMALL:
    case WT_TRANSPORT: AddSuffix(out, "Transport"); break;
    case kTitleEnvironmentType: AddSuffix(out, "Environment"); break;
    case kTextStylesType: AddSuffix(out, "Text Styles"); break;
    // The text is exactly 13 characters long; a smaller maximum would cut it and end it in '_'.
    case kTransformType: PutTextFront(kTitleWidth, 13, out, Text("Transform of ")); break;
    case WT_EVENT_LIST:
    case WT_TEMPO_LIST:
      if (tempoMode) AddSuffix(out, "Tempo");
      break;
    case WT_ARRANGE:
      if (w.ViewWord() == WT_MATRIX) AddSuffix(out, "(Matrix)");
      else if (w.ViewWord() == WT_HYPER) AddSuffix(out, "(Hyper)");
      break;
    default: break;
  }
}

void BuildWindowTitle(char* out, size_t size, EditorWindowPtr window) {
  BuildWindowTitleFor(out, size, window, EditorWindowRef(window).Sequence());
}

}  // namespace orvandel
