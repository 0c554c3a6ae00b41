// The small views that show and edit environment objects: an object's icon
// or colour patch, the parameter box of the current instrument, the port
// field of its rows, and the MIDI Click window with the click's box.
//
// The boxes remember the number of the object they show, never its
// address: song memory may move between drawing a box and editing it, so
// every change finds the object again and checks it is still of its kind.
// User-interface thread.
#pragma once

#include <cstdint>
#include <span>

#include "forms/form_tree.h"
#include "forms/parameter_box_row.h"
#include "host/mem/address_space.h"
#include "host/types.h"

namespace orvandel {

// Draws the object's colour patch when its colour index is set, else its
// small icon, in a 25 x 16 cell at x, y.
void DrawObjectIcon(int x, int y, host::Addr32 object);

// The field routine of the port row: draws the port's name ("No driver"
// for 0) at value 1, value 2; the value is the port byte, the maximum the
// number of output ports; other messages go to the byte-value field
// routine.
int32_t PortFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);

// The rows of the boxes: an instrument's 6, the sample player's 3, the icon
// row of other objects, and the MIDI click's.
std::span<const ParameterBoxRow> InstrumentBoxRows();
std::span<const ParameterBoxRow> SamplePlayerBoxRows();
std::span<const ParameterBoxRow> IconBoxRows();
std::span<const ParameterBoxRow> ClickBoxRows();

// The parameter box of the current instrument (the object the song's
// record input object field points to) at x, y.  Nothing without a song or
// when that field names no object of the song.
void DrawInstrumentBox(int x, int y);
// The change routine of the instrument and click boxes: previews what
// changed through the object (with the box's sending flag set, so the
// previews go through engine command 12), posts CN_OBJECT_PARAMS (and once
// more after the mixer was told of a changed program, volume or pan), and
// in the environment window offers to move every instrument of the old
// port to the new one.
int InstrumentBoxChanged(const ParameterBoxRow& row, int32_t newValue, int32_t oldValue);
// Sends the object's program (with its bank), volume and pan, each unless
// marked not sent, as the box does when they change.
void SendObjectParameters(int32_t number);

// The object number the box shows (-1 none).
int32_t InstrumentBoxObject();
// Set by the environment window while its box is the one being edited: a
// changed port then asks whether every track's instrument moves along.
void SetInstrumentBoxInEnvironment(bool inEnvironment);

// The "MIDI Click" floating window at 90, 90, 130 x 220.  Its content is
// drawn at once; without a click object it alerts and closes again.
void OpenClickWindow();
// The window's content routine: the click's box when a song is open and
// object 12 is a MIDI click; otherwise "No Click Object found!" and the
// window closes.
void ClickWindowContent(int x, int y);
// The open click window (0 none).
host::HWND ClickWindow();

}  // namespace orvandel
