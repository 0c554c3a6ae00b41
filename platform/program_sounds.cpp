/*
 * Hands the id over in the pointer argument, as Windows resource calls expect, which is why it
 * must fit in 16 bits.
 */
#include "platform/program_sounds.h"

#include <cstdint>

#include "host/user/shell_records.h"
#include "platform/program_identity.h"

namespace orvandel {

void PlayProgramSound(int resourceId) {
  if (resourceId <= 0 || resourceId > 0xFFFF) return;
  host::PlaySoundA(reinterpret_cast<const char*>(static_cast<uintptr_t>(resourceId)), ProgramInstance(),
                   host::SND_RESOURCE | host::SND_ASYNC | host::SND_NOWAIT);
}

}  // namespace orvandel
