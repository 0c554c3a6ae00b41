#include "platform/catch_marks.h"

namespace orvandel {
namespace {
int calls = 0;
}  // namespace

void MarkWindowsOnPlay() { ++calls; }
int MarkWindowsOnPlayCallCount() { return calls; }

}  // namespace orvandel
