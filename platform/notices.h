// Notices: alerts that do not wait.  A notice is an alert text (the syntax
// of platform/alerts.h) shown as a modeless dialog that stays on screen,
// while the program goes on, until one of its buttons is pressed; showing
// it returns at once.  A newer notice takes the place of one still shown.
// The alert observer (platform/alerts.h) receives notices too; its answer
// is not used.  User-interface thread only.
#pragma once

#include "host/types.h"
#include "platform/text.h"

namespace orvandel {

void Notice(const char* alertText);
void Notice(const Text& alertText);
// The notice on screen (0 when none).
host::HWND NoticeWindow();

}  // namespace orvandel
