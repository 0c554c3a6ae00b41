// Starting and stopping the sequencer engine with the program, and the
// release of the MIDI ports while the program is in the background.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Once: the shared empty event list, the sequence template's score
// setting, the record settings, the frame format, the input cable back to
// 1, the reset's mixer option from the Preferences engine byte (+342 bit
// 2), the engine options, the play nodes and output routing, then the MIDI
// ports (which start the timer chain) and the sound-card manager.  Answers 0.
int InitSequencerEngine();
// The tempo-rate limit, the double-rate flag from the Preferences engine
// byte (+342 bit 0) and the playing song's tempo again.
void ApplyEngineOptions();
int32_t TempoRateLimit();
// When started: the sample player and sound-card manager go, the engine is
// released; the started flag is cleared.  Safe when it never started.
void ShutdownSequencerEngine();
bool SequencerEngineStarted();
// Stops a playing song, waits for the engine's command list, closes the
// MIDI ports.
void ReleaseEngine();
// Releases the ports (true) or reopens them when closed (false).
void ReleaseOrReopenMidiPorts(bool release);
// The application-activation hook: nothing before the engine started;
// coming to the front reopens the ports; going to the background releases
// them when the Preferences option asks for it (+339 bit 0x04) and no song
// plays.
void AppActivationHook(bool deactivating);
// The start-up's hook slot: 1 the program went to the background, 0 it
// came to the front.
void EngineActivationHook(int background);

}  // namespace orvandel
