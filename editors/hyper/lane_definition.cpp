/*
 * Works out which lane a sequence shows. LaneEventDefinition finds the sequence's header, lets
 * LaneDefinition choose between the current editor window's bytes and the header's, and adds the
 * instrument's channel. The answer therefore depends on the current window as well as on the
 * sequence.
 */
#include "editors/hyper/lane_definition.h"

#include "editors/common/env_object_helpers.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/environment_object.h"
#include "song/hyper_lane_definition.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

bool WindowKeepsLaneDefinition(uint16_t windowType) {
  return windowType == WT_MATRIX || windowType == WT_HYPER || windowType == WT_SCORE;
}

host::Addr32 LaneDefinition(host::Addr32 sequenceHeader, uint32_t window) {
  if (!sequenceHeader) return 0;
  const EditorWindowRef w(window);
  // A window of another type, or one without a record, falls through to the definition in the
  // sequence header.
  if (window && w.IsRecord() && WindowKeepsLaneDefinition(w.Type())) return LaneDefinitionRef::InEditorWindow(window);
  return LaneDefinitionRef::InSequenceHeader(sequenceHeader);
}

uint8_t SequenceInstrumentChannel(int32_t sequence) {
  const Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return 0;
  const host::Addr32 object = GetEnvObject(SequenceRef(header).Instrument());
  if (!object) return 0;
  const uint8_t type = EnvObjectRef(object).Type();
  if (type != kObjectTypeInstrument && type != kObjectTypeMapped && type != kObjectTypePatchList) return 0;
  // The low four bits are kept, so 0x13 gives 3; a 0 may also mean no fitting instrument.
  return static_cast<uint8_t>(InstrumentPartRef(object).Channel() & 0x0F);
}

LaneEvent LaneEventDefinition(int32_t sequence) {
  const Ptr32 header = sequence >= 0 ? GetSeqPtr(sequence) : 0;
  const host::Addr32 bytes = LaneDefinition(header, CurrentEditorWindow());
  // Reached when the sequence has no header, even if the window keeps a definition, because
  // LaneDefinition tests the header first.
  if (!bytes) return MakeLaneEvent(0, 0, 0);
  const LaneDefinitionRef definition(bytes);
  return MakeLaneEvent(definition.ChannelByte(), definition.Kind(), SequenceInstrumentChannel(sequence));
}

}  // namespace orvandel
