// The engine alerts: the real-time side's failures, shown on the
// user-interface thread from the flags the engine, the take creator and
// the port layer raise.  Each flag is taken in one atomic step before its
// alert, so every occurrence is shown once and one raised while the alert
// is up waits for the next call.  User-interface thread only.
#pragma once

#include "platform/text.h"

namespace orvandel {

inline constexpr char kDeepNestingAlert[] = "[3][Deep Architecture!|Please Unpack some Folders!][EXIT]";
inline constexpr char kSendFailureAlert[] =
    "[3][MIDI Data couldn't be sent!|Check interface. Switch off|unused ports in preferences|to speed up the "
    "program!][Preferences...|OK]";
inline constexpr char kLostEventsAlert[] = "[3][Couldn't record Events!|Reorganize memory?|%,%,%][EXIT|Reorganize]";
inline constexpr char kMidiInErrorAlert[] = "[3][MIDI In error][EXIT]";
inline constexpr char kMidiOutErrorAlert[] = "[3][MIDI Out error][EXIT]";
// The JACK server went away (its ports come back by themselves).
inline constexpr TextID kJackServerGoneText = MakeTextID('H', "js");

// Deep folder nesting (stops the song), a send failure (stops playback
// and offers the preferences), lost events (the take status: a pending
// take is taken first; the record area is reset only when it was found
// inconsistent; "Reorganize" redistributes song memory) and the MIDI
// error code (the JACK server's going away has a text of its own), in that
// order.  Works on the current song.
void ShowEngineAlerts();

}  // namespace orvandel
