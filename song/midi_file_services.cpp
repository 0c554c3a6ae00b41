#include "song/midi_file_services.h"

#include "engine/environment_object.h"
#include "host/mem/bytes.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"

namespace orvandel {

void SetImportedSongTempo(int32_t tempo) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef(song).SetTempo(tempo);
  Ptr32 first = FirstEvent(kTempoList, 0);
  if (!first) return;
  CellSpan span = ListSpan(first);
  Ptr32 tempoCell = first + 2 * kEventCellSize;
  if (!span.Holds(tempoCell) || CellStatus(first) != kStatusTempo) return;
  if (Data1OfWord(CellData(first)) != kTempoData1) return;
  SetCellWord(tempoCell, 0x80000000u | static_cast<uint32_t>(tempo));
}

void TransferImportedPrograms(int32_t) {}

void RemeasureImportedTexts() {}

std::string ExportObjectDisplayName(int32_t object) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return {};
  Ptr32 o = GetSongItem(song, kEnvObjectList, object);
  if (!o || o == NullObjectOf(song)) return {};
  const uint8_t* field = EnvObjectRef(o).NameField();
  size_t n = 0;
  while (n < kObjectNameBytes && field[n]) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

}  // namespace orvandel
