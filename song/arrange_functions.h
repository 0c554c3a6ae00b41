// The commands of the arrange window's Functions, Track, View and Hyper
// Draw menus and their key commands.  They work on the folder the current
// arrange window shows (the root folder when it shows none) and on the
// objects (Launches) selected in it; each names its undo step, saves the
// undo image first and posts the change notices.
//
// The menu entries are data: 12-byte records of kind 0x440A, a handler, a
// text and a word whose low byte is the handler's argument and whose high
// byte tells how the menu asks for the entry's state (0x01: the handler is
// called with argument | 0x100 and answers whether the entry is enabled;
// 0x02: with argument | 0x200 and answers whether it shows a check mark).
// The menu builder reads them.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text.h"
#include "song/song_block.h"

namespace orvandel {

// ---- Menu entries ----
inline constexpr uint16_t kMenuCommandKind = 0x440A;
inline constexpr uint16_t kMenuAsksEnabled = 0x0100;
inline constexpr uint16_t kMenuAsksChecked = 0x0200;
inline constexpr int kQueryEnabled = 0x100;
inline constexpr int kQueryChecked = 0x200;
using ArrangeHandler = int (*)(int argument);
struct ArrangeMenuEntry {
  uint16_t kind = kMenuCommandKind;
  ArrangeHandler handler = nullptr;
  TextID text = 0;
  uint16_t word = 0;  // low byte the argument, high byte the state queries
};
// The entries of the Functions, Track, View and Hyper Draw menus (the
// Hyper Draw channel submenu follows its kinds).
const std::vector<ArrangeMenuEntry>& ArrangeFunctionsMenu();
const std::vector<ArrangeMenuEntry>& ArrangeTrackMenu();
const std::vector<ArrangeMenuEntry>& ArrangeViewMenu();
const std::vector<ArrangeMenuEntry>& ArrangeHyperDrawMenu();
// Runs an entry's handler with its argument.
int RunArrangeEntry(const ArrangeMenuEntry& entry);

// ---- Handlers (argument as in the menu word) ----
inline constexpr int kLocatorsSnapToBars = 0x01;
inline constexpr int kLocatorsLocate = 0x02;
inline constexpr int kLocatorsKeep = 0x04;
inline constexpr int kLocatorsNoPreRoll = 0x08;
inline constexpr int kLocatorsCycleOn = 0x10;
inline constexpr int kLocatorsRecord = 0x20;
int SetLocatorsByObjects(int flags);
// The same for a range of song positions chosen by the caller (the score
// window's selection): from `start` to `stop` (at least a sixteenth, a bar
// when snapped to bars).
int SetLocatorsToRange(int64_t start, int64_t stop, int flags);
int SetOptimalObjectSizes(int argument);
int SnapObjects(int argument);
int RemoveOverlapsCommand(int argument);  // 0 remove overlaps, 2 tie objects
int TieWithinLocators(int argument);
int EraseDuplicatesCommand(int argument);
int ToggleGrid(int argument);
int ToggleWhiteBackground(int argument);
// Shown kinds of the hyper draw besides controller numbers 0-127.
inline constexpr int kHyperChannelPressure = 129;
inline constexpr int kHyperPitchBend = 130;
inline constexpr int kHyperProgramChange = 131;
inline constexpr int kHyperAutomatic = 132;  // chosen from the sequence's events
inline constexpr int kHyperNoteVelocity = 133;
int SetHyperDrawKind(int kind);
// The kind 132 chooses for a sequence: the first kind after `current` that
// its events hold, in the order controllers (by number), channel pressure,
// pitch bend, program change, notes; when none follows, the first of any
// kind.  `channel` receives the channel of that kind's first event.  -1
// when the sequence holds no such event.
int HyperDrawAutoKind(int32_t sequence, int current, uint8_t* channel);
int SetHyperDrawChannel(int channel);
int SelectNeighbourTrack(int direction);
int SelectNeighbourObject(int direction);
int CreateTrackHandler(int argument);
int DeleteTrackHandler(int argument);
int NormalizeHandler(int argument);
int FixQuantizeHandler(int argument);
int LoopsToCopiesHandler(int argument);

// View byte bits of the arrange window.
inline constexpr uint8_t kViewWhiteBackground = 0x10;
inline constexpr uint8_t kViewGrid = 0x80;

// ---- Other entries ----
// Typed characters in the arrange window: Tab (Shift+Tab) selects the next
// (previous) object in name order, other characters the first object whose
// name begins with them.  Answers whether an object was selected.
bool SelectObjectByName(const std::string& typed, bool tab, bool shift);
// The name of the sequence a Launch plays (after its mark character); an
// empty text for other events.
std::string ObjectName(Ptr32 event);
// Makes the current window show a sequence (nothing when it shows it
// already) and redraws it.
void ShowSequenceInWindow(int32_t sequence);
void EmptyTrashCommand();
void ShowAboutAlert();
// Copies `count` bytes from `offset` of a window type's settings record
// (its template) into `buffer`, or clears those bytes of the record when
// `buffer` is null.  Answers 0, and touches nothing, when the type has no
// record or the bytes do not lie inside it; else 1.
int CopyWindowTypeSettings(uint16_t type, uint32_t offset, uint8_t* buffer, uint32_t count);

}  // namespace orvandel
