#include "engine/recording_services.h"

#include "engine/windows/transport_fields.h"
#include "platform/window_hooks.h"
#include "forms/mouse_input.h"
#include "platform/preferences_windows.h"

namespace orvandel {

void OpenRecordPopup() {
  WindowHooksTable().popupMenuAt(RecordPopupTree(), Input().mouseX, Input().mouseY, nullptr);
}
// The recording fields are on the Song Settings sheet's first page (with
// the click switches).
void OpenRecordingOptions() { SongSettingsCommand(0); }

}  // namespace orvandel
