// The first data byte of a row with names: in its value popup list the
// entries of a control change carry the controller's name and those of a
// note of a mapped drum instrument the drum key's name; such a field opens
// that list on a long press and steps on a short click, any other sets
// its value directly.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "song/song_block.h"

namespace orvandel {

// The popup's width in characters for named entries.
inline constexpr int kNamedDataPopupWidth = 21;
// The drum key name's width in an entry.
inline constexpr int kDrumEntryNameWidth = 12;

// What names the entries of an event's first data byte: none, the
// controller (a control change) or the drum key (a note or note-off while
// `mappedObject`, the mapped instrument the window's sequence plays, is
// given).
enum class DataByteNames : uint8_t { kNone, kController, kDrumKey };
DataByteNames DataByteNamesOf(Ptr32 event, uint32_t mappedObject);

// A popup entry: `entry` shifted one character right, then " = " and the
// drum key name (12 characters) or " =" and the controller name; an
// unnamed entry as it is.  Values outside 0 .. 127 get the dash text.
std::string NamedDataByteEntry(const std::string& entry, int value, DataByteNames names, uint32_t mappedObject);

// The draw routine of the popup's entries of the current field (the walk's
// field data is the event's first data byte): the value with its name.
void DrawEventData1Named(SpecItem* item, int x, int y, DataPtr data);
// The change routine of the first data byte field of a row: named fields
// step or pop up (StepOrPopupValue), others are set directly.
int EventData1Changed(int mode, int32_t amount);

}  // namespace orvandel
