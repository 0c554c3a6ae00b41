/*
 * Posts the sequence-parameter notice for the current sequence, ignoring its argument.
 */
#include "editors/common/parameter_change.h"

#include "song/change_notices.h"
#include "song/notice_codes.h"

namespace orvandel {

void PostParameterChange(int) { PostCurSeqNotice(CN_SEQUENCE_PARAMS); }

}  // namespace orvandel
