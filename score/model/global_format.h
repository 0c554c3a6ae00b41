// The song's global score format (score/model/global_format_record.h):
// its working copy, loading from the song and the upgrade from older format
// versions, with the defaults of tunings, drum group names and the extended
// layout.
//
// The working copy lives in the 32-bit space so the same view reads it and
// the song's item.  Item 12 comes from the song file: an item shorter than
// the record is grown with zeros before it is read, and nothing past it is
// read.  User-interface thread only.
#pragma once

#include <cstdint>

#include "score/model/global_format_record.h"

namespace orvandel {

// The working copy (made on first use, zeroed).
GlobalFormatRef WorkingFormat();

// Fetches (creating or growing to 1288 bytes) item 12 of the current song,
// copies it into the working copy, upgrades it and writes it back when the
// upgrade changed it.  0 when the song has no block or no room for the
// item (the working copy then stays as it was), else 1.
int LoadGlobalFormat();
// Upgrades a format by its version byte; 1 when it changed it.
int UpgradeGlobalFormat(GlobalFormatRef format);

void InitTunings(GlobalFormatRef format);
void InitTuning(TuningRef entry, const char* name, int strings, const uint8_t* pitches);
void InitDrumGroupNames(GlobalFormatRef format);
void InitExtendedLayout(GlobalFormatRef format);

// Tests: frees the working copy.
void FreeWorkingFormatForTesting();

}  // namespace orvandel
