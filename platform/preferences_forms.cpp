#include "platform/preferences_forms.h"

#include <span>

#include "platform/colour_table.h"
#include "platform/form_dialogs.h"
#include "platform/text_tables.h"
#include "platform/preferences.h"
#include "song/edit_lock.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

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

// A Song Settings value changed: the engine's copies of the song's lists
// are brought up to date.
int SongSettingChanged(int32_t, int32_t, int32_t) {
  SyncPlayTablesFor(ActiveSong());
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

struct PreferencesFormTree {
  StringListItem pages = PopupList("\0General\0Display", 1);
  SwitchItem noCatchOnLocate = CheckBox("No catch on locate", kPrefOptionNoCatchOnLocate);
  SwitchItem noCatchOnPlay = CheckBox("No catch on play", kPrefOptionNoCatchOnPlay);
  StringListItem look = OwnChangeList(PopupList("\0Version 4.0 Look\0Version 3.x Look", 1), LookChanged);
  // The language by number: 1 the default, 2-9 a language (text C "la").
  StringListItem language = OwnChangeList(LanguageList(), LanguageChanged);
  TextItem languageLabel;
  FrameItem ok;
  PlacementItem pagesAt = AtGlobal(10, 10, 140, 14, &g_preferencesPage, pages.spec());
  PlacementItem locateAt = At(20, 50, 200, 14, kPrefOptions325, noCatchOnLocate.spec());
  PlacementItem playAt = At(20, 70, 200, 14, kPrefOptions339, noCatchOnPlay.spec());
  PlacementItem lookAt = At(20, 50, 160, 14, kPrefInterfaceLook, look.spec());
  PlacementItem languageAt = At(110, 280, 160, 14, kPrefLanguage, language.spec());
  PlacementItem okAt = At(350, 308, 60, 16, 0, ok.spec());
  SpecItem* general[2] = {locateAt.spec(), playAt.spec()};
  SpecItem* display[1] = {lookAt.spec()};
  ItemRun cases[2] = {ItemRun(general), ItemRun(display)};
  ValueSwitchItem byPage;
  SpecItem* items[5] = {pagesAt.spec(), byPage.spec(), languageLabel.spec(), languageAt.spec(), okAt.spec()};
  ListItem root;

  PreferencesFormTree() {
    ok.item.flags = kKindFrame;
    ok.click = &CloseDialogButton;
    ok.style = 0xFFFF;
    ok.text = Text("OK");
    byPage.valueItem = pages.spec();
    byPage.absoluteData = &g_preferencesPage;
    byPage.runs = std::span<const ItemRun>(cases);
    languageLabel.item.flags = kKindText;
    languageLabel.text = Text("Language");
    languageLabel.box = {20, 280, 80, 14};
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 5;
  }
};

// ---- Song Settings.

struct SongSettingsFormTree {
  StringListItem pages = PopupList("\0Click\0MIDI", 1);
  SwitchItem clickPlaying = OwnChangeSwitch(CheckBox("Click while playing (p)", kClickWhilePlaying), SongSettingChanged);
  SwitchItem clickRecording =
      OwnChangeSwitch(CheckBox("Click while recording (e)", kClickWhileRecording), SongSettingChanged);
  TextItem bankLabel;
  StringListItem bankFormat = OwnChangeList(PopupList("\0Controller 0\0Controller 32\0Both", 2), SongSettingChanged);
  PlacementItem pagesAt = AtGlobal(10, 10, 140, 14, &g_settingsPage, pages.spec());
  PlacementItem playingAt = At(20, 40, 220, 14, kSongClickSwitches, clickPlaying.spec());
  PlacementItem recordingAt = At(20, 60, 220, 14, kSongClickSwitches, clickRecording.spec());
  PlacementItem bankAt = At(160, 40, 160, 14, kSongBankSelectMethod, bankFormat.spec());
  SpecItem* click[2] = {playingAt.spec(), recordingAt.spec()};
  SpecItem* midi[2] = {bankLabel.spec(), bankAt.spec()};
  ItemRun cases[2] = {ItemRun(click), ItemRun(midi)};
  ValueSwitchItem byPage;
  SpecItem* items[2] = {pagesAt.spec(), byPage.spec()};
  ListItem root;

  SongSettingsFormTree() {
    bankLabel.item.flags = kKindText;
    bankLabel.text = Text("Bank Select Format");
    bankLabel.box = {20, 40, 130, 14};
    byPage.valueItem = pages.spec();
    byPage.absoluteData = &g_settingsPage;
    byPage.runs = std::span<const ItemRun>(cases);
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 2;
  }
};

}  // namespace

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
