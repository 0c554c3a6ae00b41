// The program's entry point.
#include "host/mem.h"

int main() {
  // Touch the address space so it is reserved before anything else runs.
  host::MEMORYSTATUS status{};
  host::GlobalMemoryStatus(&status);
  return status.dwTotalPhys > 0 ? 0 : 1;
}
