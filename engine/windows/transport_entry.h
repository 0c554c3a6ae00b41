// Typed entry into the transport's fields: the text a field opens its
// entry with, the parse of what the user typed back into the field's
// value, and the in-place edit field laid over the field while the user
// types.
//
// Each field reads its text the way it shows it: positions as bar, beat,
// division and tick (each counted from 1, by the signature of the typed
// bar), the time as hours, minutes, seconds, frames and sub-frames (two
// digits each, by the song's time-code format, drop frames counted out),
// the tempo with up to four decimals, the signature's denominator and the
// division as note values, the song end as a bar number.  A leading '+' or
// '-' makes the entry a change of the shown value; an empty entry or one
// beginning with '!' changes nothing.  Typed text is the user's: every
// number is bounded before it is used, and a value the field cannot hold
// is refused (a note value that is none) or held at the field's limits.
//
// The parsed value goes through `EditTransportField`, so it lands in the
// shown header and the field's handler applies it.  User-interface thread
// only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/windows/transport_fields.h"
#include "host/types.h"
#include "song/song_block.h"

namespace orvandel {

struct WindowRecord;

// The longest text an entry takes (the form engine's entry buffer).
inline constexpr int kTransportEntryChars = 20;
// The largest time the time field shows.
inline constexpr int32_t kLargestShownTime = 207360000;

// Whether the field takes typed entry.
bool TransportFieldTakesEntry(TransportField field);
// The text the entry opens with: what the field shows, without the
// blanks around it.  Empty for a field that takes no entry.
std::string TransportEntryText(SongPtr song, TransportField field);
// The value typed text gives the field, in the unit `EditTransportField`
// takes (positions and times as stored, the tempo in 1/10000 BPM, the
// denominator and division as their codes); none when the entry is
// cancelled or the text names no value the field can hold.
std::optional<int32_t> ParseTransportEntry(SongPtr song, TransportField field, const char* text);
// Parses and applies an entry to the current song: answers whether a value
// was applied.
bool ApplyTransportEntry(TransportField field, const char* text);

// The song position where a bar (counted from 1) of the current song
// begins, by the signatures in force; held at the positions a field takes.
int32_t TransportBarStart(int64_t bar);
// The song end field's step: the song end moved by `bars` bars (a click
// steps one bar, forward with the left button and back with the right).
void SongEndFieldStep(int bars);

// ---- The open entry ----
// A double click on a value field opens the form engine's typed entry over
// it (engine/windows/transport_value_items.h).  Return, a click elsewhere
// in the window, another box or a command ends it with its text; closing
// the window drops it.
// Ends the open entry: its text is applied to its field and the edit field
// goes.  Answers whether one was open.
bool EndTransportEntry();
// Drops the open entry without applying it (the window goes).
void CancelTransportEntry();
// The open entry's field (kCount when none) and edit field.
TransportField OpenTransportEntryField();
host::HWND TransportEntryEditField();

}  // namespace orvandel
