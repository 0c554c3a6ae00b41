// The offscreen double buffer of the drawing port: a bracket redirects the
// port's drawing into a memory bitmap of the window's client area (or the
// paint rectangle while painting) and the outermost end copies it to the
// window at once, so whole-window redraws do not flicker.  Brackets nest;
// only the outermost pair prepares and copies the buffer.  The bitmap is
// kept after the outermost end and reused by the next bracket of the same
// window and rectangle (another one frees it first); the idle poll frees a
// buffer 2 s after its last release.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

// Redirects the port's drawing into the buffer; false (and nothing changed)
// when the walk is not drawing, the port's DC is a printer's, offscreen
// drawing is switched off, no window is current or the bitmap cannot be
// made.
bool BeginOffscreen();
// Ends one level; the outermost end copies the buffer to the window.
void EndOffscreen();
// Frees a buffer still held more than 400 ticks (2 s) after the last
// release (also one whose bracket was left without its end).
void ReleaseIdleOffscreen();
int OffscreenNesting();
// Whether a buffer is held, and its rectangle in client pixels.
bool OffscreenHeld();
host::RECT OffscreenRect();
// Tests: frees a held buffer and forgets the nesting.
void ResetOffscreenForTesting();

}  // namespace orvandel
