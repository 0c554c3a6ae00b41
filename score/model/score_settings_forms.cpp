/*
 * Builds the score settings dialogs as trees of form items, all editing one copy of a song's
 * format record. Ordinary field changes and the start of each form walk run SyncScoreSettings,
 * which compares the copy with the image last agreed on: a difference is stored into the song,
 * otherwise a change made in the song is taken into the copy. The shown tuning and drum group name
 * live in buffers beside the copy and are written back into it first. OpenScoreSettings must load
 * the song's record before a form is shown.
 */
#include "score/model/score_settings_forms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "forms/standard_value_types.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/form_dialogs.h"
#include "platform/preferences_windows.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_hooks.h"
#include "score/model/score_relayout_flags.h"
#include "score/model/score_settings_types.h"
#include "score/model/score_window_record.h"
#include "song/edit_lock.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

using GF = GlobalFormatField;

constexpr uint32_t FormatOffset(GF field) { return GlobalFormatRef::FormOffset(field); }
constexpr uint32_t ExtendedOffset(int index) { return FormatOffset(GF::kExtended) + static_cast<uint32_t>(index); }

constexpr TextID SettingsText(const char (&key)[3]) { return MakeTextID('G', key); }

constexpr std::array<TextID, kScoreSettingsDialogs> kSettingsTitles = {SettingsText("V0"), SettingsText("V1"), SettingsText("V2"), SettingsText("V3"), SettingsText("V4"), SettingsText("V5")};

// The dialogs' copy of the record, the shown tuning and drum group name
// beside it, and what the song held when they were last brought together.
struct ScoreSettingsState {
  // Allocated by SettingsCopy on first use and kept from then on; open forms work on this address.
  host::Addr32 copy = 0;    // kGlobalFormatSize bytes in the 32-bit space
  // The record as copy and song last agreed on it. A copy that differs holds edits to store; a
  // song item that differs was changed elsewhere.
  std::array<uint8_t, kGlobalFormatSize> synced{};
  // A buffer of its own, because the form's items keep fixed addresses while the tuning they show
  // changes with tuningNumber.
  std::array<uint8_t, TuningRef::kSize> tuning{};
  std::array<uint8_t, GlobalFormatRef::kDrumGroupNameLength> drumName{};
  uint8_t tuningNumber = 1;     // 1-12 as shown
  uint8_t drumGroupNumber = 1;  // 1-64
  SongPtr song = 0;
  bool loaded = false;
  // Above 0 while a sync runs, so that a sync asked for from within it returns at once.
  int syncNesting = 0;
  // Kept here so that the pointers ScoreSettingsTitle returns stay good.
  std::array<std::string, kScoreSettingsDialogs> titles;
};

ScoreSettingsState& Settings() {
  static ScoreSettingsState state;
  return state;
}

uint8_t* SettingsCopy() {
  ScoreSettingsState& s = Settings();
  if (!s.copy) s.copy = host::SpaceAlloc(kGlobalFormatSize, true);
  return host::HostPtr(s.copy);
}

// Numbers count from 1: number 3 lies 2 x kSize into the table. Clamping keeps the offset inside
// the table for a number out of range.
uint32_t SettingsTuningAt(int number) {
  return FormatOffset(GF::kTunings) + TuningRef::kSize * static_cast<uint32_t>(std::clamp(number, 1, kTuningCount) - 1);
}
uint32_t SettingsDrumNameAt(int number) {
  return FormatOffset(GF::kDrumGroupNames) +
         GlobalFormatRef::kDrumGroupNameLength * static_cast<uint32_t>(std::clamp(number, 1, kDrumGroupCount) - 1);
}

// Has to follow every replacement of the whole copy; otherwise the next sync would write the
// former record's entries over the new one.
void LoadShownSettingsEntries() {
  ScoreSettingsState& s = Settings();
  std::memcpy(s.tuning.data(), SettingsCopy() + SettingsTuningAt(s.tuningNumber), s.tuning.size());
  std::memcpy(s.drumName.data(), SettingsCopy() + SettingsDrumNameAt(s.drumGroupNumber), s.drumName.size());
}

// The song's item, made or grown to the record's size; 0 when there is no
// room for it.
Ptr32 SettingsFormatItem() {
  const Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, static_cast<int32_t>(kGlobalFormatSize));
  // An item that is still too small counts as none, since the callers copy kGlobalFormatSize bytes
  // into it.
  if (!item || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize)) return 0;
  return item;
}

void MarkScoreWindowAfterSettings(EditorWindowPtr window) {
  // The type is tested first, because the fields set below belong to a score window's record.
  if (EditorWindowRef(window).Type() != WT_SCORE) return;
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshRelayoutPending);
  w.SetLaidOutExtent(0);
}

// Stores the copy into the song: layout slot 0 follows the page distances
// of bytes 22-37, the item and the working copy take the whole record, and
// the score lays out again.
void StoreSettingsCopy() {
  ScoreSettingsState& s = Settings();
  if (!IsSong(s.song)) return;
  // The dialogs' song need not be the current one, so it is made current for the whole store.
  CurrentSongScope scope(s.song);
  // Done before the record is copied out, so that the item, the working copy and the synced image
  // all receive the updated slot.
  GlobalFormatRef(s.copy).StoreLayoutSlot(0);
  dirty();
  const Ptr32 item = SettingsFormatItem();
  if (item) std::memcpy(host::HostPtr(item), SettingsCopy(), kGlobalFormatSize);
  // Comes before the early return, so it runs even when there was no room for the item.
  EndSongEdit();
  // The synced image is left as it was, so the copy still differs and the next sync tries to store
  // it again.
  if (!item) return;
  std::memcpy(host::HostPtr(WorkingFormat().Address()), SettingsCopy(), kGlobalFormatSize);
  // From here on copy and song agree again; without this each later sync would store the record
  // anew.
  std::memcpy(s.synced.data(), SettingsCopy(), kGlobalFormatSize);
  ScoreHooksTable().clearDisplayLists(-1, 0);
  {
    // The store may run inside a walk of a settings form: the walk over
    // the windows leaves the form engine's state as it found it.
    const SavedWalkState walk = SaveWalkState();
    ForEachEditorWindow(MarkScoreWindowAfterSettings);
    RestoreWalkState(walk);
  }
  RequestScoreRelayout();
  RedrawScoreSettingsDialogs();
}

// Takes the song's record into the copy (when it differs from what the
// dialogs last saw); false when the song has none.
bool TakeSettingsFromSong() {
  ScoreSettingsState& s = Settings();
  if (!IsSong(s.song)) return false;
  CurrentSongScope scope(s.song);
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  // The song's null object counts as no record, and a shorter item is refused because the
  // comparison and copy below read the full size.
  if (!item || item == NullObjectOf(s.song) || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize))
    return false;
  // Returning before the redraw matters: redrawing walks the forms and each walk syncs, so an
  // unconditional redraw would keep causing the next one.
  if (std::memcmp(host::HostPtr(item), s.synced.data(), kGlobalFormatSize) == 0) return true;
  std::memcpy(SettingsCopy(), host::HostPtr(item), kGlobalFormatSize);
  std::memcpy(s.synced.data(), SettingsCopy(), kGlobalFormatSize);
  LoadShownSettingsEntries();
  RedrawScoreSettingsDialogs();
  return true;
}

// Loads the active song's record (made and upgraded when needed) into the
// copy for a dialog that opens.
void CloseOpenSettingsDialogs();

// The dialogs edit one song at a time: those open for another song are
// closed first (what they changed is in that song already).
bool LoadSettingsForSong(SongPtr song) {
  ScoreSettingsState& s = Settings();
  if (s.loaded && s.song == song) return TakeSettingsFromSong();
  if (s.loaded) {
    // Runs while s.song is still the former song, so edits not yet stored reach that song before
    // its dialogs close.
    SyncScoreSettings();
    CloseOpenSettingsDialogs();
  }
  CurrentSongScope scope(song);
  // The item is fetched only after this call, which may make or enlarge it.
  if (!LoadGlobalFormat()) return false;
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  if (!item || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize)) return false;
  // Set only once the record is known to be there; a failure above leaves the state on the former
  // song.
  s.song = song;
  s.loaded = true;
  std::memcpy(SettingsCopy(), host::HostPtr(item), kGlobalFormatSize);
  std::memcpy(s.synced.data(), SettingsCopy(), kGlobalFormatSize);
  LoadShownSettingsEntries();
  return true;
}

// ---- change routines.

int ScoreSettingChanged(int32_t, int32_t, int32_t) {
  SyncScoreSettings();
  return 0;
}

// Runs when the selector has put a new number into tuningNumber, and fetches that entry into the
// buffer. A sync at this point would instead write the former tuning's buffer into the entry just
// chosen, which is why the selector has its own routine.
int TuningShown(int32_t, int32_t, int32_t) {
  std::memcpy(Settings().tuning.data(), SettingsCopy() + SettingsTuningAt(Settings().tuningNumber), Settings().tuning.size());
  RedrawScoreSettingsDialogs();
  return 0;
}

// The same for the drum group names: the buffer must be refilled before a sync pairs it with the
// new number.
int DrumGroupShown(int32_t, int32_t, int32_t) {
  std::memcpy(Settings().drumName.data(), SettingsCopy() + SettingsDrumNameAt(Settings().drumGroupNumber), Settings().drumName.size());
  RedrawScoreSettingsDialogs();
  return 0;
}

// Every walk of a settings form starts here.
int SettingsWalkStart(SpecItem* child, int x, int y, DataPtr data) {
  // Syncing before the children are visited lets the walk see the song's present values. The
  // walk's own callback then gets the child, so this container adds nothing else to the walk.
  SyncScoreSettings();
  ContainerCallback step = WalkContainerCallback();
  return step && child ? step(child, x, y, data) : 0;
}

int CloseSettingsDialog(SpecItem*, int, int, DataPtr) {
  CloseCurrentFormDialog();
  return 0;
}

// ---- the trees.

constexpr int16_t kSettingsLabelX = 15;
constexpr int16_t kSettingsLabelW = 180;
constexpr int16_t kSettingsFieldX = 200;
constexpr int16_t kSettingsRow = 22;
// Fields are 18 pixels high: the drawn values keep their descenders.
constexpr int16_t kSettingsFieldH = 18;
constexpr int16_t kSettingsTop = 12;

// One dialog's items.  The deques keep every item where it was made.
struct ScoreSettingsTree {
  std::deque<TextItem> labels;
  std::deque<PlacementItem> places;
  std::deque<CustomValueType> customs;
  std::deque<ValueItem> numbers;
  std::deque<SwitchItem> switches;
  std::deque<TextFieldItem> textFields;
  std::deque<RoutineItem> routines;
  std::deque<FaceButtonItem> faces;
  std::deque<RoutineContainerItem> frames;  // the hover frame around each field
  FrameItem ok;
  std::vector<SpecItem*> items;
  ListItem list;
  // The form: the change routine of every field, then the walk start (a
  // routine container on top would be taken for a forwarding item).
  ContextOverrideItem root;
  RoutineContainerItem walkStart;
  int16_t height = 0;

  // Row 3 starts at 12 + 22 x 3 = 78.
  int16_t RowY(int row) const { return static_cast<int16_t>(kSettingsTop + kSettingsRow * row); }

  void Label(TextID text, int row, int16_t x = kSettingsLabelX, int16_t w = kSettingsLabelW) {
    TextItem& t = labels.emplace_back();
    t.text = Text(text);
    // Two pixels down and 14 high, which centres the label on a field of 18.
    t.box = {x, static_cast<int16_t>(RowY(row) + 2), w, 14};
    items.push_back(t.spec());
  }
  SpecItem* Place(int16_t x, int row, int16_t w, uint32_t offset, SpecItem* child) {
    PlacementItem& p = places.emplace_back();
    p.head.item.flags = kKindPlacement;
    // The offset counts from the data address the form is opened with, the settings copy.
    p.head.data = static_cast<int32_t>(offset);
    p.head.x = x;
    p.head.y = RowY(row);
    p.head.w = w;
    p.head.h = kSettingsFieldH;
    p.child = child;
    // Every field is walked through the hover frame.
    RoutineContainerItem& frame = frames.emplace_back();
    frame.routine = &DrawHitFrame;
    frame.child = p.spec();
    items.push_back(frame.spec());
    // The list holds the frame, but the caller gets the placement inside it, so that PlaceOver can
    // still change where its data lies.
    return p.spec();
  }
  // A placement over data of its own (the shown entries, the selectors).
  void PlaceOver(int16_t x, int row, int16_t w, void* data, SpecItem* child) {
    SpecItem* p = Place(x, row, w, 0, child);
    // Replaces the flags Place has set; the absolute address then stands in for the offset of 0.
    // The data must live as long as the tree, as the buffers in Settings() do.
    p->flags = static_cast<uint16_t>(kKindPlacement | kItemAbsoluteData);
    As<PlacementItem>(p)->head.absoluteData = data;
  }
  void Custom(TextID label, int row, uint32_t offset, const CustomValueType& type, int16_t w = 80) {
    Label(label, row);
    // The type is copied into the tree, so a caller may pass a local or a temporary.
    Place(kSettingsFieldX, row, w, offset, customs.emplace_back(type).spec());
  }
  ValueItem& NumberItem(int32_t minimum, int32_t maximum, int bits) {
    ValueItem& v = numbers.emplace_back();
    v.head.item.flags = kKindNumber;
    v.head.minimum = minimum;
    v.head.maximum = maximum;
    v.head.format = bits > 8 ? 13 : 11;
    v.head.bitPosition = 1;
    // Holds the width less one: 8 bits give 7, 4 bits give 3.
    v.head.widthCode = static_cast<uint8_t>(bits - 1);
    return v;
  }
  void Number(TextID label, int row, uint32_t offset, int32_t minimum, int32_t maximum, int bits = 8) {
    Label(label, row);
    Place(kSettingsFieldX, row, 60, offset, NumberItem(minimum, maximum, bits).spec());
  }
  void Selector(TextID label, int row, uint8_t* shown, int32_t count, FieldChangeRoutine change) {
    Label(label, row);
    ValueItem& v = NumberItem(1, count, 8);
    // Overrides the kind NumberItem chose, so that a new choice runs its own routine in place of
    // the form's ScoreSettingChanged.
    v.head.item.flags = kKindNumberOwnChange;
    v.ownChange = change;
    PlaceOver(kSettingsFieldX, row, 60, shown, v.spec());
  }
  void CheckBox(TextID caption, int row, uint32_t offset, uint8_t mask, bool inverted = false, int16_t x = kSettingsLabelX) {
    SwitchItem& s = switches.emplace_back();
    s.item.flags = kKindSwitch;
    s.style = static_cast<uint8_t>(0x40 | (inverted ? 0x20 : 0));
    s.mask = mask;
    s.caption = Text(caption);
    Place(x, row, 300, offset, s.spec());
  }
  TextFieldItem& TextFieldOf(uint8_t maxLength) {
    TextFieldItem& t = textFields.emplace_back();
    t.routine.draw = &TextFieldRoutine;
    // The callers here pass one less than the size of the text's buffer.
    t.maxLength = maxLength;
    return t;
  }
  // Must be the last call on a tree. It adds the OK button and links root, walkStart and list in
  // that order. With 16 rows the button lies at 12 + 22 x 16 = 364 and the form is 414 high.
  void Finish(int rows, int16_t width) {
    ok.item.flags = kKindFrame;
    ok.click = &CloseSettingsDialog;
    ok.style = 0xFFFF;
    ok.text = Text("OK");
    PlacementItem& at = places.emplace_back();
    at.head.item.flags = kKindPlacement;
    at.head.x = static_cast<int16_t>(width - 80);
    at.head.y = RowY(rows);
    at.head.w = 60;
    at.head.h = 16;
    at.child = ok.spec();
    items.push_back(at.spec());
    height = static_cast<int16_t>(RowY(rows) + 50);
    list.head.item.flags = kKindList;
    // Pushing items can move the vector's storage, so its address is taken only now; an item added
    // later would not be in the run.
    list.run = ItemRun(items.data(), items.size());
    list.count = static_cast<int16_t>(items.size());
    root.item.flags = static_cast<uint16_t>(kKindContextOverride | kItemAbsoluteData);
    root.change = &ScoreSettingChanged;
    root.child = walkStart.spec();
    walkStart.routine = &SettingsWalkStart;
    walkStart.child = list.spec();
  }
};

constexpr int16_t kSettingsDialogWidth = 340;

void BuildGlobalFormat(ScoreSettingsTree& t) {
  const CustomValueType distance = DistanceType();
  // The four margins lie two bytes apart in one field of the record.
  t.Custom(SettingsText("V8"), 0, FormatOffset(GF::kMargins) + 0, distance);
  t.Custom(SettingsText("V9"), 1, FormatOffset(GF::kMargins) + 2, distance);
  t.Custom(SettingsText("Va"), 2, FormatOffset(GF::kMargins) + 4, distance);
  t.Custom(SettingsText("Vb"), 3, FormatOffset(GF::kMargins) + 6, distance);
  t.Custom(SettingsText("Vc"), 4, FormatOffset(GF::kExtraLineDistance), distance);
  t.Custom(SettingsText("Vd"), 5, FormatOffset(GF::kFirstPageTop), distance);
  t.Label(SettingsText("Vm"), 6);
  t.Place(kSettingsFieldX, 6, 60, 0, t.routines.emplace_back(DistanceUnitButton()).spec());
  t.Number(SettingsText("Ve"), 7, FormatOffset(GF::kMinBarsPerLine), 0, 255);
  t.Number(SettingsText("Vf"), 8, FormatOffset(GF::kMaxBarsPerLine), 0, 255);
  t.Number(SettingsText("Vg"), 9, FormatOffset(GF::kSpacingFactor), 0, 255);
  t.Number(SettingsText("Vh"), 10, FormatOffset(GF::kFixedSpacing), 0, 255);
  t.Label(SettingsText("Vl"), 11);
  // The number is 4 bits wide, hence the upper limit of 15.
  ValueItem& pages = t.NumberItem(0, 15, 4);
  t.Place(kSettingsFieldX, 11, 60, FormatOffset(GF::kPageOptions), pages.spec());
  t.CheckBox(SettingsText("Vi"), 12, FormatOffset(GF::kDisplayOptions), 0x08);
  t.CheckBox(SettingsText("Vj"), 13, FormatOffset(GF::kSignatureOptions), 0x20, true);
  t.CheckBox(SettingsText("Vk"), 14, FormatOffset(GF::kDisplayOptions), 0x01);
  t.CheckBox(SettingsText("Vz"), 15, FormatOffset(GF::kDisplayOptions), 0x04);
  t.Finish(16, kSettingsDialogWidth);
}

void BuildNumbersAndNames(ScoreSettingsTree& t) {
  t.Label(SettingsText("Vn"), 0);
  t.Custom(SettingsText("Vy"), 1, FormatOffset(GF::kPageNumbers), AlignChoiceType(), 120);
  // Shares the kPageNumbers field with the alignment choice above and is told apart by its mask.
  t.CheckBox(SettingsText("Vo"), 2, FormatOffset(GF::kPageNumbers), GlobalFormatRef::kHideFirstPageNumber, false, 30);
  t.Label(SettingsText("Vp"), 3);
  t.Place(kSettingsFieldX, 3, 80, FormatOffset(GF::kPageNumberPrefix),
          t.TextFieldOf(static_cast<uint8_t>(GlobalFormatRef::kPrefixLength - 1)).spec());
  t.Label(SettingsText("Vq"), 4);
  t.Custom(SettingsText("Wz"), 5, FormatOffset(GF::kBarNumberInterval), CountOrLineType(255));
  t.CheckBox(SettingsText("Vr"), 6, FormatOffset(GF::kBarNumberOptions), GlobalFormatRef::kBarNumbersOuterStavesOnly, false, 30);
  t.CheckBox(SettingsText("Vs"), 7, FormatOffset(GF::kBarNumberOptions), GlobalFormatRef::kBarNumbersCountMultiRests, false, 30);
  t.CheckBox(SettingsText("Vt"), 8, FormatOffset(GF::kBarNumberOptions), GlobalFormatRef::kBarNumbersAtDoubleBars, false, 30);
  t.Custom(SettingsText("Vu"), 9, FormatOffset(GF::kInstrumentNames), CountOrHideType(255));
  t.Custom(SettingsText("Vv"), 10, FormatOffset(GF::kNumbersFont), FontChoiceType(), 130);
  t.Number(SettingsText("Vw"), 11, FormatOffset(GF::kNumbersSize), 0, 127);
  t.Label(SettingsText("Vx"), 12);
  const struct {
    uint8_t mask;
    const char* letter;
  } faces[] = {{kFaceBold, "B"}, {kFaceItalic, "I"}, {kFaceUnderline, "U"}};
  int16_t x = kSettingsFieldX;
  // The three buttons edit one byte, each through its own mask, at x = 200, 232 and 264.
  for (const auto& f : faces) {
    t.Place(x, 12, 22, FormatOffset(GF::kNumbersFace), t.faces.emplace_back(FaceButton(f.mask, f.letter)).spec());
    x = static_cast<int16_t>(x + 32);
  }
  t.Finish(13, kSettingsDialogWidth);
}

void BuildGuitarTablature(ScoreSettingsTree& t) {
  ScoreSettingsState& s = Settings();
  t.Selector(SettingsText("W1"), 0, &s.tuningNumber, kTuningCount, &TuningShown);
  t.Label(SettingsText("W2"), 1);
  // The fields below point into the tuning buffer and not into the record, so the same items serve
  // whichever tuning the selector shows.
  t.PlaceOver(kSettingsFieldX, 1, 100, s.tuning.data() + TuningRef::NameFormOffset(),
              t.TextFieldOf(static_cast<uint8_t>(TuningRef::kNameLength - 1)).spec());
  t.Label(SettingsText("W3"), 2);
  t.PlaceOver(kSettingsFieldX, 2, 60, s.tuning.data() + TuningRef::CountFormOffset(),
              t.NumberItem(1, kTuningStrings, 8).spec());
  t.Label(SettingsText("W4"), 3, kSettingsLabelX, 300);
  // Four strings to a row: string 5 goes to row 5 at x = 15 + 75 = 90. Finish(6) leaves rows 4 and
  // 5 for them, which is room for eight.
  for (int string = 0; string < kTuningStrings; ++string) {
    const int row = 4 + string / 4;
    const int16_t x = static_cast<int16_t>(kSettingsLabelX + 75 * (string % 4));
    t.PlaceOver(x, row, 60, s.tuning.data() + TuningRef::PitchFormOffset(string),
                t.customs.emplace_back(NoteNameType()).spec());
  }
  t.Finish(6, kSettingsDialogWidth);
}

void BuildClefsAndSignatures(ScoreSettingsTree& t) {
  // One byte carries the first eight check boxes, a bit for each.
  const uint32_t options = FormatOffset(GF::kNotationOptions);
  t.CheckBox(SettingsText("W5"), 0, options, 0x01);
  t.CheckBox(SettingsText("W6"), 1, options, 0x02, true);
  t.CheckBox(SettingsText("W7"), 2, options, 0x04, true);
  t.CheckBox(SettingsText("W8"), 3, options, 0x08);
  t.CheckBox(SettingsText("W9"), 4, options, 0x10, true);
  t.CheckBox(SettingsText("Wa"), 5, options, 0x20, true);
  t.CheckBox(SettingsText("Wb"), 6, options, 0x40);
  t.CheckBox(SettingsText("Wc"), 7, options, 0x80);
  t.CheckBox(SettingsText("We"), 8, FormatOffset(GF::kSignatureOptions), 0x10);
  t.Number(SettingsText("Wd"), 9, FormatOffset(GF::kClefOption), -6, 0);
  t.Finish(10, kSettingsDialogWidth);
}

void BuildExtendedLayout(ScoreSettingsTree& t) {
  const struct {
    TextID label;
    uint32_t offset;
  } rows[] = {
      {SettingsText("Wf"), ExtendedOffset(0)},  {SettingsText("Wg"), ExtendedOffset(1)},  {SettingsText("Wh"), ExtendedOffset(2)},  {SettingsText("Wi"), ExtendedOffset(4)},
      {SettingsText("Wj"), ExtendedOffset(6)},  {SettingsText("Wk"), ExtendedOffset(7)},  {SettingsText("Wl"), ExtendedOffset(8)},  {SettingsText("Wm"), ExtendedOffset(12)},
      {SettingsText("Wn"), ExtendedOffset(15)}, {SettingsText("Wo"), ExtendedOffset(16)}, {SettingsText("Wp"), ExtendedOffset(20)}, {SettingsText("Wq"), ExtendedOffset(21)},
      {SettingsText("Wr"), ExtendedOffset(22)}, {SettingsText("Ws"), ExtendedOffset(23)}, {SettingsText("Wt"), FormatOffset(GF::kBeamSlopes)},
      {SettingsText("Wu"), FormatOffset(GF::kBeamSlopes) + 1},             {SettingsText("Wv"), FormatOffset(GF::kBeamSlopes) + 2},
  };
  int row = 0;
  // The row counter also tells Finish where the button goes, so a line added to the table needs no
  // other change: 17 rows put it at 386.
  for (const auto& r : rows) t.Number(r.label, row++, r.offset, 0, 255);
  t.Finish(row, kSettingsDialogWidth);
}

void BuildMidiMeaning(ScoreSettingsTree& t) {
  ScoreSettingsState& s = Settings();
  t.Selector(SettingsText("Ww"), 0, &s.drumGroupNumber, kDrumGroupCount, &DrumGroupShown);
  t.Label(SettingsText("W2"), 1);
  // Points at the buffer that DrumGroupShown refills, as the tuning's fields do.
  t.PlaceOver(kSettingsFieldX, 1, 100, s.drumName.data(),
              t.TextFieldOf(static_cast<uint8_t>(GlobalFormatRef::kDrumGroupNameLength - 1)).spec());
  // A signed 16-bit value; the pedalMarksShown hook answers true while the working format holds
  // anything but 0 here.
  t.Number(SettingsText("Wy"), 2, FormatOffset(GF::kSymbolMeasure), -32768, 32767, 16);
  t.Finish(3, kSettingsDialogWidth);
}

// The trees are never destroyed: a dialog still open at exit reads its
// form's items while it closes.
ScoreSettingsTree* SettingsTreeOf(int dialog) {
  // All trees are built together on the first call. The dialog number indexes the builders and
  // kSettingsTitles alike, so the two must keep the same order.
  static std::array<ScoreSettingsTree*, kScoreSettingsDialogs> trees = [] {
    std::array<ScoreSettingsTree*, kScoreSettingsDialogs> made{};
    void (*builders[kScoreSettingsDialogs])(ScoreSettingsTree&) = {BuildGlobalFormat,       BuildNumbersAndNames,
                                                              BuildGuitarTablature,    BuildClefsAndSignatures,
                                                              BuildExtendedLayout,     BuildMidiMeaning};
    for (int i = 0; i < kScoreSettingsDialogs; ++i) {
      made[static_cast<size_t>(i)] = new ScoreSettingsTree;
      builders[i](*made[static_cast<size_t>(i)]);
    }
    // Only registered here: a call would come back into this function while its static is still
    // being initialised.
    SetDistanceUnitChangedRoutine(&RedrawScoreSettingsDialogs);
    return made;
  }();
  if (dialog < 0 || dialog >= kScoreSettingsDialogs) return nullptr;
  return trees[static_cast<size_t>(dialog)];
}

// Closes without storing anything itself; LoadSettingsForSong syncs beforehand for that reason.
void CloseOpenSettingsDialogs() {
  for (int i = 0; i < kScoreSettingsDialogs; ++i) {
    const host::HWND window = OpenFormWindow(SettingsTreeOf(i)->root.spec());
    if (window) host::DestroyWindow(window);
  }
}

}  // namespace

SpecItem* ScoreSettingsForm(int dialog) {
  ScoreSettingsTree* t = SettingsTreeOf(dialog);
  return t ? t->root.spec() : nullptr;
}

TextID ScoreSettingsMenuText(int dialog) {
  return dialog >= 0 && dialog < kScoreSettingsDialogs ? kSettingsTitles[static_cast<size_t>(dialog)] : 0;
}

const char* ScoreSettingsTitle(int dialog) {
  if (dialog < 0 || dialog >= kScoreSettingsDialogs) return "";
  std::string& title = Settings().titles[static_cast<size_t>(dialog)];
  // An empty string means not resolved yet. Once filled it is not changed again, so the returned
  // pointer stays good.
  if (title.empty()) {
    const std::string text = ResolveTextID(kSettingsTitles[static_cast<size_t>(dialog)]);
    for (size_t i = 0; i < text.size(); ++i) {
      title.push_back(text[i]);
      // Menu texts write a plain ampersand as two, so one of each pair is dropped: "A && B"
      // becomes "A & B".
      if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
  }
  return title.c_str();
}

int OpenScoreSettings(int dialog) {
  ScoreSettingsTree* t = SettingsTreeOf(dialog);
  if (!t) return 0;
  const SongPtr song = ActiveSong();
  if (!IsSong(song)) {
    Alert(1, kNoSongActiveAlert);
    return 0;
  }
  // The record must be in the copy before the form opens on it; when it cannot be loaded, no
  // dialog appears.
  if (!LoadSettingsForSong(song)) return 0;
  OpenFormDialog(Text(ScoreSettingsTitle(dialog)), t->root.spec(), SettingsCopy(), 60, 60, kSettingsDialogWidth, t->height,
                 kFormFront | kFormCentre | kFormForward);
  RefreshFormWindows(t->root.spec());
  return 1;
}

int ScoreSettingsCommand(int value) {
  // With bit 0x100 the command only asks whether it is available: 0x102 tests for an active song,
  // while 0x02 opens dialog 2.
  if (value & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  return OpenScoreSettings(value & 0xFF);
}

SongPtr ScoreSettingsSong() { return Settings().song; }

void SyncScoreSettings() {
  ScoreSettingsState& s = Settings();
  // Before the first load there is no record to compare, and storing or redrawing may lead back
  // here while a sync is still running.
  if (!s.loaded || s.syncNesting) return;
  ++s.syncNesting;
  uint8_t* copy = SettingsCopy();
  // The shown entries go back into the record first.
  std::memcpy(copy + SettingsTuningAt(s.tuningNumber), s.tuning.data(), s.tuning.size());
  std::memcpy(copy + SettingsDrumNameAt(s.drumGroupNumber), s.drumName.data(), s.drumName.size());
  // The copy is tested first: if both it and the song have changed, the whole copy goes to the
  // song.
  if (std::memcmp(copy, s.synced.data(), kGlobalFormatSize) != 0) {
    StoreSettingsCopy();
  } else {
    TakeSettingsFromSong();
  }
  --s.syncNesting;
}

void RedrawScoreSettingsDialogs() {
  for (int i = 0; i < kScoreSettingsDialogs; ++i) {
    ScoreSettingsTree* t = SettingsTreeOf(i);
    const host::HWND window = t ? OpenFormWindow(t->root.spec()) : 0;
    // Only invalidates; the painting comes with a later paint message and not inside this call,
    // which may itself run during a walk.
    if (window) host::RedrawWindow(window, nullptr, host::RDW_INVALIDATE | host::RDW_ERASE | host::RDW_ALLCHILDREN);
  }
}

// Counts from 0, while the stored number counts from 1 as shown.
int ShownTuning() { return Settings().tuningNumber - 1; }
int ShownDrumGroup() { return Settings().drumGroupNumber - 1; }

void ResetScoreSettingsForTesting() {
  ScoreSettingsState& s = Settings();
  s.song = 0;
  s.loaded = false;
  s.syncNesting = 0;
  s.tuningNumber = 1;
  s.drumGroupNumber = 1;
  // The synced image and the copy are both zeroed, so they agree. The two shown buffers can stay:
  // nothing syncs while loaded is false, and the next load refills them.
  s.synced.fill(0);
  if (s.copy) std::memset(host::HostPtr(s.copy), 0, kGlobalFormatSize);
  SetDistancesInInches(false);
}

}  // namespace orvandel
