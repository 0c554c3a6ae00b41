// The controller names the mixers' rows and value lists show: the standard
// names of the form engine's lists for the ordinary controllers, the
// extended controllers' own names (engine/mixer_tables.h) from 121 on.
// Constant data; any thread.
#pragma once

#include <string>

namespace orvandel {

// The name a row shows for a controller number: 0..127 from the standard
// names ("Ctrl" and the number for the unnamed ones), 121..162 the extended
// controllers' names (which take the places of the channel-mode names),
// "" outside 0..162.
std::string MixerControllerName(int number);

}  // namespace orvandel
