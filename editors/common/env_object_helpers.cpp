/*
 * Follows environment objects along their first cables, renames them in place and lengthens the
 * song's object list. A rename starts in BeginObjectRename, which keeps the object's number and
 * text in a static state while the text box is open; FinishObjectRename then passes both to
 * ApplyObjectRename. FindWindowPatchListObject leaves its answer in a second static for
 * LastWindowPatchList. Object numbers are byte offsets into the list, so loops over it step by
 * kSlotBytes, and address 0 stands for no object.
 */
#include "editors/common/env_object_helpers.h"

#include <cstring>

#include "engine/recording.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/text_edit_box.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace orvandel {

namespace {


// The selected bit of an object's flag byte (the object lists' selection).
constexpr uint8_t kObjectSelectedFlag = 0x04;
// The most objects followed along first cables by the window lookup.
constexpr int kWindowCableSteps = 4;

// The text box edits `text` after BeginObjectRename has returned, so the buffer has to outlive
// that call. `before` keeps the starting name, to tell whether anything was entered. A number of
// -1 means no rename is open.
struct RenameState {
  int32_t number = -1;  // the object being renamed (by number: song memory may move)
  bool environment = false;
  char text[kObjectRenameCharacters + 1] = {};
  char before[kObjectRenameCharacters + 1] = {};
};
RenameState& Rename() {
  static RenameState s;
  return s;
}

WindowPatchList& LastList() {
  static WindowPatchList s;
  return s;
}

uint8_t TypeOf(host::Addr32 object) { return EnvObjectRef(object).Type(); }

// Writes up to 30 characters of `text` after the mark, and the zero.
void WriteObjectName(host::Addr32 object, const char* text) {
  // Byte 0 of the field is the mark and is left alone. The longest name fills bytes 1 to 30 with
  // its zero at byte 31, so the field needs 32 bytes.
  uint8_t* name = EnvObjectRef(object).NameField();
  const size_t n = strnlen(text, kObjectRenameCharacters);
  std::memcpy(name + 1, text, n);
  name[1 + n] = 0;
}

// The instrument of the track selected in a track mixer: the strip it
// highlights is the record track's, while the record folder is the folder
// it shows; none otherwise.
host::Addr32 MixerSelectedInstrument(EditorWindowPtr window) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  const int32_t folder = TrackMixerFolder(window);
  if (SongHeaderRef(song).RecordFolder() != folder) return 0;
  const int16_t number = GetTrackInstrument(SongHeaderRef(song).RecordTrack(), folder);
  return number >= 0 ? GetEnvObject(number) : 0;
}

}  // namespace

int32_t EnvObjectNumberOf(host::Addr32 object) {
  if (!object) return -1;
  return FindObjectNumber(kEnvObjectList, object);
}

host::Addr32 FirstCableObject(host::Addr32 object) {
  if (!object) return 0;
  EnvObjectRef o(object);
  // The first cable begins where the object's fixed part ends. That offset comes from song data,
  // so the whole cable has to lie between the type part and the record's end before it is read.
  const int32_t cable = o.FixedSize();
  if (cable < static_cast<int32_t>(kObjectTypePart) || cable + static_cast<int32_t>(kCableBytes) > o.Size()) return 0;
  const int32_t target = EnvCableRef(object + static_cast<uint32_t>(cable)).Destination();
  // A destination that is negative or not a multiple of 4 cannot be a slot offset: 8 is looked up,
  // 6 is not.
  if (target < 0 || (target & 3) != 0) return 0;
  return GetEnvObject(target);
}

host::Addr32 FindPatchListObject(host::Addr32 object) {
  // Steps 0, 1 and 2 test the object, its cable's target and that one's target; no cable is
  // followed after the last test.
  for (int step = 0; step < 3 && object; ++step) {
    if (TypeOf(object) == kObjectTypePatchList) return object;
    if (step < 2) object = FirstCableObject(object);
  }
  return 0;
}

WindowPatchList FindWindowPatchListObject() {
  WindowPatchList found;
  EditorWindowPtr window = CurrentEditorWindow();
  host::Addr32 object = 0;
  if (IsEditorWindow(window)) {
    EditorWindowRef w(window);
    if (w.Type() == WT_EVENT_LIST) {
      if (Ptr32 header = GetSeqPtr(w.Sequence())) object = GetEnvObject(SequenceRef(header).Instrument());
    } else if (w.Type() == WT_ARRANGE) {
      object = GetEnvObject(GetRecordTrackInstrument());
    } else if (w.Type() == WT_MIXER) {
      object = MixerSelectedInstrument(window);
    }
  }
  for (int step = 0; step < kWindowCableSteps && object; ++step) {
    const uint8_t type = TypeOf(object);
    if (type == kObjectTypePatchList) {
      found.object = EnvObjectNumberOf(object);
      break;
    }
    // A later object on the path overwrites the channel: with channel 2 first and 5 behind it, 5
    // remains.
    if ((type == kObjectTypeInstrument || type == kObjectTypeMapped) && InstrumentPartRef(object).Channel() >= 0)
      found.channel = static_cast<uint8_t>(InstrumentPartRef(object).Channel());
    host::Addr32 next = FirstCableObject(object);
    if (!next) {
      found.object = EnvObjectNumberOf(object);
      break;
    }
    object = next;
  }
  // EnvObjectNumberOf answers -1 for an object outside the list, which becomes 0 here. The object
  // is also 0 when four objects pass without an end to the search, though a channel met on the way
  // is kept.
  if (found.object < 0) found.object = 0;
  LastList() = found;
  return found;
}

const WindowPatchList& LastWindowPatchList() { return LastList(); }

bool BeginObjectRename(int x, int y, host::Addr32 object) {
  const int32_t number = EnvObjectNumberOf(object);
  if (number < 0) return false;
  RenameState& s = Rename();
  s.number = number;
  const char* name = reinterpret_cast<const char*>(EnvObjectRef(object).NameField());
  const size_t n = strnlen(name + 1, kObjectRenameCharacters);
  std::memcpy(s.text, name + 1, n);
  s.text[n] = 0;
  std::memcpy(s.before, s.text, sizeof s.text);
  EditorWindowPtr window = CurrentEditorWindow();
  // Noted when the box opens, so the completion does not depend on which window is current by
  // then.
  s.environment = IsEditorWindow(window) && EditorWindowRef(window).Type() == WT_MIXER_OPEN_2;
  if (!EditTextAt(s.text, kObjectRenameCharacters, x, y, 1)) {
    s.number = -1;
    return false;
  }
  SetPendingFieldAction({kNoticeObjectName, window, s.environment ? CurrentEnvironmentLayer() : 0, 0});
  SetTextEditCompletion(&FinishObjectRename);
  return true;
}

void ApplyObjectRename(int32_t number, const char* text, bool environment) {
  host::Addr32 object = GetEnvObject(number);
  if (number < 0 || !object || !text) return;
  WriteObjectName(object, text);
  // An empty text clears this object's name but is never spread to the other selected objects.
  if (!environment || text[0] == 0) return;
  // The other selected objects take the same name.
  const uint32_t size = ListSize(kEnvObjectList);
  for (uint32_t n = 0; n < size; n += kSlotBytes) {
    host::Addr32 other = GetEnvObject(static_cast<int32_t>(n));
    if (!other || other == object || !(EnvObjectRef(other).ObjectFlags() & kObjectSelectedFlag)) continue;
    WriteObjectName(other, text);
  }
}

void FinishObjectRename() {
  RenameState& s = Rename();
  const int32_t number = s.number;
  // Cleared before the name is applied, so a second call finds -1 and ApplyObjectRename changes
  // nothing.
  s.number = -1;
  s.text[kObjectRenameCharacters] = 0;
  // Only entered text renames the others.
  ApplyObjectRename(number, s.text, s.environment && std::strcmp(s.text, s.before) != 0);
}

int GrowEnvObjectTable(int32_t number) {
  if (number < 0) return 0;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  // The new slots copy the first slot's value, so an empty list needs one slot before that can be
  // read.
  if (ListSize(kEnvObjectList) == 0 && !AppendMasterpointer(kEnvObjectList, kNoItem)) {
    SetInsFailureFlag(1);
    return 1;
  }
  const uint32_t have = ListSize(kEnvObjectList);
  // Rounds up to the end of the slot that holds the number. With slots of 4 bytes, number 20 needs
  // (20 / 4 + 1) x 4 = 24 bytes. The 64-bit type keeps the sum from wrapping.
  const uint64_t need = (static_cast<uint64_t>(number) / kSlotBytes + 1) * kSlotBytes;
  if (need <= have) return 0;
  const int32_t bytes = static_cast<int32_t>(need - have);
  // From here on each way out has to pass EndSongEdit, the failure path included.
  dirty();
  // The end and the fill value are read before the insertion moves the list bounds; the old end is
  // then the address of the first new slot.
  const Ptr32 oldEnd = ListEnd(song, kEnvObjectList);
  const uint32_t fill = ListSlotRef(ListStart(song, kEnvObjectList)).Item();
  if (ins(oldEnd, bytes) != 0) {
    SetInsFailureFlag(1);
    EndSongEdit();
    return 1;
  }
  for (int32_t k = 0; k < bytes; k += static_cast<int32_t>(kSlotBytes))
    ListSlotRef(oldEnd + static_cast<uint32_t>(k)).SetItem(fill);
  // A start the insertion moved past the old end (an empty list's, or an
  // earlier empty list's) goes back to it.
  for (SongListId k = kEnvObjectList;; k -= 4) {
    // With the old end at 1000 and 8 bytes inserted, a start that moved to 1008 goes back to 1000;
    // starts at or below 1000 stay.
    if (ListStart(song, k) > oldEnd) SongBlockRef(song).SetListStart(k, oldEnd);
    if (k == kRootSlots) break;
  }
  EndSongEdit();
  return 0;
}

}  // namespace orvandel
