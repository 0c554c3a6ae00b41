#include "platform/arrange_menus.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/window_types.h"
#include "song/arrange_functions.h"
#include "song/change_notices.h"
#include "song/clipboard.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_flattening.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr uint16_t kArrangeItemFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kArrangeEntryFlags = 0x4400 | kKindButton;

constexpr TextID TitleText(const char (&key)[3]) { return MakeTextID('G', key); }

// The channel items' texts: their own numbers, as the menu shows them.
constexpr std::array<const char*, 16> kChannelTexts = {" 1", " 2",  " 3",  " 4",  " 5",  " 6",  " 7",  " 8",
                                                       " 9", " 10", " 11", " 12", " 13", " 14", " 15", " 16"};

// The Edit menu: the base menu's texts, so that its items take the base
// items' places and the Edit keys find them by name.
constexpr const char kEditTexts[6][3] = {"ml", "mm", "mn", "mo", "mp", "mq"};

// The menu item of a 12-byte entry: its handler, its text, the argument
// as the item's value and the entry's queries as the item's asking bits.
MenuCommandItem ItemOf(const ArrangeMenuEntry& entry, Text text) {
  uint16_t flags = kArrangeItemFlags;
  if (entry.word & kMenuAsksEnabled) flags |= kItemAskEnabled;
  if (entry.word & kMenuAsksChecked) flags |= kItemAskCheck;
  return MenuCommandItem{SpecItem{flags}, entry.handler, text, static_cast<uint16_t>(entry.word & kMenuValueMask)};
}

// The tree lives in one block: the item vectors are filled before any run
// points into them and never grow afterwards.
struct ArrangeMenuTree {
  std::vector<MenuCommandItem> edit, functions, track, view, hyper, channel;
  std::vector<SpecItem*> editRun, functionsRun, trackRun, viewRun, hyperRun, channelRun;
  ButtonItem channelEntry{};
  std::array<ButtonItem, 5> entries{};
  std::array<SpecItem*, 5> entryRun{};
  MenuContainerItem bar{};
};

std::vector<MenuCommandItem> ItemsOf(const std::vector<ArrangeMenuEntry>& entries) {
  std::vector<MenuCommandItem> items;
  items.reserve(entries.size());
  for (const ArrangeMenuEntry& entry : entries) items.push_back(ItemOf(entry, Text(entry.text)));
  return items;
}

std::vector<SpecItem*> RunOf(std::vector<MenuCommandItem>& items) {
  std::vector<SpecItem*> run;
  run.reserve(items.size());
  for (MenuCommandItem& item : items) run.push_back(item.spec());
  return run;
}

std::unique_ptr<ArrangeMenuTree> BuildTree() {
  auto t = std::make_unique<ArrangeMenuTree>();
  for (int code = 0; code < 6; ++code) {
    if (code == 1 || code == 5) t->edit.push_back(MenuCommandItem{SpecItem{kArrangeItemFlags}, nullptr, Text("-"), 0});
    t->edit.push_back(MenuCommandItem{SpecItem{kArrangeItemFlags | kItemAskEnabled}, ArrangeEditCommand,
                                      Text(MakeTextID('G', kEditTexts[code])), static_cast<uint16_t>(code)});
  }
  t->functions = ItemsOf(ArrangeFunctionsMenu());
  t->track = ItemsOf(ArrangeTrackMenu());
  t->view = ItemsOf(ArrangeViewMenu());
  // The Hyper Draw table lists its kinds, then the channel entries, which
  // go into the Channel submenu: "Any" (its own text), then the numbers.
  for (const ArrangeMenuEntry& entry : ArrangeHyperDrawMenu()) {
    if (entry.handler != SetHyperDrawChannel) {
      t->hyper.push_back(ItemOf(entry, Text(entry.text)));
    } else if (entry.text) {
      t->channel.push_back(ItemOf(entry, Text(entry.text)));
    } else {
      const size_t channel = entry.word & 0x0F;
      t->channel.push_back(ItemOf(entry, Text(kChannelTexts[channel])));
    }
  }
  t->editRun = RunOf(t->edit);
  t->functionsRun = RunOf(t->functions);
  t->trackRun = RunOf(t->track);
  t->viewRun = RunOf(t->view);
  t->channelRun = RunOf(t->channel);
  t->hyperRun = RunOf(t->hyper);
  t->channelEntry = ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->channelRun), Text(TitleText("Qw")), 0};
  t->hyperRun.push_back(t->channelEntry.spec());
  t->entries = {
      ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->editRun), Text(TitleText("m1")), 0},
      ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->functionsRun), Text(TitleText("Qs")), 0},
      ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->trackRun), Text(TitleText("Qt")), 0},
      ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->viewRun), Text(TitleText("Qu")), 0},
      ButtonItem{SpecItem{kArrangeEntryFlags}, ItemRun(t->hyperRun), Text(TitleText("Qv")), 0},
  };
  for (size_t i = 0; i < t->entries.size(); ++i) t->entryRun[i] = t->entries[i].spec();
  t->bar = MenuContainerItem{SpecItem{kKindMenuBar}, ItemRun(t->entryRun), Text(), 0};
  return t;
}

// Never destroyed: a window record may still name the tree while the
// program's statics go away at exit.
std::unique_ptr<ArrangeMenuTree>& Tree() {
  static auto* tree = new std::unique_ptr<ArrangeMenuTree>();
  return *tree;
}

void ResetItems(std::vector<MenuCommandItem>& items) {
  for (MenuCommandItem& item : items) {
    if (item.label.Id()) item.label = Text(item.label.Id());
    item.value = static_cast<uint16_t>(item.value & ~kMenuDisabled);
  }
}

}  // namespace

int ArrangeEditCommand(int value) {
  const int code = value & kMenuValueMask;
  const int32_t folder = ArrangeFolderOfWindow();
  if (value & (kQueryEnabled | kQueryChecked)) {
    if (code == 0) return UndoImageHandle() != 0 ? 1 : 0;
    if (code == 3) return folder >= 0 && ClipboardKind() != kClipNothing ? 1 : 0;
    return folder >= 0 ? 1 : 0;
  }
  if (code == 0) {
    DoUndo();
    return 0;
  }
  if (folder < 0) return 0;
  switch (code) {
    case 1:
      // The cut takes the parts out of the folder: undone in one step.
      SetUndoName("Cut");
      MakeUndoSeq(kUndoFolder, folder);
      CutSeqEvents(folder);
      break;
    case 2: CopySeqToClipboard(folder); break;
    case 3:
      if (ClipboardKind() == kClipNothing) break;
      SetUndoName("Paste");
      MakeUndoSeq(kUndoFolder, folder);
      PasteSeqEvents(folder);
      break;
    case 4:
      SetUndoName("Clear");
      MakeUndoSeq(kUndoFolder, folder);
      DeleteLaunchesKeep(folder, true);
      break;
    case 5:
      if (Ptr32 list = ItemEventList(kSequenceList, folder)) {
        SelectAll(list);
        PostSongNoticeValue(CN_SELECTION, folder);
      }
      break;
    default: break;
  }
  return 0;
}

SpecItem* ArrangeLocalMenuBar() {
  std::unique_ptr<ArrangeMenuTree>& tree = Tree();
  if (!tree) tree = BuildTree();
  return tree->bar.spec();
}

void ResetArrangeMenusForTesting() {
  ArrangeMenuTree* t = Tree().get();
  if (!t) return;
  for (auto* items : {&t->edit, &t->functions, &t->track, &t->view, &t->hyper, &t->channel}) ResetItems(*items);
  t->channelEntry.label = Text(t->channelEntry.label.Id());
  for (ButtonItem& entry : t->entries) entry.label = Text(entry.label.Id());
}

}  // namespace orvandel
