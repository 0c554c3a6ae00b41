// A score window's instrument selection: 0 all instruments, -n only the
// instrument object n, a positive value an instrument set of the song's
// InstrumentSetList (listed by name, shown as all instruments); and the
// instrument lists of folders the staff list is built from.  Set records
// and object names come from song files: every read is bounded by the
// record.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "score/layout/instrument_set_record.h"

namespace orvandel {

inline constexpr uint32_t kInstrumentListBytes = 4096;
inline constexpr int kInstrumentListEntries = 2048;  // 16-bit entries, the last one -1 at most
// CollectInstruments flags.
inline constexpr int kCollectThroughNoInstrument = 0x01;  // launches on tracks of object 16 add theirs
inline constexpr int kCollectIgnoreSelection = 0x02;

// The set record of number n; the NullObject, a free slot, a number not a
// multiple of 4, beyond the list or a record shorter than its header give
// the built-in empty set.
InstrumentSetRef GetInstrumentSet(int32_t n);
bool IsInstrumentSet(int32_t n);

// The name of a selection value: below 0 the instrument's name as the
// score shows it beside a staff (StaffNameText; "(unknown)" when the
// object is not there); 0 "ALL INSTS."; outside the set list or not a
// multiple of 4 "(unknown)"; a freed set "(deleted)"; else the set's name.
std::string InstrumentSelectionName(int32_t value);

// A choice in a score window's selection field (the picker over the
// song's instruments): stored as the single-instrument selection (the
// object negated), the shown sequence set again (a full rebuild) and
// notice 1049 (CN_INSTRUMENT_SELECTION) posted with the selection.
void ChooseInstrumentSelection(EditorWindowPtr window, int16_t object);

// A staff's instrument picked in the score's instrument field with Ctrl
// held, when it changed: asks "[1][Set instrument globally|in whole
// song?][Cancel|OK]" (OK the default); with OK every track of the song on
// the old instrument gets the new one and each folder changed is announced
// (CN_TRACKS).  Answers the tracks changed (0 after Cancel).
int SetInstrumentGlobally(int16_t oldInstrument, int16_t newInstrument);

// A 4096-byte list of 16-bit object numbers ended by -1: the instruments of
// the folder's tracks in track order, each once, without objects of types
// 3 and 17 (and without object 16 itself); with kCollectThroughNoInstrument
// the launches on tracks of object 16 add the instruments of the folders
// they play, recursively (each folder once).  With a nonzero selection of
// the window (unless kCollectIgnoreSelection) the list is only the selected
// instrument, or empty.  0 without memory.
Handle CollectInstruments(int32_t folder, int flags, int16_t selection);
// The entries of such a list (up to its -1, within its size).
int InstrumentListCount(Handle list);
int16_t InstrumentListEntry(Handle list, int i);

}  // namespace orvandel
