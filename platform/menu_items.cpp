#include "platform/menu_items.h"

namespace orvandel {
namespace {

const char* undoMenuText = nullptr;

}  // namespace

void SetUndoMenuText(const char* text) { undoMenuText = text; }
const char* UndoMenuText() { return undoMenuText; }

}  // namespace orvandel
