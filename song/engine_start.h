// Starting and stopping the sequencer engine with the program.
//
// ENTRY POINT.  The song-activation work replaces this with the engine
// start (patch names, score fonts, MIDI ports, the multimedia timer) and its
// shutdown (sample player, sound-card manager, transport stopped, command
// list drained, ports closed, pending engine alerts).  What is here keeps
// the start-up's and the quit hook's calls in their place.
#pragma once

namespace orvandel {

void InitSequencerEngine();
// Safe to call when the engine never started.
void ShutdownSequencerEngine();
bool SequencerEngineStarted();
// The activation hook: 1 the program went to the background, 0 it came to
// the front (MIDI ports released and reopened when the option is set).
void EngineActivationHook(int background);

}  // namespace orvandel
