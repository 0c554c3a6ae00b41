// ENTRY POINT: see midi_mixer.h.
#include "engine/midi_mixer.h"

namespace orvandel {
namespace {
int changes = 0;
}  // namespace

void MixerObjectChanged(host::Addr32) { ++changes; }
int MixerObjectChangeCount() { return changes; }

}  // namespace orvandel
