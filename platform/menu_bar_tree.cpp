#include "platform/menu_bar_tree.h"

#include <array>

#include "engine/engine_commands.h"
#include "engine/transport_operations.h"
#include "forms/print_settings.h"
#include "forms/text_edit_box.h"
#include "host/user/input.h"
#include "media/windows/video_window.h"
#include "media/windows/wave_player_window.h"
#include "platform/colour_palette.h"
#include "platform/colour_table.h"
#include "platform/document_commands.h"
#include "platform/editor_window_hooks.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/help_and_about.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands.h"
#include "platform/key_commands_window.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/os_error_alerts.h"
#include "platform/preferences_file.h"
#include "platform/preferences_windows.h"
#include "platform/selection_windows.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "song/undo.h"

namespace orvandel {

namespace {

constexpr TextID BarText(const char (&key)[3]) { return MakeTextID('G', key); }

// Flags of the base items and submenu entries: the form flags 0x44 in the
// high byte; items ask their handler for the enabled state.
constexpr uint16_t kBaseItem = 0x4400 | kKindMenuEntry | kItemAskEnabled;
constexpr uint16_t kBaseEntry = 0x4400 | kKindButton;

MenuCommandItem Item(MenuHandler handler, TextID text, uint16_t value) {
  return MenuCommandItem{SpecItem{kBaseItem}, handler, Text(text), value};
}
MenuCommandItem Separator() { return MenuCommandItem{SpecItem{0x4400 | kKindMenuEntry}, nullptr, Text("-"), 0}; }

// The editors' items (Tempo Operations, the keyboard window, the tempo
// list) run their handlers through the hook table.
int TempoOperationsItem(int value) { return EditorWindowHooksTable().tempoOperationsMenu(value); }
int KeyboardWindowItem(int value) { return EditorWindowHooksTable().openKeyboard(value); }
int TempoListItem(int value) { return EditorWindowHooksTable().openEventFloat(value); }

// ---- the items ------------------------------------------------------------------

std::array<MenuCommandItem, 14> fileItems = {
    Item(DocumentMenuCmd, BarText("ma"), 0),  Item(DocumentMenuCmd, BarText("mb"), 1), Item(DocumentMenuCmd, BarText("mc"), 2),
    Item(DocumentMenuCmd, BarText("md"), 3),  Item(DocumentMenuCmd, BarText("me"), 4), Item(DocumentMenuCmd, BarText("mf"), 5),
    Separator(),                        Item(DocumentMenuCmd, BarText("mg"), 8), Item(DocumentMenuCmd, BarText("mh"), 9),
    Separator(),                        Item(DocumentMenuCmd, BarText("mi"), 6), Item(DocumentMenuCmd, BarText("mj"), 7),
    Separator(),                        Item(QuitCmd, BarText("mk"), 0),
};
std::array<MenuCommandItem, 8> editItems = {
    Item(EditMenuCmd, BarText("ml"), 0), Separator(), Item(EditMenuCmd, BarText("mm"), 1), Item(EditMenuCmd, BarText("mn"), 2),
    Item(EditMenuCmd, BarText("mo"), 3), Item(EditMenuCmd, BarText("mp"), 4), Separator(), Item(EditMenuCmd, BarText("mq"), 5),
};
// Options: Initialize is a submenu of its own (placed in the run below).
std::array<MenuCommandItem, 12> optionItems = {
    Item(OptionsMenuCmd, BarText("mr"), 0), Item(OptionsMenuCmd, BarText("ms"), 1), Item(OptionsMenuCmd, BarText("mt"), 2),
    Item(OptionsMenuCmd, BarText("mu"), 3), Separator(),
    Item(OptionsMenuCmd, BarText("mw"), 5), Item(OptionsMenuCmd, BarText("mx"), 6), Separator(),
    Item(WavePlayerCommand, BarText("mW"), 0), Item(VideoCommand, BarText("mX"), 0), Item(VideoCommand, BarText("mY"), 1),
    Item(VideoCommand, BarText("mZ"), 3),
};
std::array<MenuCommandItem, 2> initializeItems = {
    Item(InitializeMenuCmd, BarText("mU"), 0),
    Item(InitializeMenuCmd, BarText("mV"), 1),
};
// Open-window values: the window type's template index, plus 100 for a
// class with one window (the transport).
std::array<MenuCommandItem, 16> windowItems = {
    Item(OpenWindowMenuCmd, BarText("my"), 9),   Item(OpenWindowMenuCmd, BarText("mz"), 1),  Item(OpenWindowMenuCmd, BarText("mA"), 8),
    Item(OpenWindowMenuCmd, BarText("mB"), 2),   Item(OpenWindowMenuCmd, BarText("mC"), 110), Item(OpenWindowMenuCmd, BarText("mD"), 11),
    Item(TempoOperationsItem, BarText("mS"), 0),
    Item(OpenWindowMenuCmd, BarText("mE"), 33),  Item(KeyboardWindowItem, BarText("m8"), 1), Separator(),                          Item(ZoomWindowCmd, BarText("mF"), 0),
    Item(CloseWindowCmd, BarText("mG"), 0),      Item(NextWindowCmd, BarText("mH"), 0),      Item(TileWindowsCmd, BarText("mI"), 0),
    Item(TileWindowsCmd, BarText("mJ"), 1),      Item(StackWindowsCmd, BarText("mK"), 0),
};
std::array<MenuCommandItem, 6> helpItems = {
    Item(HelpMenuCmd, BarText("mL"), 0), Item(HelpMenuCmd, BarText("mM"), 1), Item(HelpMenuCmd, BarText("mN"), 2), Separator(),
    Item(HelpMenuCmd, BarText("mO"), 3), Item(HelpMenuCmd, BarText("mT"), 4),
};

template <size_t N>
std::array<SpecItem*, N> Pointers(std::array<MenuCommandItem, N>& items) {
  std::array<SpecItem*, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = items[i].spec();
  return out;
}

std::array<SpecItem*, 14> fileRun = Pointers(fileItems);
std::array<SpecItem*, 8> editRun = Pointers(editItems);
std::array<SpecItem*, 2> initializeRun = Pointers(initializeItems);
ButtonItem initializeEntry{SpecItem{kBaseEntry}, ItemRun(initializeRun), Text(BarText("mv")), 0};
// Options > Tempo: the song's tempo list.
std::array<MenuCommandItem, 1> tempoItems = {Item(TempoListItem, BarText("m6"), 0)};
std::array<SpecItem*, 1> tempoRun = Pointers(tempoItems);
ButtonItem tempoEntry{SpecItem{kBaseEntry}, ItemRun(tempoRun), Text(BarText("m5")), 0};
std::array<SpecItem*, 14> optionRun = {optionItems[0].spec(), optionItems[1].spec(), optionItems[2].spec(),
                                       optionItems[3].spec(), optionItems[4].spec(), initializeEntry.spec(),
                                       optionItems[5].spec(), optionItems[6].spec(), optionItems[7].spec(),
                                       tempoEntry.spec(),     optionItems[8].spec(), optionItems[9].spec(),
                                       optionItems[10].spec(), optionItems[11].spec()};
std::array<SpecItem*, 16> windowRun = Pointers(windowItems);
std::array<SpecItem*, 6> helpRun = Pointers(helpItems);

std::array<ButtonItem, 5> entries = {
    ButtonItem{SpecItem{kBaseEntry}, ItemRun(fileRun), Text(BaseMenuTitle(BaseMenu::kFile)), 0},
    ButtonItem{SpecItem{kBaseEntry}, ItemRun(editRun), Text(BaseMenuTitle(BaseMenu::kEdit)), 0},
    ButtonItem{SpecItem{kBaseEntry}, ItemRun(optionRun), Text(BaseMenuTitle(BaseMenu::kOptions)), 0},
    ButtonItem{SpecItem{kBaseEntry}, ItemRun(windowRun), Text(BaseMenuTitle(BaseMenu::kWindows)), 0},
    ButtonItem{SpecItem{kBaseEntry}, ItemRun(helpRun), Text(BaseMenuTitle(BaseMenu::kHelp)), 0},
};
std::array<SpecItem*, 5> entryRun = {entries[0].spec(), entries[1].spec(), entries[2].spec(), entries[3].spec(),
                                     entries[4].spec()};
MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(entryRun), Text(), 0};

// The key commands of the document and Edit items, by value.
constexpr int kDocumentKeys[] = {751, 752, 753, 754, 32, 755, 756, 757, 758, 759, 760};
constexpr int kEditKeys[] = {761, 762, 763, 764, 765, 766};
constexpr int kOpenWindowKeys[][2] = {{9, 686}, {1, 487}, {8, 488}, {2, 489}, {110, 499}, {11, 39}, {33, 690}};

}  // namespace

SpecItem* BaseMenuBarTree() { return bar.spec(); }

template <size_t N>
void ResetItems(std::array<MenuCommandItem, N>& items) {
  for (MenuCommandItem& item : items) {
    if (item.label.Id()) item.label = Text(item.label.Id());
    item.value = static_cast<uint16_t>(item.value & ~kMenuDisabled);
  }
}

void ResetMenuBarTreeForTesting() {
  ResetItems(fileItems);
  ResetItems(editItems);
  ResetItems(optionItems);
  ResetItems(initializeItems);
  initializeEntry.label = Text(initializeEntry.label.Id());
  ResetItems(tempoItems);
  tempoEntry.label = Text(tempoEntry.label.Id());
  ResetItems(windowItems);
  ResetItems(helpItems);
  for (ButtonItem& entry : entries) entry.label = Text(entry.label.Id());
}

SpecItem* BaseMenuEntry(BaseMenu which) { return entries[static_cast<size_t>(which)].spec(); }

int KeyCommandOfMenuItem(MenuHandler handler, int value) {
  value &= kMenuValueMask;
  if (handler == DocumentMenuCmd && value < static_cast<int>(std::size(kDocumentKeys))) return kDocumentKeys[value];
  if (handler == QuitCmd) return 760;
  if (handler == EditMenuCmd && value < static_cast<int>(std::size(kEditKeys))) return kEditKeys[value];
  if (handler == OpenWindowMenuCmd) {
    for (const auto& row : kOpenWindowKeys) {
      if (row[0] == value) return row[1];
    }
  }
  if (handler == TempoListItem || handler == EditorWindowHooksTable().openEventFloat) return 39;
  if (handler == ZoomWindowCmd) return 772;
  if (handler == CloseWindowCmd) return 491;
  if (handler == TileWindowsCmd) return value == 1 ? 776 : 773;
  if (handler == StackWindowsCmd) return 774;
  return 0;
}

int DocumentMenuCmd(int value) {
  const int command = value & kMenuValueMask;
  Document* active = ActiveDocument();
  if (value & 0x100) {
    // New, Open and Import need no song; Close, Save as and Export an
    // active one; Save a changed one; Revert a changed one saved before.
    // Page Setup with a document, Print with one and a score window in
    // front.
    switch (command) {
      case 0:
      case 1: return 1;
      case 2:
      case 4: return DocumentActive() ? 1 : 0;
      case 3: return active && IsDocumentChanged(active) ? 1 : 0;
      case 5: return active && IsDocumentChanged(active) && DocumentHasFile(active) ? 1 : 0;
      case 8: return 1;                          // Import
      case 9: return DocumentActive() ? 1 : 0;   // Export
      case 6: return PageSetupCommand(0x100);
      case 7: return PrintCommand(0x100);
      default: return 0;
    }
  }
  switch (command) {
    case 0:
      return NewCmd(CommandFromMenu(), (CurrentModifiers() & 0x08) != 0) >= 0 ? 1 : 0;
    case 1:
      return OpenSongCommand() >= 0 ? 1 : 0;
    case 2:
      return CloseActiveSong() >= 0 ? 1 : 0;
    case 3:
    case 4:
      if (!active) return 0;
      ReportFileError(SaveDocument(active, command == 3 ? kSavePlain : kSaveAs));
      return 1;
    case 5:
      if (!active) return 0;
      ReportFileError(RevertDocument(active));
      return 1;
    case 8:
      return ImportCmd() >= 0 ? 1 : 0;
    case 9:
      return ExportMidiFileCmd();
    case 6:
      PageSetupCommand(0);
      return 1;
    case 7:
      PrintCommand(0);
      return 1;
    default:
      return 0;
  }
}

// The Edit items run the key commands' Edit routing: the text field being
// edited takes them, else the front window's own item of that name.  While
// the text box is open it says which are enabled (Cut only with a
// selection, ...); another open entry enables them all; otherwise the front
// window's item that the Edit command would run says so.  Undo with a song
// window in front that has no Undo item of its own is the song's: enabled
// while the song has an undo step.
int EditMenuCmd(int value) {
  const int code = value & kMenuValueMask;
  if (value & 0x100) {
    if (TextEditOpen()) return TextEditBoxWindow() ? TextEditBoxCommand(code, kTextEditQuery) : 1;
    if (code == 0 && FrontWindowUndoesSong()) return UndoImageHandle() != 0 ? 1 : 0;
    return FrontWindowMenuItemEnabled(FrontWindowEditItemText(code)) ? 1 : 0;
  }
  return EditCommand(code);
}

// Global Preferences, Recording Options (with a song), Object Colors (the
// floating palette), Key Commands (its window), Reset Controllers and
// Maximum Volume (with a song).
int OptionsMenuCmd(int value) {
  const int command = value & kMenuValueMask;
  const bool query = (value & 0x100) != 0;
  switch (command) {
    case 0:
      if (!query) OpenPreferencesWindow();
      return 1;
    case 1:
      if (query) return SongSettingsCommand(0x100) ? 1 : 0;
      SongSettingsCommand(0);
      return 1;
    case 2:
      return query || OpenColourPalette() ? 1 : 0;
    case 3:
      return query || OpenKeyCommandsListWindow() ? 1 : 0;
    case 5:
      if (!query) MidiResetCommand(0);
      return 1;
    case 6:
      if (query) return MaximumVolumeCommand(0x100) ? 1 : 0;
      MaximumVolumeCommand(0);
      return 1;
    default:
      return 0;
  }
}

int InitializeMenuCmd(int value) {
  const int level = value & kMenuValueMask;
  if (value & 0x100) return level <= 1 ? 1 : 0;
  if (level > 1) return 0;
  ResetPreferences(level);
  // The general settings hold the look: every window is drawn again.
  if (level == 0) LookChangedRefresh();
  return 1;
}

// Opens the window of the item's template index (a one-window class adds
// 100) for the selection; enabled while a song is open.
int OpenWindowMenuCmd(int value) {
  if (value & 0x100) return DocumentActive() ? 1 : 0;
  const uint16_t type = WindowTypeOfIndex((value & kMenuValueMask) % 100);
  return type && OpenWindowForSelection(type) ? 1 : 0;
}

int HelpMenuCmd(int value) {
  const int command = value & kMenuValueMask;
  // About and Upgrade... are built; the help file commands answer disabled
  // (entry point until the help viewer exists).
  if (value & 0x100) return command == 3 || command == 4 ? 1 : 0;
  if (command == 3) AboutCommand(kAboutCommandAbout);
  if (command == 4) AboutCommand(kAboutCommandUpgrade);
  return 0;
}

}  // namespace orvandel
