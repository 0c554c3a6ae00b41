// The SoundFont sound card: its manager library, the output port that
// belongs to it, and the bank and preset names read from it with their
// caches.
//
// The manager is the library "AWEMAN32.dll" with its entry of ordinal 2
// (host/soundcard).  Without it there is no card: no port is the card's,
// every bank name is "---" and every preset name " - - - - - - ".  Names
// read from the card are copied bounded and terminated, whatever the card
// wrote.
//
// User-interface thread, except `IsSoundCardPort`, which the event player
// asks on the timer thread (an atomic load).
#pragma once

#include <cstdint>

#include "engine/patch_name_tables.h"

namespace orvandel {

// Engine start: loads the manager and opens it (message 101), takes the
// last device that answers its capabilities (104, 106) and finds the output
// port of the device's port name (`OutputPortName`, highest number first,
// down to 1; -1 when none).  Forgets the cached names.  Answers whether the
// manager is open.
bool OpenSoundCardManager();
// Engine shutdown: closes the manager (102) when it is open and frees it.
void CloseSoundCardManager();

// Whether output port `port` is the card's.  Before the manager was opened
// the card's port is 255.  Timer thread: no allocation, no waiting.
bool IsSoundCardPort(int port);
// The card's output port: -1 none, 255 before the manager was opened.
int SoundCardPort();

// The name of bank 1..63 (at most 12 characters, terminated), "---" for
// other banks and for banks the card does not name.  Cached: the card is
// asked once per bank (64 entries).
const char* SoundFontBankName(int bank);
// The 128 preset names of a bank (bank 1 or more), each a blank and at most
// 13 characters of the card's name, " - - - - - - " where the card names no
// preset; null for bank 0 or below.  Ten banks are cached; an eleventh
// bank replaces the one used least recently.  The table stays valid until
// a later call replaces its cache entry.
const PatchNameTable* SoundFontPresetNames(int bank);

// Tests: the state of a program that never opened the manager (card port
// 255, nothing cached, no manager loaded).
void ResetSoundCardNamesForTesting();

}  // namespace orvandel
