#include "platform/screensets.h"

namespace orvandel {
namespace {
int requests = 0;
}  // namespace

void PostRestoreScreenset() { ++requests; }
int RestoreScreensetRequestCount() { return requests; }

}  // namespace orvandel
