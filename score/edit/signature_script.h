// The script's `signature` command: the time and key signature dialogs of
// the song's signature list opened at a bar, a bar's signature deleted as
// the eraser does, and checks of what a bar holds.
#pragma once

namespace orvandel {

void RegisterSignatureScriptCommands();

}  // namespace orvandel
