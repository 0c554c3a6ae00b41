// The splash window shown while the program starts, and the about box.
//
// ENTRY POINT.  The splash work replaces this with the 400 x 408 window, its
// animation and its status line.  What is here keeps the calls of the
// start-up in their place: the splash opens, steps (the animation ends at
// once), shows status texts and closes.
#pragma once

#include <string>

namespace orvandel {

void OpenSplashWindow();
// Advances the animation; true when it is finished or the splash was
// dismissed.
bool SplashStep();
void CloseSplashWindow();
bool SplashOpen();
void SetSplashStatus(const char* text);
// Clears the status line.
void ClearSplashStatus();
const std::string& SplashStatus();
// The about box: the splash stepped to its end with the status text.
void ShowSplashUntilDone(const char* status);

}  // namespace orvandel
