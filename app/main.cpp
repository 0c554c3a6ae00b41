// The program's entry point.
#include "platform/handle_memory.h"

int main() {
  orvandel::InitMemory();
  return orvandel::MemError() == 0 ? 0 : 1;
}
