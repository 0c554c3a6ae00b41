/*
 * Creates environment objects and brings those of loaded songs up to date. Creation goes through
 * one helper that allocates a list slot and answers the object's number and address; the callers
 * then write name, icon, place and channel straight into the song block. CreateDefaultObjects ties
 * this together: a song that already has objects gets its icons and the repair job, a nearly empty
 * one gets the default set, and both get the sample player. The last created number and the job
 * counts are kept for the whole program.
 */
#include "song/default_objects.h"

#include <map>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/window_hooks.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

constexpr int16_t kOldInstrumentIcon = 286;
constexpr int16_t kObjectZeroIcon = 307;
constexpr int16_t kAutomationIcon = 304;
// Row i - 1 belongs to instrument i of a set, as do its channel and its icon in the table below.
constexpr uint8_t kSetPrograms[16] = {0, 33, 3, 4, 48, 50, 11, 28, 16, 0, 7, 45, 61, 73, 83, 97};
constexpr int16_t kSetIcons[16] = {3, 78, 4, 2, 108, 262, 112, 63, 52, 13, 178, 106, 124, 139, 176, 263};
constexpr int16_t kFamilyIcons[16] = {3, 112, 52, 63, 78, 108, 262, 124, 142, 139, 176, 263, 265, 228, 250, 264};

int32_t lastCreated = -1;
std::map<int, int> jobRuns;

// The number and object of a new object; number -1 on failure.
struct NewObject {
  int32_t number = -1;
  Ptr32 object = 0;
};

NewObject Create(int type, int32_t wanted) {
  SongPtr song = CurrentSong();
  Ptr32 slot = AllocEnvironmentObject(type, -1, wanted, 0);
  if (!slot) return {};
  Ptr32 object = ListSlotRef(slot).Item();
  if (!object || object == NullObjectOf(song)) return {};
  // The number is the slot's byte offset in the list, so neighbouring objects differ by 4 and
  // number 32 is the ninth slot.
  return {static_cast<int32_t>(slot - ListStart(song, kEnvObjectList)), object};
}

}  // namespace

void RunObjectListJob(int job) {
  ++jobRuns[job];
  WindowHooksTable().objectListJob(job);
}
// Asking about a job that never ran answers 0 and adds an entry for it.
int ObjectListJobRuns(int job) { return jobRuns[job]; }
int32_t LastCreatedObject() { return lastCreated; }

// The mask keeps the row within 0 to 15: program 33 gives row 4, icon 78, and 130 is taken as 2,
// row 0, icon 3.
int16_t IconForGmProgram(int program) { return kFamilyIcons[(program & 0x7F) / 8]; }

std::string CopyText(const Text& text, size_t length) {
  const char* s = text.c_str();
  if (!s) return "";
  // Reads no further than `length` characters, so a longer text is cut.
  return std::string(s, strnlen(s, length));
}

int32_t CreateNamedObject(int type, int16_t x, int16_t y, const Text& name, int32_t) {
  NewObject made = Create(type, -1);
  if (made.number < 0) return -1;
  EnvObjectRef object(made.object);
  object.SetX(x);
  object.SetY(y);
  object.SetName(' ', CopyText(name, kObjectNameBytes - 2).c_str());
  // Set only here: instrument sets and the sample player leave it alone, and a failed creation
  // keeps the earlier number.
  lastCreated = made.number;
  return made.number;
}

int32_t CreateInstrumentSet(int16_t x, int16_t y, const char* name, int16_t step, int32_t wanted, uint8_t port,
                            int count, int16_t icon) {
  int32_t first = -1;
  for (int i = 1; i <= count; ++i) {
    // A wanted number of 40 asks for 40, 44, 48 and so on.
    NewObject made = Create(0, wanted >= 0 ? wanted + 4 * (i - 1) : -1);
    // Objects made in earlier rounds stay in the song.
    if (made.number < 0) return -1;
    if (first < 0) first = made.number;
    EnvObjectRef object(made.object);
    InstrumentPartRef part(made.object);
    if (i <= 16) {
      part.SetChannel(static_cast<int8_t>(i - 1));
      // " *New ": the flag character, then the name.
      object.SetName(name && name[0] ? name[0] : ' ', name && name[0] ? name + 1 : "");
      part.SetProgram(kSetPrograms[i - 1]);
      if (icon == kInstrumentSetIcon) {
        object.SetIcon(kSetIcons[i - 1]);
        // Colours 1, 3, 5, 7, 9 for the first five, then 13 to 33 in steps of two; 11 is left out.
        object.SetColorIndex(static_cast<uint8_t>(i <= 5 ? 2 * i - 1 : 2 * i + 1));
      } else {
        object.SetIcon(icon);
      }
    } else {
      part.SetChannel(-1);  // 255: no channel of its own
      object.SetName(' ', CopyText(Text("Automation"), 30).c_str());
      object.SetIcon(kAutomationIcon);
    }
    object.SetLayer(3);
    object.SetX(static_cast<int16_t>(x + (i - 1) * step));
    object.SetY(y);
    part.SetPort(port);
  }
  return first;
}

void CreateSamplePlayerObject(bool post) {
  Ptr32 existing = GetEnvObject(kSamplePlayerNumber);
  SongPtr song = CurrentSong();
  // The null object, object 0 or an object of another type at this number does not count as the
  // sample player.
  if (existing && existing != NullObjectOf(song) && existing != GetEnvObject(0) &&
      EnvObjectRef(existing).Type() == 21)
    return;
  NewObject made = Create(21, kSamplePlayerNumber);
  if (made.number > 0) {
    EnvObjectRef object(made.object);
    object.SetIcon(262);
    InstrumentPartRef(made.object).SetVolume(100);
    InstrumentPartRef(made.object).SetPan(64);
    object.SetName(' ', "WAVE");
    object.SetLayer(2);
    object.SetX(300);
    object.SetY(7);
  }
  if (post) PostCurWindowNoticeNoSeq(CN_OBJECTS);
}

void UpgradeObjectStyles() {
  QuietAlertScope quiet;
  SongPtr song = CurrentSong();
  uint32_t size = ListSize(kEnvObjectList);
  for (uint32_t n = 0; n < size; n += 4) {
    Ptr32 object = GetSongItem(song, kEnvObjectList, static_cast<int32_t>(n));
    // The range test comes before the type and style bytes are read, so an object reaching past
    // the song block is passed over.
    if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, Type6PartRef::kBytesThroughStyleCode)) continue;
    Type6PartRef part(object);
    if (EnvObjectRef(object).Type() != 6 || (part.StyleFlags() & 0x80)) continue;
    uint8_t code = part.StyleCode();
    uint8_t low = code & 0x7F;
    // Each code that matches ends as 0x30 or 0xB0, with bit 7 kept: 0x05 gives 0x30 and 0x85 gives
    // 0xB0. The low part is then 48, outside the tested range, so a second run changes nothing.
    if (low <= 45 || low == 47) part.SetStyleCode(static_cast<uint8_t>((code & 0xB0) | 0x30));
  }
}

void CreateDefaultObjects() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  QuietAlertScope quiet;
  EditorWindowPtr window = CurrentEditorWindow();
  // No window is current while the objects are made; the old one is put back at the end, as is the
  // fill index.
  SetCurrentEditorWindow(0);
  uint16_t fill = FillIndex();
  // The size is in bytes, so this asks for more than two slots.
  if (ListSize(kEnvObjectList) > 8) {
    Ptr32 zero = GetEnvObject(0);
    if (zero && zero != NullObjectOf(song)) {
      // Tested before the icon is overwritten below. Once object 0 has icon 307, later loads skip
      // the conversion.
      if (EnvObjectRef(zero).Icon() == kOldInstrumentIcon) {
        Alert(1, "[1][Instrument Icons converted][Exit]");
        RunObjectListJob(1038);
      }
      EnvObjectRef(GetEnvObject(0)).SetIcon(kObjectZeroIcon);
    }
    RunObjectListJob(1036);
  } else {
    NewObject click = Create(9, -1);
    if (click.number >= 0) {
      EnvObjectRef object(click.object);
      object.SetName(' ', "MIDI Click");
      object.SetX(336);
      object.SetY(7);
      InstrumentPartRef(click.object).SetPort(1);
      object.SetLayer(2);
      object.SetObjectFlags(static_cast<uint8_t>(object.ObjectFlags() | 0x01));
    }
    EnsureListSlot(kEnvObjectList, 344);
    // The -1 takes any free numbers. The icon value selects the icon and colour of each channel;
    // the 17 objects run from x 7 to 775.
    CreateInstrumentSet(7, 79, " *New ", 48, -1, 1, 17, kInstrumentSetIcon);
  }
  CreateSamplePlayerObject(false);
  SetFillIndex(fill);
  SetCurrentEditorWindow(window);
}

}  // namespace orvandel
