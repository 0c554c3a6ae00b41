// ENTRY POINT: see midi_mixer.h.
#include "engine/midi_mixer.h"

namespace orvandel {
namespace {
int mixerChanges = 0;
}  // namespace

void MixerObjectChanged(host::Addr32) { ++mixerChanges; }
int MixerObjectChangeCount() { return mixerChanges; }

}  // namespace orvandel
