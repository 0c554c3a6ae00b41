// Walking the Launches of a folder tree.
//
// `WalkLaunches` visits the Launches under a sequence and hands each to a
// callback with the number of the folder that holds it.  A callback may
// change memory (the walk holds offsets, not addresses), ask that the same
// cell be examined again (`RequestLaunchRescan`) or mark the folder changed
// (`MarkWalkFolderChanged`, reported to the folder-changed hook).  Walks may
// be nested; each sequence is visited once per walk and the walk stops
// below 40 levels.
#pragma once

#include <cstdint>
#include <functional>

#include "song/song_block.h"

namespace orvandel {

// Flags of WalkLaunches.
inline constexpr int kWalkAll = 0x01;           // every Launch, else the selected ones
inline constexpr int kWalkFolders = 0x02;       // also call back for the sequence itself and each folder Launch
inline constexpr int kWalkNoDescend = 0x04;     // do not descend into folders

using LaunchCallback = std::function<void(Ptr32 launch, int32_t folder)>;
using FolderHook = std::function<void(int32_t folder)>;

// Walks the Launches under `sequence` whose status equals `kind` (any
// status for a negative kind).  Answers 0.
int WalkLaunches(int32_t sequence, int kind, const LaunchCallback& callback, int flags);
// The number of callbacks of the innermost running (or last) walk.
int WalkCallCount();
// From a callback: examine the same cell again after the callback.
void RequestLaunchRescan();
// From a callback: the folder being walked changed.
void MarkWalkFolderChanged();
// Hooks run when a folder is entered / after a changed folder was walked
// (empty functions for none).
void SetWalkFolderHooks(FolderHook enter, FolderHook changed);

}  // namespace orvandel
