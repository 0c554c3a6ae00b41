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
#include "platform/text.h"
#include "platform/text_tables.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_record.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_settings_types.h"
#include "song/edit_lock.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/song_block.h"
#include "song/sequences.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

using F = GlobalFormatField;

constexpr uint32_t Bound(F field) { return GlobalFormatRef::FormOffset(field); }
constexpr uint32_t Extended(int index) { return Bound(F::kExtended) + static_cast<uint32_t>(index); }

constexpr TextID G(const char (&key)[3]) { return MakeTextID('G', key); }

constexpr std::array<TextID, kScoreSettingsDialogs> kTitles = {G("V0"), G("V1"), G("V2"), G("V3"), G("V4"), G("V5")};

// The dialogs' copy of the record, the shown tuning and drum group name
// beside it, and what the song held when they were last brought together.
struct SettingsState {
  host::Addr32 copy = 0;    // kGlobalFormatSize bytes in the 32-bit space
  std::array<uint8_t, kGlobalFormatSize> synced{};
  std::array<uint8_t, TuningRef::kSize> tuning{};
  std::array<uint8_t, GlobalFormatRef::kDrumGroupNameLength> drumName{};
  uint8_t tuningNumber = 1;     // 1-12 as shown
  uint8_t drumGroupNumber = 1;  // 1-64
  SongPtr song = 0;
  bool loaded = false;
  int syncNesting = 0;
  std::array<std::string, kScoreSettingsDialogs> titles;
};

SettingsState& S() {
  static SettingsState state;
  return state;
}

uint8_t* Copy() {
  SettingsState& s = S();
  if (!s.copy) s.copy = host::SpaceAlloc(kGlobalFormatSize, true);
  return host::HostPtr(s.copy);
}

uint32_t TuningAt(int number) {
  return Bound(F::kTunings) + TuningRef::kSize * static_cast<uint32_t>(std::clamp(number, 1, kTuningCount) - 1);
}
uint32_t DrumNameAt(int number) {
  return Bound(F::kDrumGroupNames) +
         GlobalFormatRef::kDrumGroupNameLength * static_cast<uint32_t>(std::clamp(number, 1, kDrumGroupCount) - 1);
}

void LoadShownEntries() {
  SettingsState& s = S();
  std::memcpy(s.tuning.data(), Copy() + TuningAt(s.tuningNumber), s.tuning.size());
  std::memcpy(s.drumName.data(), Copy() + DrumNameAt(s.drumGroupNumber), s.drumName.size());
}

// The song's item, made or grown to the record's size; 0 when there is no
// room for it.
Ptr32 FormatItem() {
  const Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, static_cast<int32_t>(kGlobalFormatSize));
  if (!item || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize)) return 0;
  return item;
}

void MarkForRelayout(EditorWindowPtr window) {
  if (EditorWindowRef(window).Type() != WT_SCORE) return;
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshRelayoutPending);
  w.SetLaidOutExtent(0);
}

// Stores the copy into the song: layout slot 0 follows the page distances
// of bytes 22-37, the item and the working copy take the whole record, and
// the score lays out again.
void StoreCopy() {
  SettingsState& s = S();
  if (!IsSong(s.song)) return;
  CurrentSongScope scope(s.song);
  GlobalFormatRef(s.copy).StoreLayoutSlot(0);
  dirty();
  const Ptr32 item = FormatItem();
  if (item) std::memcpy(host::HostPtr(item), Copy(), kGlobalFormatSize);
  EndSongEdit();
  if (!item) return;
  std::memcpy(host::HostPtr(WorkingFormat().Address()), Copy(), kGlobalFormatSize);
  std::memcpy(s.synced.data(), Copy(), kGlobalFormatSize);
  ClearDisplayLists(-1, 0);
  ForEachEditorWindow(MarkForRelayout);
  RequestScoreRelayout();
  RedrawScoreSettingsDialogs();
}

// Takes the song's record into the copy (when it differs from what the
// dialogs last saw); false when the song has none.
bool TakeFromSong() {
  SettingsState& s = S();
  if (!IsSong(s.song)) return false;
  CurrentSongScope scope(s.song);
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  if (!item || item == NullObjectOf(s.song) || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize))
    return false;
  if (std::memcmp(host::HostPtr(item), s.synced.data(), kGlobalFormatSize) == 0) return true;
  std::memcpy(Copy(), host::HostPtr(item), kGlobalFormatSize);
  std::memcpy(s.synced.data(), Copy(), kGlobalFormatSize);
  LoadShownEntries();
  RedrawScoreSettingsDialogs();
  return true;
}

// Loads the active song's record (made and upgraded when needed) into the
// copy for a dialog that opens.
bool LoadForSong(SongPtr song) {
  SettingsState& s = S();
  if (s.loaded && s.song == song) return TakeFromSong();
  if (s.loaded) SyncScoreSettings();  // what another song's dialogs changed stays there
  CurrentSongScope scope(song);
  if (!LoadGlobalFormat()) return false;
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  if (!item || ListItemRef(item).Size() < static_cast<int16_t>(kGlobalFormatSize)) return false;
  s.song = song;
  s.loaded = true;
  std::memcpy(Copy(), host::HostPtr(item), kGlobalFormatSize);
  std::memcpy(s.synced.data(), Copy(), kGlobalFormatSize);
  LoadShownEntries();
  return true;
}

// ---- change routines.

int SettingChanged(int32_t, int32_t, int32_t) {
  SyncScoreSettings();
  return 0;
}

int TuningShown(int32_t, int32_t, int32_t) {
  std::memcpy(S().tuning.data(), Copy() + TuningAt(S().tuningNumber), S().tuning.size());
  RedrawScoreSettingsDialogs();
  return 0;
}

int DrumGroupShown(int32_t, int32_t, int32_t) {
  std::memcpy(S().drumName.data(), Copy() + DrumNameAt(S().drumGroupNumber), S().drumName.size());
  RedrawScoreSettingsDialogs();
  return 0;
}

// Every walk of a settings form starts here.
int SettingsWalkStart(SpecItem* child, int x, int y, DataPtr data) {
  SyncScoreSettings();
  ContainerCallback step = WalkContainerCallback();
  return step && child ? step(child, x, y, data) : 0;
}

int CloseDialogButton(SpecItem*, int, int, DataPtr) {
  CloseCurrentFormDialog();
  return 0;
}

// ---- the trees.

constexpr int16_t kLabelX = 15;
constexpr int16_t kLabelW = 180;
constexpr int16_t kFieldX = 200;
constexpr int16_t kRow = 20;
constexpr int16_t kTop = 12;

// One dialog's items.  The deques keep every item where it was made.
struct SettingsTree {
  std::deque<TextItem> labels;
  std::deque<PlacementItem> places;
  std::deque<CustomValueType> customs;
  std::deque<ValueItem> numbers;
  std::deque<SwitchItem> switches;
  std::deque<TextFieldItem> textFields;
  std::deque<RoutineItem> routines;
  std::deque<FaceButtonItem> faces;
  FrameItem ok;
  std::vector<SpecItem*> items;
  ListItem list;
  // The form: the change routine of every field, then the walk start (a
  // routine container on top would be taken for a forwarding item).
  ContextOverrideItem root;
  RoutineContainerItem walkStart;
  int16_t height = 0;

  int16_t RowY(int row) const { return static_cast<int16_t>(kTop + kRow * row); }

  void Label(TextID text, int row, int16_t x = kLabelX, int16_t w = kLabelW) {
    TextItem& t = labels.emplace_back();
    t.text = Text(text);
    t.box = {x, RowY(row), w, 14};
    items.push_back(t.spec());
  }
  SpecItem* Place(int16_t x, int row, int16_t w, uint32_t offset, SpecItem* child) {
    PlacementItem& p = places.emplace_back();
    p.head.item.flags = kKindPlacement;
    p.head.data = static_cast<int32_t>(offset);
    p.head.x = x;
    p.head.y = RowY(row);
    p.head.w = w;
    p.head.h = 14;
    p.child = child;
    items.push_back(p.spec());
    return p.spec();
  }
  // A placement over data of its own (the shown entries, the selectors).
  void PlaceOver(int16_t x, int row, int16_t w, void* data, SpecItem* child) {
    SpecItem* p = Place(x, row, w, 0, child);
    p->flags = static_cast<uint16_t>(kKindPlacement | kItemAbsoluteData);
    As<PlacementItem>(p)->head.absoluteData = data;
  }
  void Custom(TextID label, int row, uint32_t offset, const CustomValueType& type, int16_t w = 80) {
    Label(label, row);
    Place(kFieldX, row, w, offset, customs.emplace_back(type).spec());
  }
  ValueItem& NumberItem(int32_t minimum, int32_t maximum, int bits) {
    ValueItem& v = numbers.emplace_back();
    v.head.item.flags = kKindNumber;
    v.head.minimum = minimum;
    v.head.maximum = maximum;
    v.head.format = bits > 8 ? 13 : 11;
    v.head.bitPosition = 1;
    v.head.widthCode = static_cast<uint8_t>(bits - 1);
    return v;
  }
  void Number(TextID label, int row, uint32_t offset, int32_t minimum, int32_t maximum, int bits = 8) {
    Label(label, row);
    Place(kFieldX, row, 60, offset, NumberItem(minimum, maximum, bits).spec());
  }
  void Selector(TextID label, int row, uint8_t* shown, int32_t count, FieldChangeRoutine change) {
    Label(label, row);
    ValueItem& v = NumberItem(1, count, 8);
    v.head.item.flags = kKindNumberOwnChange;
    v.ownChange = change;
    PlaceOver(kFieldX, row, 60, shown, v.spec());
  }
  void CheckBox(TextID caption, int row, uint32_t offset, uint8_t mask, bool inverted = false, int16_t x = kLabelX) {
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
    t.maxLength = maxLength;
    return t;
  }
  void Finish(int rows, int16_t width) {
    ok.item.flags = kKindFrame;
    ok.click = &CloseDialogButton;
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
    list.run = ItemRun(items.data(), items.size());
    list.count = static_cast<int16_t>(items.size());
    root.item.flags = static_cast<uint16_t>(kKindContextOverride | kItemAbsoluteData);
    root.change = &SettingChanged;
    root.child = walkStart.spec();
    walkStart.routine = &SettingsWalkStart;
    walkStart.child = list.spec();
  }
};

constexpr int16_t kDialogWidth = 340;

void BuildGlobalFormat(SettingsTree& t) {
  const CustomValueType distance = DistanceType();
  t.Custom(G("V8"), 0, Bound(F::kMargins) + 0, distance);
  t.Custom(G("V9"), 1, Bound(F::kMargins) + 2, distance);
  t.Custom(G("Va"), 2, Bound(F::kMargins) + 4, distance);
  t.Custom(G("Vb"), 3, Bound(F::kMargins) + 6, distance);
  t.Custom(G("Vc"), 4, Bound(F::kExtraLineDistance), distance);
  t.Custom(G("Vd"), 5, Bound(F::kFirstPageTop), distance);
  t.Label(G("Vm"), 6);
  t.Place(kFieldX, 6, 60, 0, t.routines.emplace_back(DistanceUnitButton()).spec());
  t.Number(G("Ve"), 7, Bound(F::kMinBarsPerLine), 0, 255);
  t.Number(G("Vf"), 8, Bound(F::kMaxBarsPerLine), 0, 255);
  t.Number(G("Vg"), 9, Bound(F::kSpacingFactor), 0, 255);
  t.Number(G("Vh"), 10, Bound(F::kFixedSpacing), 0, 255);
  t.Label(G("Vl"), 11);
  ValueItem& pages = t.NumberItem(0, 15, 4);
  t.Place(kFieldX, 11, 60, Bound(F::kPageOptions), pages.spec());
  t.CheckBox(G("Vi"), 12, Bound(F::kDisplayOptions), 0x08);
  t.CheckBox(G("Vj"), 13, Bound(F::kSignatureOptions), 0x20, true);
  t.CheckBox(G("Vk"), 14, Bound(F::kDisplayOptions), 0x01);
  t.CheckBox(G("Vz"), 15, Bound(F::kDisplayOptions), 0x04);
  t.Finish(16, kDialogWidth);
}

void BuildNumbersAndNames(SettingsTree& t) {
  t.Label(G("Vn"), 0);
  t.Custom(G("Vy"), 1, Bound(F::kPageNumbers), AlignChoiceType(), 120);
  t.CheckBox(G("Vo"), 2, Bound(F::kPageNumbers), GlobalFormatRef::kHideFirstPageNumber, false, 30);
  t.Label(G("Vp"), 3);
  t.Place(kFieldX, 3, 80, Bound(F::kPageNumberPrefix),
          t.TextFieldOf(static_cast<uint8_t>(GlobalFormatRef::kPrefixLength - 1)).spec());
  t.Label(G("Vq"), 4);
  t.Custom(G("Wz"), 5, Bound(F::kBarNumberInterval), CountOrLineType(255));
  t.CheckBox(G("Vr"), 6, Bound(F::kBarNumberOptions), GlobalFormatRef::kBarNumbersOuterStavesOnly, false, 30);
  t.CheckBox(G("Vs"), 7, Bound(F::kBarNumberOptions), GlobalFormatRef::kBarNumbersCountMultiRests, false, 30);
  t.CheckBox(G("Vt"), 8, Bound(F::kBarNumberOptions), GlobalFormatRef::kBarNumbersAtDoubleBars, false, 30);
  t.Custom(G("Vu"), 9, Bound(F::kInstrumentNames), CountOrHideType(255));
  t.Number(G("Vw"), 10, Bound(F::kNumbersSize), 0, 127);
  t.Label(G("Vx"), 11);
  const struct {
    uint8_t mask;
    const char* letter;
  } faces[] = {{kFaceBold, "B"}, {kFaceItalic, "I"}, {kFaceUnderline, "U"}};
  int16_t x = kFieldX;
  for (const auto& f : faces) {
    t.Place(x, 11, 18, Bound(F::kNumbersFace), t.faces.emplace_back(FaceButton(f.mask, f.letter)).spec());
    x = static_cast<int16_t>(x + 24);
  }
  t.Finish(12, kDialogWidth);
}

void BuildGuitarTablature(SettingsTree& t) {
  SettingsState& s = S();
  t.Selector(G("W1"), 0, &s.tuningNumber, kTuningCount, &TuningShown);
  t.Label(G("W2"), 1);
  t.PlaceOver(kFieldX, 1, 100, s.tuning.data() + TuningRef::NameFormOffset(),
              t.TextFieldOf(static_cast<uint8_t>(TuningRef::kNameLength - 1)).spec());
  t.Label(G("W3"), 2);
  t.PlaceOver(kFieldX, 2, 60, s.tuning.data() + TuningRef::CountFormOffset(),
              t.NumberItem(1, kTuningStrings, 8).spec());
  t.Label(G("W4"), 3, kLabelX, 300);
  for (int string = 0; string < kTuningStrings; ++string) {
    const int row = 4 + string / 4;
    const int16_t x = static_cast<int16_t>(kLabelX + 75 * (string % 4));
    t.PlaceOver(x, row, 60, s.tuning.data() + TuningRef::PitchFormOffset(string),
                t.customs.emplace_back(NoteNameType()).spec());
  }
  t.Finish(6, kDialogWidth);
}

void BuildClefsAndSignatures(SettingsTree& t) {
  const uint32_t options = Bound(F::kNotationOptions);
  t.CheckBox(G("W5"), 0, options, 0x01);
  t.CheckBox(G("W6"), 1, options, 0x02, true);
  t.CheckBox(G("W7"), 2, options, 0x04, true);
  t.CheckBox(G("W8"), 3, options, 0x08);
  t.CheckBox(G("W9"), 4, options, 0x10, true);
  t.CheckBox(G("Wa"), 5, options, 0x20, true);
  t.CheckBox(G("Wb"), 6, options, 0x40);
  t.CheckBox(G("Wc"), 7, options, 0x80);
  t.CheckBox(G("We"), 8, Bound(F::kSignatureOptions), 0x10);
  t.Number(G("Wd"), 9, Bound(F::kClefOption), -6, 0);
  t.Finish(10, kDialogWidth);
}

void BuildExtendedLayout(SettingsTree& t) {
  const struct {
    TextID label;
    uint32_t offset;
  } rows[] = {
      {G("Wf"), Extended(0)},  {G("Wg"), Extended(1)},  {G("Wh"), Extended(2)},  {G("Wi"), Extended(4)},
      {G("Wj"), Extended(6)},  {G("Wk"), Extended(7)},  {G("Wl"), Extended(8)},  {G("Wm"), Extended(12)},
      {G("Wn"), Extended(15)}, {G("Wo"), Extended(16)}, {G("Wp"), Extended(20)}, {G("Wq"), Extended(21)},
      {G("Wr"), Extended(22)}, {G("Ws"), Extended(23)}, {G("Wt"), Bound(F::kBeamSlopes)},
      {G("Wu"), Bound(F::kBeamSlopes) + 1},             {G("Wv"), Bound(F::kBeamSlopes) + 2},
  };
  int row = 0;
  for (const auto& r : rows) t.Number(r.label, row++, r.offset, 0, 255);
  t.Finish(row, kDialogWidth);
}

void BuildMidiMeaning(SettingsTree& t) {
  SettingsState& s = S();
  t.Selector(G("Ww"), 0, &s.drumGroupNumber, kDrumGroupCount, &DrumGroupShown);
  t.Label(G("W2"), 1);
  t.PlaceOver(kFieldX, 1, 100, s.drumName.data(),
              t.TextFieldOf(static_cast<uint8_t>(GlobalFormatRef::kDrumGroupNameLength - 1)).spec());
  t.Number(G("Wy"), 2, Bound(F::kSymbolMeasure), -32768, 32767, 16);
  t.Finish(3, kDialogWidth);
}

// The trees are never destroyed: a dialog still open at exit reads its
// form's items while it closes.
SettingsTree* Tree(int dialog) {
  static std::array<SettingsTree*, kScoreSettingsDialogs> trees = [] {
    std::array<SettingsTree*, kScoreSettingsDialogs> made{};
    void (*builders[kScoreSettingsDialogs])(SettingsTree&) = {BuildGlobalFormat,       BuildNumbersAndNames,
                                                              BuildGuitarTablature,    BuildClefsAndSignatures,
                                                              BuildExtendedLayout,     BuildMidiMeaning};
    for (int i = 0; i < kScoreSettingsDialogs; ++i) {
      made[static_cast<size_t>(i)] = new SettingsTree;
      builders[i](*made[static_cast<size_t>(i)]);
    }
    SetDistanceUnitChangedRoutine(&RedrawScoreSettingsDialogs);
    return made;
  }();
  if (dialog < 0 || dialog >= kScoreSettingsDialogs) return nullptr;
  return trees[static_cast<size_t>(dialog)];
}

}  // namespace

SpecItem* ScoreSettingsForm(int dialog) {
  SettingsTree* t = Tree(dialog);
  return t ? t->root.spec() : nullptr;
}

const char* ScoreSettingsTitle(int dialog) {
  if (dialog < 0 || dialog >= kScoreSettingsDialogs) return "";
  std::string& title = S().titles[static_cast<size_t>(dialog)];
  if (title.empty()) {
    const std::string text = ResolveTextID(kTitles[static_cast<size_t>(dialog)]);
    for (size_t i = 0; i < text.size(); ++i) {
      title.push_back(text[i]);
      if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
  }
  return title.c_str();
}

int OpenScoreSettings(int dialog) {
  SettingsTree* t = Tree(dialog);
  if (!t) return 0;
  const SongPtr song = ActiveSong();
  if (!IsSong(song)) {
    Alert(1, kNoSongActiveAlert);
    return 0;
  }
  if (!LoadForSong(song)) return 0;
  OpenFormDialog(Text(ScoreSettingsTitle(dialog)), t->root.spec(), Copy(), 60, 60, kDialogWidth, t->height,
                 kFormFront | kFormCentre | kFormForward);
  RefreshFormWindows(t->root.spec());
  return 1;
}

int ScoreSettingsCommand(int value) {
  if (value & 0x100) return IsSong(ActiveSong()) ? 1 : 0;
  return OpenScoreSettings(value & 0xFF);
}

SongPtr ScoreSettingsSong() { return S().song; }

void SyncScoreSettings() {
  SettingsState& s = S();
  if (!s.loaded || s.syncNesting) return;
  ++s.syncNesting;
  uint8_t* copy = Copy();
  // The shown entries go back into the record first.
  std::memcpy(copy + TuningAt(s.tuningNumber), s.tuning.data(), s.tuning.size());
  std::memcpy(copy + DrumNameAt(s.drumGroupNumber), s.drumName.data(), s.drumName.size());
  if (std::memcmp(copy, s.synced.data(), kGlobalFormatSize) != 0) {
    StoreCopy();
  } else {
    TakeFromSong();
  }
  --s.syncNesting;
}

void RedrawScoreSettingsDialogs() {
  for (int i = 0; i < kScoreSettingsDialogs; ++i) {
    SettingsTree* t = Tree(i);
    const host::HWND window = t ? OpenFormWindow(t->root.spec()) : 0;
    if (window) host::RedrawWindow(window, nullptr, host::RDW_INVALIDATE | host::RDW_ERASE | host::RDW_ALLCHILDREN);
  }
}

int ShownTuning() { return S().tuningNumber - 1; }
int ShownDrumGroup() { return S().drumGroupNumber - 1; }

void ResetScoreSettingsForTesting() {
  SettingsState& s = S();
  s.song = 0;
  s.loaded = false;
  s.syncNesting = 0;
  s.tuningNumber = 1;
  s.drumGroupNumber = 1;
  s.synced.fill(0);
  if (s.copy) std::memset(host::HostPtr(s.copy), 0, kGlobalFormatSize);
  DistancesInInches() = false;
}

}  // namespace orvandel
