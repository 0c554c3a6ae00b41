#include "platform/preferences_forms.h"

#include <cstdint>
#include <span>

#include "engine/recording.h"
#include "forms/field_values.h"
#include "forms/walk_context.h"
#include "platform/colour_table.h"
#include "platform/form_dialogs.h"
#include "platform/param_box_rows.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/text_tables.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint16_t kPlace = kKindPlacement;

PlacementItem At(int16_t x, int16_t y, int16_t w, int16_t h, int32_t offset, SpecItem* child) {
  PlacementItem p;
  p.head.item.flags = kPlace;
  p.head.data = offset;
  p.head.x = x;
  p.head.y = y;
  p.head.w = w;
  p.head.h = h;
  p.child = child;
  return p;
}

// A placement over a program global instead of the form's data.
PlacementItem AtGlobal(int16_t x, int16_t y, int16_t w, int16_t h, void* data, SpecItem* child) {
  PlacementItem p = At(x, y, w, h, 0, child);
  p.head.item.flags = kPlace | kItemAbsoluteData;
  p.head.absoluteData = data;
  return p;
}

// The song offsets a placement binds: a field of the DisplayHeader, or of
// the SongHeader itself.
constexpr int32_t Shown(SongField f) { return static_cast<int32_t>(SongBlockRef::DisplayOffsetOf(f)); }
constexpr int32_t Own(SongField f) { return static_cast<int32_t>(SongBlockRef::HeaderOffsetOf(f)); }

SwitchItem CheckBox(const char* caption, uint8_t mask) {
  SwitchItem s;
  s.item.flags = kKindSwitch;
  s.style = 0x40;
  s.mask = mask;
  s.caption = Text(caption);
  return s;
}

// A popup string list of zero-separated entries (the list begins with 0).
StringListItem PopupList(const char* entries, int32_t maximum) {
  StringListItem l;
  l.head.item.flags = kKindStringList;
  l.head.minimum = 0;
  l.head.maximum = maximum;
  l.head.format = 0x1010;  // popup, entry width 16
  l.list = Text(entries);
  return l;
}

// A popup list whose change runs its own routine.
StringListItem OwnChangeList(StringListItem list, FieldChangeRoutine change) {
  list.head.item.flags = kKindStringListOwnChange;
  list.ownChange = change;
  return list;
}

// The interface look changed: every window is drawn again in it.
int LookChanged(int32_t, int32_t, int32_t) {
  LookChangedRefresh();
  return 0;
}

// The language changed: it takes effect at the next start, which the user
// is told.
int LanguageChanged(int32_t language, int32_t, int32_t) {
  LanguageChangedAlert(language);
  return 0;
}

SwitchItem OwnChangeSwitch(SwitchItem item, FieldChangeRoutine change) {
  item.item.flags = kKindSwitchOwnChange;
  item.ownChange = change;
  return item;
}

int CloseDialogButton(SpecItem*, int, int, DataPtr) {
  CloseCurrentFormDialog();
  return 0;
}

uint8_t g_preferencesPage = 0;
uint8_t g_settingsPage = 0;

StringListItem LanguageList() {
  StringListItem l = PopupList("", kLanguageLast);
  l.head.minimum = kLanguageDefault;
  l.list = Text(MakeTextID('C', "la"));
  return l;
}

// ---- Global Preferences.

// A check box on while its bit is clear.
SwitchItem InvertedCheckBox(const char* caption, uint8_t mask) {
  SwitchItem item = CheckBox(caption, mask);
  item.style |= 0x20;
  return item;
}

// Every walk of the Preferences form starts here: the parameter-box row
// layout is reset (so the rows its pages lay out start at the panel's top
// with the standard margins and label width) and the system's window text
// and background colours are read again, which the settings panels draw
// with; then the page selector is walked.
int PreferencesWalkStart(SpecItem* child, int x, int y, DataPtr data) {
  ParamBoxReset();
  SetSystemTextColours();
  if (!child) return 0;
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

// The offset of a preferences field in the form's data, the whole record.
constexpr uint32_t Bound(PreferencesField field) { return PreferencesRef::FormOffset(field); }

struct PreferencesFormTree {
  StringListItem pages = PopupList("\0General\0Display", 1);
  SwitchItem catchOnLocate = InvertedCheckBox("Enable Catch when moving song position", PreferencesRef::kNoCatchOnLocateBit);
  SwitchItem catchOnPlay = InvertedCheckBox("Enable Catch when sequencer starts", PreferencesRef::kNoCatchOnPlayBit);
  SwitchItem undoUnasked = CheckBox("Disable safety alert for 'Undo'", PreferencesRef::kUndoUnaskedBit);
  SwitchItem exportFormat0 =
      InvertedCheckBox("'Export MIDI File...' saves single sequences as Format 0", PreferencesRef::kExportNoSingleLaunchBit);
  SwitchItem lastEditName = InvertedCheckBox("Add 'Last Edit Function' to sequence name", PreferencesRef::kNoLastEditNameBit);
  StringListItem look = OwnChangeList(PopupList("\0Version 4.0 Look\0Version 3.x Look", 1), LookChanged);
  SwitchItem wideLine = InvertedCheckBox("Wide Song Position Line", PreferencesRef::kNarrowPositionLineBit);
  // The language by number: 1 the default, 2-9 a language (text C "la").
  StringListItem language = OwnChangeList(LanguageList(), LanguageChanged);
  TextItem languageLabel;
  FrameItem ok;
  PlacementItem pagesAt = AtGlobal(10, 10, 140, 14, &g_preferencesPage, pages.spec());
  PlacementItem locateAt = At(20, 50, 360, 14, Bound(PreferencesField::kOptionBits325), catchOnLocate.spec());
  PlacementItem playAt = At(20, 70, 360, 14, Bound(PreferencesField::kSharedOptions), catchOnPlay.spec());
  PlacementItem undoAt = At(20, 90, 360, 14, Bound(PreferencesField::kSharedOptions), undoUnasked.spec());
  PlacementItem exportAt = At(20, 110, 360, 14, Bound(PreferencesField::kOptionBits325), exportFormat0.spec());
  PlacementItem lastEditAt = At(20, 130, 360, 14, Bound(PreferencesField::kOptionBits337), lastEditName.spec());
  PlacementItem lookAt = At(20, 50, 160, 14, Bound(PreferencesField::kInterfaceLook), look.spec());
  PlacementItem wideLineAt = At(20, 80, 360, 14, Bound(PreferencesField::kDisplayOptions), wideLine.spec());
  PlacementItem languageAt = At(110, 280, 160, 14, Bound(PreferencesField::kLanguage), language.spec());
  PlacementItem okAt = At(350, 308, 60, 16, 0, ok.spec());
  SpecItem* general[5] = {locateAt.spec(), playAt.spec(), undoAt.spec(), exportAt.spec(), lastEditAt.spec()};
  SpecItem* display[1] = {lookAt.spec()};
  ItemRun cases[2] = {ItemRun(general), ItemRun(display)};
  ValueSwitchItem byPage;
  // The display page's further fields come after every page's first ones,
  // which keeps the controls made before them in their places.
  SpecItem* displayMore[1] = {wideLineAt.spec()};
  ItemRun moreCases[2] = {ItemRun(), ItemRun(displayMore)};
  ValueSwitchItem moreByPage;
  RoutineContainerItem walkStart;
  SpecItem* items[6] = {walkStart.spec(),      byPage.spec(),     moreByPage.spec(),
                        languageLabel.spec(), languageAt.spec(), okAt.spec()};
  ListItem root;

  PreferencesFormTree() {
    walkStart.routine = &PreferencesWalkStart;
    walkStart.child = pagesAt.spec();
    ok.item.flags = kKindFrame;
    ok.click = &CloseDialogButton;
    ok.style = 0xFFFF;
    ok.text = Text("OK");
    byPage.valueItem = pages.spec();
    byPage.absoluteData = &g_preferencesPage;
    byPage.runs = std::span<const ItemRun>(cases);
    moreByPage.valueItem = pages.spec();
    moreByPage.absoluteData = &g_preferencesPage;
    moreByPage.runs = std::span<const ItemRun>(moreCases);
    languageLabel.item.flags = kKindText;
    languageLabel.text = Text("Language");
    languageLabel.box = {20, 280, 80, 14};
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 6;
  }
};

// ---- Song Settings.

// A number field with its own change routine.  With `keepOld` the old value
// is put back before the routine runs: the routine makes the change itself.
ValueItem NumberField(int32_t minimum, int32_t maximum, uint8_t widthCode, uint16_t format, FieldChangeRoutine change,
                      bool keepOld) {
  ValueItem v;
  v.head.item.flags = static_cast<uint16_t>(kKindNumberOwnChange | (keepOld ? kItemKeepOldValue : 0));
  v.head.minimum = minimum;
  v.head.maximum = maximum;
  v.head.format = format;
  v.head.bitPosition = 1;
  v.head.widthCode = widthCode;
  v.ownChange = change;
  return v;
}

TextItem Label(const char* text, int16_t x, int16_t y, int16_t w) {
  TextItem t;
  t.item.flags = kKindText;
  t.text = Text(text);
  t.box = {x, y, w, 14};
  return t;
}

// The record track asked for: the recording side's record-track change
// clamps it to the record folder's tracks, cuts or restarts a running pass,
// stores it with the engine kept out of the song and makes the track's
// instrument the thru target; a track that changed is announced as a
// record-state change.
int RecordTrackChanged(int32_t track, int32_t, int32_t) {
  const SongPtr song = ActiveSong();
  if (!IsSong(song)) return 0;
  CurrentSongScope scope(song);
  const SongHeaderRef header(song);
  const int16_t before = header.RecordTrack();
  SetRecordTrack(track, header.RecordFolder());
  if (header.RecordTrack() != before) PostChangeNotice(CN_RECORD_STATE, 0, 0, 0, 0, 0);
  SyncPlayTablesFor(song);
  return 0;
}

// The record track field shows the song's own value but never stores it:
// what was typed goes to RecordTrackChanged, which makes the change.  It is
// a custom item standing for its embedded number (the dialog shows it as a
// number field and hands it the typed value directly, which calls no
// change routine of the item), with a store routine that does nothing.
void RecordTrackStoresNothing(SpecItem*, DataPtr, int32_t) {}

CustomValueType RecordTrackField() {
  CustomValueType field;
  field.change = &EmbeddedValueChange;
  field.set = &RecordTrackStoresNothing;
  field.inner = NumberField(1, kRecordTrackFieldMaximum, 15, 11, RecordTrackChanged, false);
  return field;
}

// The object with no thru changed: the thru target is chosen again, which
// also sets whether the input plays thru.
int ThruValueChanged(int32_t, int32_t, int32_t) {
  const SongPtr song = ActiveSong();
  if (!IsSong(song)) return 0;
  CurrentSongScope scope(song);
  SelectThruFromRecordTrack();
  SyncPlayTablesFor(song);
  return 0;
}

// Walks its child greyed while the song's restart switch is off.
int GreyWithoutRestart(SpecItem* child, int x, int y, DataPtr data) {
  if (!child) return 0;
  const bool restart = data && data[SongBlockRef::HeaderOffsetOf(SongField::kRecordRestart)] != 0;
  child->flags = static_cast<uint16_t>(restart ? child->flags & ~kItemGrey : child->flags | kItemGrey);
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

// The song values the engine reads while it plays (the click switches,
// the record mode and options, the pre-roll, the chase settings, the
// bank-select format) are bound to their copies in the song's
// DisplayHeader, which only the user interface touches (for the click
// switches and the record mode it is also the transport's shown copy).
// Every walk of the form first brings the copies up to the song's values;
// a change is applied to the song's own byte with the engine kept out of
// the song, and leaving the edit has the engine's copies of the song's
// lists rebuilt.
constexpr SongField kEngineReadSettings[] = {SongField::kClickSwitches, SongField::kRecordRestart,
                                             SongField::kRecordOptions, SongField::kPreRoll,
                                             SongField::kChaseKinds,    SongField::kChaseOptions,
                                             SongField::kChaseMoreOptions, SongField::kBankSelectMethod};

int SongSettingsWalkStart(SpecItem* child, int x, int y, DataPtr data) {
  const SongPtr song = ActiveSong();
  if (IsSong(song) && data == host::HostPtr(song)) {
    for (SongField f : kEngineReadSettings) SongBlockRef(song).ShowHeaderField(f);
  }
  if (!child) return 0;
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

// Applies the changed field's display copy to the song's own byte under
// the edit lock; false when the field is not a display copy of the active
// song.
bool StoreShownSetting() {
  const SongPtr song = ActiveSong();
  DataPtr field = Walk().fieldData;
  if (!IsSong(song) || !field) return false;
  const SongBlockRef block(song);
  if (field < host::HostPtr(song)) return false;
  const uint64_t distance = static_cast<uint64_t>(field - host::HostPtr(song));
  if (distance > UINT32_MAX || !block.InDisplay(song + static_cast<uint32_t>(distance))) return false;
  CurrentSongScope scope(song);
  dirty();
  block.ApplyShownByte(song + static_cast<uint32_t>(distance));
  EndSongEdit();
  return true;
}

int SongSettingStoredLocked(int32_t, int32_t, int32_t) {
  StoreShownSetting();
  return 0;
}

// A record option changed: stored, then the engine's copies of the song's
// lists are brought up to date.
int RecordOptionChanged(int32_t, int32_t, int32_t) {
  if (StoreShownSetting()) SyncPlayTablesFor(ActiveSong());
  return 0;
}

int ClickSwitchChanged(int32_t, int32_t, int32_t) {
  if (StoreShownSetting()) ClickSwitchesChanged(ActiveSong());
  return 0;
}

// The record mode changed: the transport's shown copy follows (its restart
// button is redrawn on the solo notice, as when it is pressed there) and
// the field that depends on it is drawn again in its new state.
int RecordModeChanged(int32_t, int32_t, int32_t) {
  if (!StoreShownSetting()) return 0;
  const SongPtr song = ActiveSong();
  CurrentSongScope scope(song);
  SongBlockRef(song).Display().SetRecordRestart(SongHeaderRef(song).RecordRestart());
  PostChangeNotice(CN_SOLO, 0, 0, 0, 0, 0);
  SyncPlayTablesFor(song);
  RefreshFormWindows(SongSettingsForm());
  return 0;
}

SwitchItem LockedSwitch(SwitchItem item) {
  return OwnChangeSwitch(item, SongSettingStoredLocked);
}

StringListItem LockedList(StringListItem list) {
  return OwnChangeList(list, SongSettingStoredLocked);
}

// The pre-roll before a recording starts (signed byte +322): -1 snaps the
// start down to the beat, 0 starts where asked, 1-6 snap to the bar and go
// back that many bars, 7 and above go back (code - 5) quarter notes.
constexpr int32_t kPreRollFirst = -1;
constexpr int32_t kPreRollLast = 12;
constexpr char kPreRollEntries[] =
    "\0Snap to Beat\0None\0" "1 Bar\0" "2 Bars\0" "3 Bars\0" "4 Bars\0" "5 Bars\0" "6 Bars\0"
    "2 Quarter Notes\0" "3 Quarter Notes\0" "4 Quarter Notes\0" "5 Quarter Notes\0" "6 Quarter Notes\0"
    "7 Quarter Notes";

StringListItem PreRollList() {
  StringListItem l = LockedList(PopupList(kPreRollEntries, kPreRollLast));
  l.head.minimum = kPreRollFirst;
  return l;
}

// A check box of the chase page: shown inverted where its bit excludes.
SwitchItem ChaseBox(const char* caption, uint8_t mask, bool inverted) {
  return LockedSwitch(inverted ? InvertedCheckBox(caption, mask) : CheckBox(caption, mask));
}

struct SongSettingsFormTree {
  StringListItem pages = PopupList("\0Click\0MIDI", 1);
  SwitchItem clickPlaying = OwnChangeSwitch(CheckBox("Click while playing (p)", kClickWhilePlaying), ClickSwitchChanged);
  SwitchItem clickRecording =
      OwnChangeSwitch(InvertedCheckBox("Click while recording (e)", kNoClickWhileRecording), ClickSwitchChanged);
  TextItem recordTrackLabel = Label("Record Track", 20, 90, 130);
  CustomValueType recordTrack = RecordTrackField();
  SwitchItem restart = OwnChangeSwitch(CheckBox("New pass on a record track change", 0xFF), RecordModeChanged);
  SwitchItem announce =
      OwnChangeSwitch(CheckBox("Announce empty passes", kRecordAnnounceEmptyPasses), RecordOptionChanged);
  SwitchItem keepControllers =
      OwnChangeSwitch(CheckBox("Keep controller streams unthinned", kRecordKeepControllerStreams), RecordOptionChanged);
  TextItem noThruLabel = Label("No Thru for Object", 20, 200, 130);
  ValueItem noThru = NumberField(-1, kNoThruObjectFieldMaximum, 31, 13, ThruValueChanged, false);
  TextItem bankLabel = Label("Bank Select Format", 20, 230, 130);
  StringListItem bankFormat = LockedList(PopupList("\0Controller 0\0Controller 32\0Both", 2));
  TextItem preRollLabel = Label("Pre-Roll", 20, 260, 130);
  StringListItem preRoll = PreRollList();
  PlacementItem pagesAt = AtGlobal(10, 10, 140, 14, &g_settingsPage, pages.spec());
  PlacementItem playingAt = At(20, 40, 220, 14, Shown(SongField::kClickSwitches), clickPlaying.spec());
  PlacementItem recordingAt = At(20, 60, 220, 14, Shown(SongField::kClickSwitches), clickRecording.spec());
  PlacementItem recordTrackAt = At(160, 90, 60, 14, Own(SongField::kRecordTrack), recordTrack.spec());
  PlacementItem restartAt = At(20, 120, 260, 14, Shown(SongField::kRecordRestart), restart.spec());
  PlacementItem announceAt = At(40, 140, 240, 14, Shown(SongField::kRecordOptions), announce.spec());
  RoutineContainerItem announceGrey;
  PlacementItem keepAt = At(20, 170, 260, 14, Shown(SongField::kRecordOptions), keepControllers.spec());
  PlacementItem noThruAt = At(160, 200, 80, 14, Own(SongField::kNoThruObject), noThru.spec());
  PlacementItem bankAt = At(160, 230, 160, 14, Shown(SongField::kBankSelectMethod), bankFormat.spec());
  PlacementItem preRollAt = At(160, 260, 160, 14, Shown(SongField::kPreRoll), preRoll.spec());
  // The chase page: which kinds of events are sent again when playback
  // starts or jumps inside the song (a set bit of the chase word excludes
  // its kind; all seven excluded switch the chase off), and its options.
  TextItem chaseLabel = Label("Chase", 20, 40, 200);
  SwitchItem chaseNotes = ChaseBox("Notes", kChaseNoNotes, true);
  SwitchItem chasePolyPressure = ChaseBox("Polyphonic Pressure", kChaseNoPolyPressure, true);
  SwitchItem chaseControllers = ChaseBox("Controllers", kChaseNoControllers, true);
  SwitchItem chasePrograms = ChaseBox("Program Changes", kChaseNoPrograms, true);
  SwitchItem chaseChannelPressure = ChaseBox("Channel Pressure", kChaseNoChannelPressure, true);
  SwitchItem chasePitchBend = ChaseBox("Pitch Bend", kChaseNoPitchBend, true);
  SwitchItem chaseSysEx = ChaseBox("SysEx", kChaseNoSysEx, true);
  SwitchItem chaseLow = ChaseBox("Controllers 0-15", kChaseNoControllers0, true);
  SwitchItem chaseSwitches = ChaseBox("Controllers 64-71", kChaseNoControllers64, true);
  SwitchItem chaseOther = ChaseBox("Other Controllers", kChaseNoOtherControllers, true);
  SwitchItem chaseAllChannels = ChaseBox("Search all channels at once", kChaseIgnoreChannels, false);
  SwitchItem chaseRecording = ChaseBox("Chase after a locate while recording", kChaseNoneWhileRecording, true);
  SwitchItem chaseNotesRecording =
      ChaseBox("Chase notes after a locate while recording", kChaseNotesWhileRecording, false);
  SwitchItem chaseReset = ChaseBox("Send reset messages first", kChaseResetFirst, false);
  SwitchItem chaseSustain = ChaseBox("Notes ignore the sustain pedal", kChaseNotesIgnoreSustain, false);
  PlacementItem chaseNotesAt = At(20, 60, 200, 14, Shown(SongField::kChaseKinds), chaseNotes.spec());
  PlacementItem chasePolyAt = At(20, 80, 200, 14, Shown(SongField::kChaseKinds), chasePolyPressure.spec());
  PlacementItem chaseControllersAt = At(20, 100, 200, 14, Shown(SongField::kChaseKinds), chaseControllers.spec());
  PlacementItem chaseProgramsAt = At(20, 120, 200, 14, Shown(SongField::kChaseKinds), chasePrograms.spec());
  PlacementItem chaseChannelAt = At(20, 140, 200, 14, Shown(SongField::kChaseKinds), chaseChannelPressure.spec());
  PlacementItem chaseBendAt = At(20, 160, 200, 14, Shown(SongField::kChaseKinds), chasePitchBend.spec());
  PlacementItem chaseSysExAt = At(20, 180, 200, 14, Shown(SongField::kChaseKinds), chaseSysEx.spec());
  PlacementItem chaseLowAt = At(250, 60, 240, 14, Shown(SongField::kChaseOptions), chaseLow.spec());
  PlacementItem chaseSwitchesAt = At(250, 80, 240, 14, Shown(SongField::kChaseOptions), chaseSwitches.spec());
  PlacementItem chaseOtherAt = At(250, 100, 240, 14, Shown(SongField::kChaseOptions), chaseOther.spec());
  PlacementItem chaseAllChannelsAt = At(20, 210, 360, 14, Shown(SongField::kChaseOptions), chaseAllChannels.spec());
  PlacementItem chaseRecordingAt = At(20, 230, 360, 14, Shown(SongField::kChaseOptions), chaseRecording.spec());
  PlacementItem chaseNotesRecordingAt = At(20, 250, 360, 14, Shown(SongField::kChaseMoreOptions), chaseNotesRecording.spec());
  PlacementItem chaseResetAt = At(20, 270, 360, 14, Shown(SongField::kChaseOptions), chaseReset.spec());
  PlacementItem chaseSustainAt = At(20, 290, 360, 14, Shown(SongField::kChaseOptions), chaseSustain.spec());
  SpecItem* click[2] = {playingAt.spec(), recordingAt.spec()};
  SpecItem* midi[16] = {chaseLabel.spec(),         chaseNotesAt.spec(),   chasePolyAt.spec(),
                        chaseControllersAt.spec(), chaseProgramsAt.spec(), chaseChannelAt.spec(),
                        chaseBendAt.spec(),        chaseSysExAt.spec(),    chaseLowAt.spec(),
                        chaseSwitchesAt.spec(),    chaseOtherAt.spec(),    chaseAllChannelsAt.spec(),
                        chaseRecordingAt.spec(),   chaseNotesRecordingAt.spec(), chaseResetAt.spec(),
                        chaseSustainAt.spec()};
  ItemRun cases[1] = {ItemRun(click)};
  ValueSwitchItem byPage;
  // The recording fields of the first page and the chase page's fields come
  // after every page's first ones, which keeps the controls made before
  // them in their places.
  SpecItem* recordingFields[11] = {recordTrackLabel.spec(), recordTrackAt.spec(), restartAt.spec(),
                                   announceGrey.spec(),     keepAt.spec(),        noThruLabel.spec(),
                                   noThruAt.spec(),         bankLabel.spec(),     bankAt.spec(),
                                   preRollLabel.spec(),     preRollAt.spec()};
  ItemRun recordingCases[1] = {ItemRun(recordingFields)};
  ValueSwitchItem recordingByPage;
  ItemRun chaseCases[2] = {ItemRun(), ItemRun(midi)};
  ValueSwitchItem chaseByPage;
  // After the page list, which a sheet takes for its tabs.
  RoutineContainerItem walkStart;
  SpecItem* items[5] = {pagesAt.spec(), walkStart.spec(), byPage.spec(), recordingByPage.spec(), chaseByPage.spec()};
  ListItem root;

  SongSettingsFormTree() {
    announceGrey.routine = &GreyWithoutRestart;
    announceGrey.child = announceAt.spec();
    byPage.valueItem = pages.spec();
    byPage.absoluteData = &g_settingsPage;
    byPage.runs = std::span<const ItemRun>(cases);
    recordingByPage.valueItem = pages.spec();
    recordingByPage.absoluteData = &g_settingsPage;
    recordingByPage.runs = std::span<const ItemRun>(recordingCases);
    chaseByPage.valueItem = pages.spec();
    chaseByPage.absoluteData = &g_settingsPage;
    chaseByPage.runs = std::span<const ItemRun>(chaseCases);
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    walkStart.routine = &SongSettingsWalkStart;
    root.count = 5;
  }
};

}  // namespace

void ClickSwitchesChanged(SongPtr song) {
  if (!IsSong(song)) return;
  CurrentSongScope scope(song);
  SongBlockRef(song).Display().SetClickSwitches(SongHeaderRef(song).ClickSwitches());
  PostChangeNotice(CN_RECORD_STATE, 0, 0, 0, 0, 0);
  SyncPlayTablesFor(song);
}

uint8_t& PreferencesFormPage() { return g_preferencesPage; }
uint8_t& SongSettingsFormPage() { return g_settingsPage; }

// The trees are never destroyed: a dialog still open at exit reads its
// form's items while it closes.
SpecItem* PreferencesForm() {
  static PreferencesFormTree* tree = new PreferencesFormTree;
  return tree->root.spec();
}

SpecItem* SongSettingsForm() {
  static SongSettingsFormTree* tree = new SongSettingsFormTree;
  return tree->root.spec();
}

}  // namespace orvandel
