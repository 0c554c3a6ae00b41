// ENTRY POINT: see transport_window.h.
#include "engine/transport_window.h"

namespace orvandel {
namespace {

int memoryFieldRedraws = 0;

}  // namespace

void LayoutTransportWindow() {}
void RedrawTransportMemoryField() { ++memoryFieldRedraws; }
int TransportMemoryFieldRedraws() { return memoryFieldRedraws; }

}  // namespace orvandel
