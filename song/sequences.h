// Sequence records: the header, the sequence template, the integrity check
// and repair of a sequence, and the bounded lookups through which all code
// reaches sequences, list items and environment objects.
//
// Every lookup is bounded by the song's own layout: an item number outside
// its list, a slot past the masterpointer area or an item address outside
// the item area gives "none" (or the shared empty event list), never an
// address outside the block.
#pragma once

#include <cstdint>
#include <string>

#include "song/song_block.h"

namespace orvandel {

// ---- Template and names ----
// Copies the 148-byte template to `header`, names it " Sequence" and writes
// the end-marker cell at +148 (154 bytes in all).
void InitSequence(Ptr32 header);
// The template itself (148 bytes in the 32-bit space).
Ptr32 SequenceTemplate();
// Names are 32-byte fields: at most 31 characters and a terminator are
// written (the rest zero-filled); reading stops at a zero or after 32 bytes.
void SetSeqName(Ptr32 header, const char* name);
std::string SeqName(Ptr32 header);

// The program-wide empty event list: one cell whose first word is
// 0x7FFFFFFF.  Lookups answer it when a sequence does not exist.
Ptr32 SharedEmptyList();

// The length (+50), kept within 61440 .. 0x7D3E0000.
void SetSeqLength(Ptr32 header, int32_t length);

// ---- Integrity ----
// 1 when the header is sound, 0 when damaged (questions and repairs as it
// goes, within a program-wide budget of 5 questions).
int CheckSequence(Ptr32 header);
// The check with the song's bounds applied as well: the header must lie in
// the item area of the current song, sevstart even and inside the item, the
// track table a whole number of 14-byte entries inside the header, and the
// event list must end with its end marker before the next item.
bool SequenceFitsSong(SongPtr song, Ptr32 header);
// Asks to repair a damaged sequence and rebuilds it as an empty one.
void RepairSequenceDialog(int number);
// depth <= 40: 0; deeper: alert and 1.
int CheckNestingDepth(int depth);
// The remaining repair questions (tests).
int RepairQuestionsLeft();
void ResetRepairBudgetForTesting();

// ---- The lookup family ----
// Slot address of item n of a list, 0 when n is negative, not a multiple
// of 4 or the slot lies outside the list or past the masterpointer area.
Ptr32 SongListSlot(SongPtr song, SongListId list, int32_t n);
// The item at a slot; 0 when the slot is missing or holds an address
// outside the item area.
Ptr32 GetSongItem(SongPtr song, SongListId list, int32_t n);
Ptr32 GetItem(SongListId list, int32_t n);
Ptr32 GetPlaySongItemPtr(SongListId list, int32_t n);
Ptr32 GetListItem(SongListId list, int32_t n);
Ptr32 GetSongListItem(SongPtr song, SongListId list, int32_t n);
Ptr32 GetPlaySongItem(SongListId list, int32_t n);
Ptr32 GetSeq(int32_t n);
Ptr32 GetSeqPtr(int32_t n);
Ptr32 GetSeqHeader(SongListId list, int32_t n);
Ptr32 GetEnvObject(int32_t n);
Ptr32 GetSongEnvObject(SongPtr song, int32_t n);
Ptr32 GetPlaySongEnvObject(int16_t n);
int ObjectKind(Ptr32 object);
int IsFolderInList(SongListId list, int32_t n);
int IsFolder(int32_t n);
int IsFolderLaunch(Ptr32 event);
Ptr32 LaunchSeqHeader(SongListId list, Ptr32 event);
Ptr32 FirstEvent(SongListId list, int32_t n);
Ptr32 ListItemEvents(SongPtr song, SongListId list, int32_t n);
Ptr32 SeqEventsRaw(int32_t n);
Ptr32 SeqEvents(int32_t n);
// The list a window shows: the cycle list (view byte 2 bit 0x20), the tempo
// list (tempo-list mode, view byte 3 bit 0x01), the environment-object list
// (view byte 2 bit 0x10), else the sequence list.  Window 0 shows the
// sequence list.
SongListId WindowSongList(uint32_t window);
// `FirstEvent` of that list and the window's shown sequence number.
Ptr32 WindowEvents(uint32_t window);
// `WindowEvents` of the current window; without one the current-sequence
// state is cleared and the shared empty list answered.
Ptr32 CurWindowEvents();
// `IsFolder` of the sequence the current window shows (0 without one).
int CurWindowSeqIsFolder();
void MarkEventDeleted(Ptr32 event);
// Removes an event and its continuation cells.  When the event is a Launch
// and a folder (a sequence number, negative for none) is given, the
// sequence it plays is deleted first.  Null and end markers are ignored.
void DeleteEventWithSequence(Ptr32 event, int32_t folder);

// The current-sequence state set by the lookups (number -1 and addresses 0
// when none).  `ins` does not move these addresses.
int32_t CurrentSeqNumber();
Ptr32 CurrentSeqHeader();
Ptr32 CurrentSeqTracks();
void ClearCurrentSeq();

}  // namespace orvandel
