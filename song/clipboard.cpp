#include "song/clipboard.h"

namespace orvandel {

// Entry points: the clipboard image comes with the clipboard work.
Handle ClipboardImageHandle() { return 0; }
void ReattachClipboardImage() {}

}  // namespace orvandel
