/*
 * Forwards what the MIDI import and export need to the engine, editor and window hook tables and
 * to the program transfer. Tempo, song end and object names first check that there is a current
 * song, and without one the setters do nothing and the name is empty.
 */
#include "song/midi_file_services.h"

#include "song/engine_hooks.h"
#include "song/environment_object.h"
#include <cstring>

#include "host/mem/bytes.h"
#include "platform/window_hooks.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/note_operations.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"

namespace orvandel {

void SetImportedSongTempo(int32_t tempo) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  EngineHooksTable().setTransportTempo(tempo);
}

void SetImportedSongEnd(int32_t end) {
  if (IsSong(CurrentSong())) EngineHooksTable().setSongEnd(end);
}

void TransferImportedPrograms(int32_t folder, const SequenceFactsTable* known) {
  TransferProgramsToInstruments(folder, true, known);
}

void RemeasureImportedTexts() { EditorHooksTable().remeasureAllTexts(); }

std::string ExportObjectDisplayName(int32_t object) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return {};
  Ptr32 o = GetSongItem(song, kEnvObjectList, object);
  if (!o || o == NullObjectOf(song)) return {};
  // Without the window hook the object's stored name field is used. strnlen limits the read to
  // kObjectNameBytes, so a name without a closing zero within them ends there.
  const auto displayName = WindowHooksTable().objectDisplayName;
  const char* name = displayName ? displayName(o) : reinterpret_cast<const char*>(EnvObjectRef(o).NameField());
  return std::string(name, strnlen(name, kObjectNameBytes));
}

}  // namespace orvandel
