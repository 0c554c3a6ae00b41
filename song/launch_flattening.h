// Writing Launch parameters into the events they play: the flattening
// walk behind "Normalize Sequence Parameters", "Fix Quantize" and "Turn
// Loops to Real Copies", the loops turned into copies, and the merging of
// objects (which first flattens the parameters in which they differ).
//
// The parameters of a Launch (song/launch_parameters.h) combine down the
// folder chain; the walk carries them to the events below: velocity
// offsets and transpositions are applied to the notes, delays move the
// events, gate and dynamics are carried but written into no event.
//
// User-interface thread; the walk changes song memory under the edit lock
// (loop copies insert Launches and sequences).
#pragma once

#include <cstdint>

#include "song/launch_parameters.h"
#include "song/song_block.h"

namespace orvandel {

// Flags of the walk.
inline constexpr uint32_t kFlattenFixQuantize = 0x001;
inline constexpr uint32_t kFlattenParameters = 0x002;
inline constexpr uint32_t kFlattenDelay = 0x004;
inline constexpr uint32_t kFlattenChannel = 0x008;
inline constexpr uint32_t kFlattenLoops = 0x010;
inline constexpr uint32_t kFlattenChannelAsk = 0x020;
inline constexpr uint32_t kFlattenLoopOtherCopy = 0x040;
inline constexpr uint32_t kFlattenPassOn = 0x080;
inline constexpr uint32_t kFlattenFollowedLoops = 0x100;
inline constexpr uint32_t kFlattenKeepTranspose = 0x200;
inline constexpr uint32_t kFlattenKeepVelocity = 0x400;

// The channel question's answer for the running command: 255 not asked,
// 0 No, 1 Convert.
inline constexpr uint8_t kChannelNotAsked = 255;
uint8_t ChannelAnswer();
void SetChannelAnswer(uint8_t answer);

// Transposes a key by semitones: above 127 it folds into the top octave
// (116..127), below 0 into the lowest (0..11).
int TransposeKey(int key, int semitones);

// Runs the walk from a folder with neutral parameters (only its selected
// events at the top), refreshes the engine's list copies and compiles.
void ApplyLaunchParameters(int32_t folder, uint32_t flags);
// The recursive walk (channel < 0: none).
void FlattenWalk(int32_t sequence, uint32_t flags, bool allEvents, const LaunchParameters& parameters,
                 int32_t timeOffset, int channel);
// Turns a looped Launch (at `eventOffset` bytes from the folder's first
// event) into copies up to the loop's end.
void LoopToCopies(int32_t folder, uint32_t eventOffset, bool otherCopyMode);
// The flags for normalising the selected objects, then the walk; answers
// the flags used.
uint32_t NormalizeSequence(int32_t folder);

// The folder the arrange commands work on: the current window's shown
// sequence when it is a folder, the root folder otherwise.
int32_t ArrangeFolderOfWindow();

// The menu handlers (on the current window's folder).
void NormalizeCommand(int argument);
void FixQuantizeCommand();
void LoopsToCopiesCommand(int argument);

// Merging the selected objects of the current window's folder.
void MergeObjects();
void MergeObjectsPerTrack();
void MergeSelectedObjects(int32_t folder, bool quiet, bool perTrack);
// Deselects what cannot be merged with the first selected object (aliases,
// other kinds, muted objects when so answered); false when the merge ends.
bool CheckMergeSelection(int32_t folder, bool quiet);

}  // namespace orvandel
