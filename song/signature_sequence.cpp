#include "song/signature_sequence.h"

#include "song/list_items.h"

namespace orvandel {

void InitSongSignatures() {
  seqdelete(kSignatureList, 0);
  GetOrCreateObject(kSignatureList, 0, 1);
  // Not yet: 4/4 at bar 1 and C major at position 0 (signature events).
}

}  // namespace orvandel
