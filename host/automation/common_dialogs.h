// Driving the common dialogs and property sheets from tests and scripts.
//
// Each call acts on the dialog open now (the innermost common dialog of the
// kind asked for, or the given sheet) and queues what a user would do:
// the effect happens when the queue runs (RunUntilIdle, or the dialog's own
// modal loop when the call is made from a script step).  Each answers ""
// when the action was queued, otherwise why it could not be.
#pragma once

#include <optional>
#include <string>

#include "host/types.h"
#include "host/user/common_dialogs.h"

namespace host::automation {

// The innermost open common dialog, if any.
std::optional<CommonDialogInfo> TopCommonDialog();

// The Open or Save dialog: the path goes into the name field and OK is pressed.
std::string ChooseFile(const std::string& path);
// The innermost common dialog, else the active property sheet, else the
// active dialog: Cancel is pressed.
std::string CancelDialog();
// The colour dialog: the colour goes into its fields and OK is pressed.
std::string ChooseColorRgb(int red, int green, int blue);
// The font dialog: the face and the size in points go into their fields,
// the bold and italic boxes are set or cleared, and OK is pressed (the
// dialog itself checks the face and the size against its limits).
std::string ChooseFontFace(const std::string& face, int points, bool bold, bool italic);
// A property sheet (0: the active one, else the most recent open one)
// switches to the page with that tab text, or with that index (0-based)
// when `page` is a number.
std::string SwitchSheetPage(HWND sheet, const std::string& page);

}  // namespace host::automation
