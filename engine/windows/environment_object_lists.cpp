/*
 * Names, draws, sorts, picks and batch-edits the environment objects of the current song. An
 * object number is a multiple of four that locates a slot in the object list, and UsedObject turns
 * it into an address or 0. PrepareObjectList sorts the objects into a chain of numbers kept in
 * their sort links; ObjectListStep follows that chain for the picker and the lookups, so it must
 * be prepared first and again after MarkObjectsUnsorted. ginstMulti ignores the chain and walks
 * the slots themselves. The sort state, job value and walk counters are shared module state.
 */
#include "engine/windows/environment_object_lists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/patch_names.h"
#include "engine/recording.h"
#include "engine/windows/instrument_box.h"
#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/small_icons.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/boxed_text.h"
#include "platform/cell_text.h"
#include "platform/colour_table.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/port_colours.h"
#include "platform/preferences.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"

namespace orvandel {
namespace {


constexpr uint32_t kAliasChars = 32;
// Rows of this height or less show the name alone; only higher ones have room for an icon or
// colour patch.
constexpr int kIconRowHeight = 14;
constexpr int kIconRowIndent = 33;
constexpr int kIconErase = 16;
constexpr uint32_t kChannelAliasChars = 20;
constexpr uint32_t kMinorCorrectionGapMs = 200;
constexpr uint32_t kScoreFontBytes = 256;
// The repair job turns a fixed part of 124 bytes into one of 124 + 16 = 140.
constexpr uint32_t kClickFixedPart = 124;
constexpr uint32_t kClickGrowth = 16;
constexpr int kPopupMinRowHeight = 16;
constexpr int kPopupFontSize = 2;

// Two alternating alias buffers: two aliases can be on show at once.
char aliasBuffers[2][kAliasChars + 1];
// Flips between 0 and 1 with each alias named, so a third alias overwrites the text of the first.
int aliasTurn = 0;
host::Addr32 lastNamed = 0;

// The ends and length of the sorted chain. They describe the song only while needed is false; it
// starts true, so the first PrepareObjectList builds the chain.
struct SortState {
  bool needed = true;
  int32_t first = kObjectListEnd;
  int32_t last = kObjectListEnd;
  int32_t count = 0;
};
SortState sortState;
ObjectStepRoutine installedStep = nullptr;

// The argument of the set-group and set-colour jobs, stored before ginstMulti is called.
int jobValue = 0;
// Negative means that the question has not been asked, 0 that the user chose Replace, 1 that the
// selection stays. The answer holds for later walks until SetKeptReplaceAnswer puts a negative
// value back.
int keptReplaceAnswer = -1;
uint32_t deletedWord4 = 0;
int16_t deletedWord8 = 0;
int32_t walkedCount = 0;
int32_t walkedBytes = 0;
uint32_t lastMinorCorrection = 0;
bool minorCorrectionShown = false;
Handle scoreFontMem = 0;
bool coloursShown = true;
ObjectPopupRoutine popupRoutine = nullptr;

int8_t Flags2(host::Addr32 o) { return EnvObjectRef(o).Flags2(); }
int16_t Group(host::Addr32 o) { return EnvObjectRef(o).Layer(); }
int16_t SortLink(host::Addr32 o) { return EnvObjectRef(o).SortLink(); }
void SetSortLink(host::Addr32 o, int32_t next) { EnvObjectRef(o).SetSortLink(static_cast<int16_t>(next)); }
uint8_t ListFlags(host::Addr32 o) { return EnvObjectRef(o).ObjectFlags(); }
void SetListFlags(host::Addr32 o, uint8_t v) { EnvObjectRef(o).SetObjectFlags(v); }
void SetBits(host::Addr32 o, uint8_t bits) { SetListFlags(o, ListFlags(o) | bits); }
void ClearBits(host::Addr32 o, uint8_t bits) { SetListFlags(o, ListFlags(o) & static_cast<uint8_t>(~bits)); }

// The object of a used slot of the current song, else 0.  Slots holding
// the NullObject, object 0's item (free slots) or nothing are not objects.
host::Addr32 UsedObject(int32_t number) {
  if (GetObjectSlotState(number) != 0) return 0;
  return ObjectInSong(CurrentSong(), number);
}

// The number of object slots in the current song's list.
int32_t ListSlots() {
  // The value counts four for each slot, as object numbers do: a list of 10 slots gives 40 and the
  // numbers 0 to 36. Loops therefore step by 4, and a count of slots needs a division.
  if (!SongValid()) return 0;
  return static_cast<int32_t>(ListSize(kEnvObjectList));
}

// The bytes of the 32-character name field, terminated.
void CopyName(const uint8_t* field, char* out, uint32_t limit) {
  // A name that fills its field has no terminator, so the length is bounded by the limit; the
  // output needs limit + 1 bytes.
  uint32_t n = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(field), limit));
  std::memcpy(out, field, n);
  out[n] = 0;
}

// The channel (1-based) in place of the first '*', the text cut to
// `limit` characters.
void PutTextAtStar(char* text, int channel, uint32_t limit) {
  // With channel 12, "Piano *" becomes "Piano 12", one character longer than before. The cut to
  // the limit comes before the copy back, so the buffer must hold limit + 1 bytes. A text without
  // a star is left as it is.
  char* star = std::strchr(text, '*');
  if (!star) return;
  char number[4];
  int digits = channel >= 10 ? 2 : 1;
  number[0] = static_cast<char>(digits == 2 ? '0' + channel / 10 : '0' + channel);
  if (digits == 2) number[1] = static_cast<char>('0' + channel % 10);
  number[digits] = 0;
  std::string joined(text, star);
  joined += number;
  joined += star + 1;
  if (joined.size() > limit) joined.resize(limit);
  std::memcpy(text, joined.c_str(), joined.size() + 1);
}

// The object the first output cable of `object` leads to, or 0.
host::Addr32 FirstCableTarget(host::Addr32 object) {
  EnvObjectRef o(object);
  int32_t cable = o.FixedSize();
  // The cables follow the fixed part, so its size is the offset of the first one. An offset inside
  // the type part, or a cable that would run past the object's end, counts as no cable.
  if (cable < static_cast<int32_t>(kObjectTypePart) || cable + static_cast<int32_t>(kCableBytes) > o.Size()) return 0;
  int32_t target = EnvCableRef(object + static_cast<uint32_t>(cable)).Destination();
  if (target < 0 || (target & 3) != 0 || target >= ListSlots()) return 0;
  return UsedObject(target);
}

// The cast matters for characters above 127: toupper is undefined for negative values other than
// EOF, and char may be signed.
int UpperAt(const char* s, size_t i) { return std::toupper(static_cast<unsigned char>(s[i])); }

bool InGroup(host::Addr32 o, int group) {
  // A group of 0 or less lets all objects through. Objects in group 1 belong to each group: a walk
  // of group 3 takes those of 1 and 3.
  if (group <= 0) return true;
  int16_t g = Group(o);
  return g == 1 || g == group;
}

// The group a walk covers: the environment window's.
int WalkGroup() { return CurrentEnvironmentLayer(); }

void ShowMinorCorrection() {
  uint32_t now = host::GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
  // is 32 ms. The flag lets the first correction be shown whatever the counter says.
  if (minorCorrectionShown && now - lastMinorCorrection < kMinorCorrectionGapMs) return;
  minorCorrectionShown = true;
  lastMinorCorrection = now;
  Alert(1, "[1][Minor correction of song|data has taken place. (1)][OK]");
}

// Job 1036 for one object.  Answers the object's address afterwards (a
// grown record moves memory).
host::Addr32 RepairObject(int32_t number, host::Addr32 o) {
  EnvObjectRef common(o);
  SongPtr song = CurrentSong();
  // An object whose type has the top bit set is turned into type 3, which the walks and the
  // sorting leave out, and gets no further repair.
  if (common.Type() & 0x80) {
    Alert(1, "[1][Warning!|Damaged Song! (Ginst)][Exit]");
    common.SetType(3);
    common.SetFlags2(-1);
    uint32_t real = ObjectSize(song, kEnvObjectList, o);
    uint16_t size = common.Size();
    // At least the 20 bytes of the common fields, never past the item.
    if (size < 20 && real >= 20) size = 20;
    common.SetSize(size);
    // The fixed size is written only when the record is long enough to contain that field.
    if (size >= EnvObjectRef::kBytesThroughFixedSize) common.SetFixedSize(static_cast<int16_t>(size));
    return o;
  }
  ClearBits(o, kListFlagRepairCleared);
  if (common.Word14() & 0x8003) common.SetWord14(0);
  uint32_t size = common.Size();
  switch (common.Type()) {
    case 0:
      // The size test comes first, because a shorter record ends before this field.
      if (size >= InstrumentPartRef::kBytesThroughVelocityHigh && InstrumentPartRef(o).VelocityHigh() == 0)
        InstrumentPartRef(o).SetVelocityHigh(127);
      break;
    case 6:
      if (Type6PartRef part(o);
          size >= Type6PartRef::kBytesThroughByte81 && part.Byte81() == 0 && part.Byte79() == 0 && part.Byte76() == 0)
        part.SetByte81(127);
      break;
    case 9: {
      // Only the shorter form is grown. Afterwards the fixed size is 140, so a second repair stops
      // here and does not grow the object again.
      if (common.FixedSize() != static_cast<int16_t>(kClickFixedPart)) break;
      Ptr32 slot = ListStart(song, kEnvObjectList) + static_cast<uint32_t>(number);
      uint32_t cables = size > kClickFixedPart ? size - kClickFixedPart : 0;
      // A failed growth leaves the object as it was.
      if (GrowOrCreateSequence(slot, static_cast<int32_t>(size + kClickGrowth)) != 0) break;
      // Growing may move the item, so its address is read from the slot again; the references made
      // from the old address must not be used after this.
      o = ListSlotRef(slot).Item();
      EnvObjectRef grown(o);
      // The cables move behind the larger fixed part.
      uint8_t* base = host::HostPtr(o);
      // The ranges can overlap, hence memmove, and the move must precede the clearing. With a size
      // of 164 the 40 cable bytes go from offset 124 to 140, the 16 bytes between are zeroed and
      // the size becomes 180.
      std::memmove(base + kClickFixedPart + kClickGrowth, base + kClickFixedPart, cables);
      std::memset(base + kClickFixedPart, 0, kClickGrowth);
      grown.SetSize(static_cast<uint16_t>(size + kClickGrowth));
      grown.SetFixedSize(static_cast<int16_t>(kClickFixedPart + kClickGrowth));
      // The channel of the bar click's note.
      ClickPartRef(o).SetChannel(static_cast<uint8_t>(ClickPartRef(o).Click(0).Word() & 0x0F));
      break;
    }
    default:
      break;
  }
  return o;
}

bool KnownJob(int code) {
  static constexpr int kCodes[] = {kJobDelete,       kJobDeleteFirst,   kJobRenameStart,  kJobRenameNext,
                                   kJobSetGroup,     kJobFindFirst,     kJobSelect,       kJobSetColor,
                                   kJobEndQuietly,   kJobRepair,        kJobRenumberIcons, kJobMarkResend,
                                   kJobResendMarked, kJobDeselect,      kJobClearVisited, kJobTakeResend,
                                   kJobSelectOrdinary, kJobClearPending};
  // Only low bytes are compared, as the caller has already stripped the option bits.
  for (int c : kCodes)
    if ((c & 0xFF) == code) return true;
  return false;
}

}  // namespace

// ---- Names ----

const char* ObjectDisplayName(host::Addr32 object, host::Addr32* named) {
  // No object gives an empty name and also resets what LastNamedObject answers.
  if (!object) {
    lastNamed = 0;
    if (named) *named = 0;
    return "";
  }
  const uint8_t* name = EnvObjectRef(object).NameField();
  // An '@' as the second character makes the name an alias for the object at the first cable.
  // Without such a target the object's own name is used, '@' included.
  host::Addr32 target = name[0] != 0 && name[1] == '@' ? FirstCableTarget(object) : 0;
  if (target) {
    char* buffer = aliasBuffers[aliasTurn];
    aliasTurn ^= 1;
    CopyName(EnvObjectRef(target).NameField(), buffer, kAliasChars);
    if (EnvObjectRef(target).Type() == 0) {
      // Channels are stored from 0 and shown from 1: a stored 9 puts "10" at the star. A negative
      // channel leaves the star in the name.
      int8_t channel = InstrumentPartRef(target).Channel();
      if (channel >= 0) PutTextAtStar(buffer, channel + 1, kChannelAliasChars);
    }
    lastNamed = target;
    if (named) *named = target;
    return buffer;
  }
  lastNamed = object;
  if (named) *named = object;
  // This points into the object itself, so it lasts only while the item stays in place, and a name
  // of full length has no terminator. Callers limit it to 32 characters.
  return reinterpret_cast<const char*>(name);
}

host::Addr32 LastNamedObject() { return lastNamed; }

// ---- Rows ----

std::string ObjectRowEntryName(int32_t number) {
  host::Addr32 o = UsedObject(number);
  if (!o || EnvObjectRef(o).Type() != 0) return {};
  host::Addr32 named = 0;
  ObjectDisplayName(o, &named);
  // Only an instrument whose name is an alias for a type 18 object has an entry name.
  if (!named || named == o || EnvObjectRef(named).Type() != 18) return {};
  if (EnvObjectRef(named).Size() < Type18PartRef::kBytesThroughEntryNameLength) return {};
  uint32_t length = std::min<uint32_t>(Type18PartRef(named).EntryNameLength(), kAliasChars);
  const char* entry = DefaultInstrumentName(number, InstrumentPartRef(o).Program(), InstrumentPartRef(o).Channel());
  std::string text = entry ? entry : "";
  if (text.size() > length) text.resize(length);
  return text;
}

bool ObjectColoursShown() { return coloursShown; }
void SetObjectColoursShown(bool shown) { coloursShown = shown; }

int ObjectRowColour(int32_t number) {
  host::Addr32 o = UsedObject(number);
  if (!o || !coloursShown || !EnvObjectRef(o).HoldsColorIndex()) return -1;
  // The low seven bits are the colour and 0 stands for none: 0x85 gives 5, 0x80 gives -1.
  int colour = EnvObjectRef(o).ColorIndex() & 0x7F;
  return colour ? colour : -1;
}

void DrawObjectRow(int x, int y, int32_t number, int rowHeight) {
  host::Addr32 o = UsedObject(number);
  if (!o) return;
  if (rowHeight > kIconRowHeight) {
    EraseBox(x, y, kSmallIconWidth + 8, rowHeight);
    int colour = ObjectRowColour(number);
    if (colour >= 0) {
      // The patch sits where the icon would, centred in the row.
      int top = y + std::max(0, (rowHeight - kObjectPatchHeight) / 2);
      // The colour is pushed before the fill and popped before the frame, so the frame is drawn in
      // the colour that was set before.
      PushTextRgb();
      SetTextColorRgb(ColourOfEntry(colour));
      FillBox(x + 8, top, kObjectPatchWidth, kObjectPatchHeight);
      PopTextRgb();
      FrameBox(x + 8, top, kObjectPatchWidth, kObjectPatchHeight);
    } else {
      DrawSmallIcon(x + 8, y, EnvObjectRef(o).Icon(), 0);
    }
    x += kIconRowIndent;
  }
  const char* name = ObjectDisplayName(o);
  DrawTextCells(kAliasChars, x, y, name);
  std::string entry = ObjectRowEntryName(number);
  if (!entry.empty()) DrawTextAt(x + TextWidthN(kAliasChars, name) + 8, y, entry.c_str());
}

void DrawIconAfterBlank(int x, int y, int icon) {
  EraseBox(x, y, kIconErase, kSmallIconHeight);
  DrawSmallIcon(x + kIconErase, y, icon, 0);
}

// ---- Sorting ----

int CompareObjects(host::Addr32 a, host::Addr32 b, bool altHeld) {
  // Without Alt, objects with icon 1 come first, then the group decides if the preference asks for
  // it, then the icon unless it is ignored, and last the name. With Alt only the name counts.
  EnvObjectRef oa(a), ob(b);
  if (!altHeld) {
    bool firstA = oa.Icon() == 1, firstB = ob.Icon() == 1;
    if (firstA != firstB) return firstA ? -1 : 1;
    const PreferencesRef options = Preferences();
    if (options.ObjectsByGroup() && Group(a) != Group(b)) return Group(a) < Group(b) ? -1 : 1;
    if (!options.ObjectsIgnoreIcons() && oa.Icon() != ob.Icon()) return oa.Icon() < ob.Icon() ? -1 : 1;
  }
  // Both names are copied because they may lack a terminator or sit in the shared alias buffers.
  char na[kAliasChars + 1], nb[kAliasChars + 1];
  CopyName(reinterpret_cast<const uint8_t*>(ObjectDisplayName(a)), na, kAliasChars);
  CopyName(reinterpret_cast<const uint8_t*>(ObjectDisplayName(b)), nb, kAliasChars);
  for (size_t i = 0;; ++i) {
    if (na[i] == 0 || nb[i] == 0) {
      // Names that differ only in case compare as equal; "Bass" comes before "Bass 2".
      if (na[i] == nb[i]) return 0;
      return na[i] == 0 ? -1 : 1;  // a prefix comes first
    }
    int ca = UpperAt(na, i), cb = UpperAt(nb, i);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

void MarkObjectsUnsorted() { sortState.needed = true; }
bool ObjectsNeedSorting() { return sortState.needed; }

void PrepareObjectList(bool altHeld) {
  // The step routine is installed even when the chain is still good. In that case altHeld has no
  // effect, so a change of order needs MarkObjectsUnsorted first.
  installedStep = &ObjectListStep;
  if (!sortState.needed) return;
  std::vector<int32_t> numbers;
  int32_t slots = ListSlots();
  for (int32_t n = 0; n < slots; n += 4) {
    host::Addr32 o = UsedObject(n);
    // Objects too short to hold a sort link cannot be chained and are left out.
    if (o && EnvObjectRef(o).Type() != 3 && EnvObjectRef(o).Size() >= EnvObjectRef::kBytesThroughSortLink) numbers.push_back(n);
  }
  // The stable sort keeps equal objects in order of their numbers. Comparing also names objects,
  // so LastNamedObject may answer differently afterwards.
  std::stable_sort(numbers.begin(), numbers.end(), [altHeld](int32_t x, int32_t y) {
    return CompareObjects(GetEnvObject(x), GetEnvObject(y), altHeld) < 0;
  });
  // For the sorted numbers 8, 4, 12 the links become 8 to 4, 4 to 12 and 12 to the end mark.
  for (size_t i = 0; i < numbers.size(); ++i)
    SetSortLink(GetEnvObject(numbers[i]), i + 1 < numbers.size() ? numbers[i + 1] : kObjectListEnd);
  sortState.first = numbers.empty() ? kObjectListEnd : numbers.front();
  sortState.last = numbers.empty() ? kObjectListEnd : numbers.back();
  sortState.count = static_cast<int32_t>(numbers.size());
  sortState.needed = false;
}

int32_t ObjectListStep(int32_t previous) {
  // A negative number asks for the start of the chain. Links are read from song data, so each one
  // is tested for sign, multiple of four and range, and a slot no longer in use ends the chain.
  if (previous < 0) return sortState.first;
  host::Addr32 o = UsedObject(previous);
  if (!o || EnvObjectRef(o).Size() < EnvObjectRef::kBytesThroughSortLink) return kObjectListEnd;
  int32_t next = SortLink(o);
  if (next < 0 || (next & 3) != 0 || next >= ListSlots()) return kObjectListEnd;
  return next;
}

ObjectStepRoutine InstalledObjectStep() { return installedStep; }
// Answers one less than the number sorted, so an empty list gives -1; PlaceObjectPopup adds the
// one back.
int32_t CountObjects() { return sortState.count - 1; }
int32_t FirstSortedObject() { return sortState.first; }
int32_t LastSortedObject() { return sortState.last; }

// ---- The instrument picker ----

ObjectPopupPlacement PlaceObjectPopup(int x, int y, int mouseY, int charWidth, int lineHeight) {
  ObjectPopupPlacement p;
  p.rowHeight = std::max(kPopupMinRowHeight, lineHeight);
  p.rows = std::max<int32_t>(0, CountObjects() + 1);
  p.width = static_cast<int>(kAliasChars) * std::max(1, charWidth);
  p.height = p.rows * p.rowHeight;
  p.x = x;
  p.y = y;
  // With the mouse below the origin the list moves up to end at the mouse.
  if (mouseY > y) p.y = std::max(0, mouseY - p.height);
  return p;
}

// The old routine is returned so that the caller can put it back. With none installed,
// PickInstrument opens the popup value list.
ObjectPopupRoutine SetObjectPopupRoutine(ObjectPopupRoutine routine) {
  ObjectPopupRoutine old = popupRoutine;
  popupRoutine = routine;
  return old;
}

namespace {

// The sorted objects as the popup list's values.
int32_t SortedObjectValue(int32_t previous, SpecItem*) {
  // The popup list and the sorted chain have different end marks, so they are translated both
  // ways.
  const int32_t next = ObjectListStep(previous == LIST_END ? kObjectListEnd : previous);
  return next == kObjectListEnd ? LIST_END : next;
}

// The list's choice, in the context of the moment it opened (the field
// current): only an object of the sorted list counts.
void TakePickedObject(int32_t value, int32_t code, void*, int32_t, int32_t) {
  // The object is looked up again because the choice can arrive after the list has closed, when
  // the slot may no longer be in use.
  if (code != 0 || value < 0 || (value & 3) != 0 || !UsedObject(value)) return;
  SetFieldValue(kSetAbsolute, value);
  ForgetRememberedRecordObject();
}

}  // namespace

bool PickInstrument(SpecItem* field, DataPtr data, int x, int y, int32_t value) {
  // The chain must be ready before the placement, which takes its row count from it.
  PrepareObjectList();
  FontMetrics metrics = FontMetricsOf(kPopupFontSize);
  ObjectPopupPlacement placement = PlaceObjectPopup(x, y, Input().mouseY, metrics.charWidth, metrics.lineHeight);
  if (!popupRoutine) {
    // The popup value list of the field, its entries the sorted objects
    // drawn by the field; the choice arrives after the list closed.
    if (!field || placement.rows <= 0 || IsPopupListOpen()) return false;
    // The field context, font, list routine and entry limit are set for this one list; the last
    // two are reset and the walk state restored before returning. The result is false even when a
    // choice was made, since TakePickedObject stores it.
    const SavedWalkState saved = SaveWalkState();
    EnterFieldContext(field, data, placement.x, placement.y, placement.width, placement.rowHeight, nullptr);
    Walk().fontIndex = kPopupFontSize;
    SetListRoutine(&SortedObjectValue);
    ListEntryLimit() = placement.rows;
    RequestPopupListSize(placement.width, placement.rowHeight);
    SetListChoiceHandlerAt(&TakePickedObject, nullptr, 0, 0);
    OpenPopupList(field, placement.x, placement.y, data);
    // If the list is not open but a choice is already waiting, it is finished at once, while the
    // field's context is still in place.
    if (!IsPopupListOpen() && ListChoicePending()) FinishListChoice(0, 1);
    ListEntryLimit() = 0;
    SetListRoutine(nullptr);
    RestoreWalkState(saved);
    return false;
  }
  RequestPopupListSize(placement.width, placement.height);
  int32_t chosen = popupRoutine(placement, value);
  RequestPopupListSize(0, 0);
  // Only an object of the sorted list counts as a choice.
  if (chosen < 0 || (chosen & 3) != 0 || !UsedObject(chosen)) return false;
  if (field) SetFieldValueAt(kSetAbsolute, chosen, field, data, x, y, placement.width, placement.rowHeight, nullptr, nullptr);
  ForgetRememberedRecordObject();
  return true;
}

// ---- Lookups ----

int32_t NextObjectAfter(int32_t number, int group) {
  // Bounded by the number of slots: a damaged link cycle ends the search.
  int32_t guard = ListSlots() / 4 + 1;
  // For a list size of 40 the guard allows 11 steps, one more than there are slots. A negative
  // number starts the search at the first object.
  for (int32_t n = ObjectListStep(number); n != kObjectListEnd && guard-- > 0; n = ObjectListStep(n)) {
    host::Addr32 o = UsedObject(n);
    if (o && InGroup(o, group)) return n;
  }
  return kObjectListEnd;
}

// ---- The walker ----

int ObjectJobValue() { return jobValue; }
void SetObjectJobValue(int value) { jobValue = value; }
int KeptReplaceAnswer() { return keptReplaceAnswer; }
void SetKeptReplaceAnswer(int answer) { keptReplaceAnswer = answer; }
uint32_t DeletedObjectWord4() { return deletedWord4; }
int16_t DeletedObjectWord8() { return deletedWord8; }
int32_t WalkedObjectCount() { return walkedCount; }
int32_t WalkedObjectBytes() { return walkedBytes; }

// Applies one job to each object that passes the filters. The list's size and start are read
// afresh for each slot, because deleting or growing an object can change them. Only the
// find-first, rename-next and take-resend jobs answer an object; the others return 0.
host::Addr32 ginstMulti(int job) {
  if (!KnownJob(job & 0xFF)) {
    Alert(1, "[1][ginstMulti|Unknown job][EXIT]");
    return 0;
  }
  walkedCount = 0;
  walkedBytes = 0;
  // The low byte names the job; the bits above it are its options.
  int code = job & 0xFF;
  bool userOnly = (job & kJobUserObjectsOnly) != 0;
  bool allGroups = (job & kJobAllGroups) != 0;
  int group = allGroups ? 0 : WalkGroup();
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  host::Addr32 found = 0;
  bool ended = false;
  for (int32_t n = 0; n < ListSlots() && !ended; n += 4) {
    Ptr32 slot = ListStart(song, kEnvObjectList) + static_cast<uint32_t>(n);
    // A slot that holds the song's Pseq item is pointed at the NullObject instead, before anything
    // reads it as an object.
    if (code == (kJobRepair & 0xFF) && ListSlotRef(slot).Item() == PseqOf(song) && PseqOf(song) != 0) {
      ListSlotRef(slot).SetItem(NullObjectOf(song));
      ShowMinorCorrection();
      continue;
    }
    host::Addr32 o = UsedObject(n);
    if (!o) continue;
    EnvObjectRef common(o);
    if (common.Type() == 3) continue;
    // Flags2 is signed, so values with the top bit set are negative and are skipped along with 0.
    if (userOnly && Flags2(o) <= 0) continue;
    if (!InGroup(o, group)) continue;
    ++walkedCount;
    walkedBytes += common.Size();
    switch (code) {
      case kJobDelete & 0xFF:
      case kJobDeleteFirst & 0xFF:
        // Slot 0 is spared, and only objects whose Flags2 is exactly 3 are deleted.
        if (n < 4 || Flags2(o) != 3) break;
        if (code == (kJobDeleteFirst & 0xFF)) {
          ended = true;
          if (keptReplaceAnswer < 0) {
            // The second button, Replace, gives 0 and lets the deletion go on; any other answer
            // gives 1.
            keptReplaceAnswer = Alert(1, "[2][Replace Current Selection?][No|Replace]") == 2 ? 0 : 1;
          }
          if (keptReplaceAnswer != 0) {
            int32_t count = walkedCount, bytes = walkedBytes;
            // The nested walk clears the shared counters, so they are saved before it and put back
            // after it.
            ginstMulti(kJobEndQuietly);
            walkedCount = count;
            walkedBytes = bytes;
            break;
          }
        }
        // Both values are read before seqdelete, as the object's memory must not be used after it.
        deletedWord4 = EnvObjectRef(o).PlaceWord();
        deletedWord8 = EnvObjectRef(o).Width();
        seqdelete(kEnvObjectList, n);
        MarkObjectsUnsorted();
        break;
      case kJobRenameStart & 0xFF:
        // This marks the selected objects as pending; each rename-next call then clears one mark
        // and returns that object, until it answers 0.
        if (ListFlags(o) & kListFlagSelected) SetBits(o, kListFlagPending);
        break;
      case kJobRenameNext & 0xFF:
        if (ListFlags(o) & kListFlagPending) {
          ClearBits(o, kListFlagPending);
          found = o;
          ended = true;
        }
        break;
      case kJobSetGroup & 0xFF:
        EnvObjectRef(o).SetLayer(static_cast<int16_t>(jobValue));
        MarkObjectsUnsorted();
        break;
      case kJobFindFirst & 0xFF:
        found = o;
        ended = true;
        break;
      case kJobSelect & 0xFF:
        SetBits(o, kListFlagSelected);
        break;
      case kJobSetColor & 0xFF:
        // The top bit is kept: index 0x83 with job value 5 becomes 0x85.
        if (common.HoldsColorIndex())
          common.SetColorIndex(static_cast<uint8_t>((common.ColorIndex() & 0x80) | (jobValue & 0x7F)));
        break;
      case kJobEndQuietly & 0xFF:
        ended = true;
        break;
      case kJobRepair & 0xFF:
        // The returned address is not needed, as the next turn of the loop reads its own slot.
        RepairObject(n, o);
        break;
      case kJobRenumberIcons & 0xFF:
        // An icon of 300 becomes 321, and a second run would make it 342, so this job is not
        // repeatable. The three fixed objects get their icons after the shift, which therefore
        // cannot change them.
        if (common.Icon() > 285) common.SetIcon(static_cast<int16_t>(common.Icon() + 21));
        if (n == kObjectSequencerInput) common.SetIcon(324);
        if (n == kObjectPhysicalInput) common.SetIcon(323);
        if (n == kObjectType16) common.SetIcon(322);
        break;
      case kJobMarkResend & 0xFF:
        // Among objects with the top flag bit set or from the first free number on, only the
        // current instrument is marked; the others lose an old mark.
        if ((Flags2(o) & 0x80) || n >= kFirstFreeObjectNumber) {
          if (n == CurrentInstrumentNumber())
            SetBits(o, kListFlagResend);
          else
            ClearBits(o, kListFlagResend);
        } else {
          SetBits(o, kListFlagResend);
        }
        break;
      case kJobResendMarked & 0xFF:
        // The force argument is needed, since ResendObject does nothing without it.
        if (ListFlags(o) & kListFlagResend) ResendObject(n, true);
        break;
      case kJobDeselect & 0xFF:
        ClearBits(o, kListFlagSelected);
        break;
      case kJobClearVisited & 0xFF:
        ClearBits(o, kListFlagVisited);
        break;
      case kJobTakeResend & 0xFF:
        // Each call takes one marked object and clears its mark, so repeated calls go through them
        // all and end with 0.
        if (ListFlags(o) & kListFlagResend) {
          ClearBits(o, kListFlagResend);
          found = o;
          ended = true;
        }
        break;
      case kJobSelectOrdinary & 0xFF:
        if (Flags2(o) & 0x80)
          ClearBits(o, kListFlagSelected);
        else
          SetBits(o, kListFlagSelected);
        break;
      case kJobClearPending & 0xFF:
        ClearBits(o, kListFlagPending);
        break;
      default:
        break;
    }
  }
  return found;
}

// ---- Score fonts ----

Handle GetScoreFontMem() {
  // The block is allocated at the first request and shared from then on. After a failure the
  // handle stays 0, so the next call tries again.
  if (scoreFontMem) return scoreFontMem;
  scoreFontMem = NewHandleClear(kScoreFontBytes);
  if (!scoreFontMem) Alert(1, "[1][Not enough memory for|Score fonts][Cancel]");
  return scoreFontMem;
}

void ReleaseScoreFontMem() {
  if (scoreFontMem) DisposeHandle(scoreFontMem);
  // Clearing the handle keeps a second release from disposing it twice and lets the next request
  // allocate anew.
  scoreFontMem = 0;
}

// ---- Resending ----

void ResendObject(int32_t number, bool force) {
  // Unforced resends belong to the windows that show objects; the arrange
  // and environment windows call with force after their own checks.
  if (!force) return;
  SendObjectParameters(number);
}

}  // namespace orvandel
