#include "song/default_objects.h"

namespace orvandel {

// Entry point: the default objects come with song activation.
void CreateDefaultObjects() {}

}  // namespace orvandel
