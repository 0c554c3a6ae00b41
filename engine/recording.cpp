#include "engine/recording.h"

namespace orvandel {
namespace {
int calls = 0;
}  // namespace

void SelectThruFromRecordTrack() { ++calls; }
int SelectThruCallCount() { return calls; }

}  // namespace orvandel
