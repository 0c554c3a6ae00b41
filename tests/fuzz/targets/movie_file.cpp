// A movie as the video settings may name it: the input is the file's
// bytes.  The filter graph renders it or refuses it with one of its codes;
// what renders must describe a picture inside the limits and decode frames
// of the size asked anywhere in it, before, inside and after its end; its
// sound track, when one decodes, reads no more than asked.
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "host/dshow/filter_graph.h"
#include "host/dshow/movie_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  if (size > (1u << 20)) return 0;
  const std::string path = orvandel::fuzz::HomeFolder::ForInput() + "/input.avi";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  host::HRESULT created = host::E_FAIL;
  std::unique_ptr<host::FilterGraph> graph = host::CoCreateFilterGraph(&created);
  if (!graph) {
    FUZZ_CHECK(created == host::REGDB_E_CLASSNOTREG);
    return 0;
  }
  const host::HRESULT r = graph->RenderFile(path);
  if (r != host::S_OK && r != host::VFW_S_AUDIO_NOT_RENDERED) {
    FUZZ_CHECK(r == host::VFW_E_UNSUPPORTED_STREAM || r == host::VFW_E_NOT_FOUND);
    FUZZ_CHECK(graph->Source() == nullptr);
    return 0;
  }
  int32_t w = 0, h = 0;
  FUZZ_CHECK(graph->get_Width(&w) == host::S_OK && graph->get_Height(&h) == host::S_OK);
  FUZZ_CHECK(w > 0 && h > 0 && w <= host::kMovieMaxSide && h <= host::kMovieMaxSide);
  int64_t duration = -1;
  FUZZ_CHECK(graph->GetDuration(&duration) == host::S_OK && duration >= 0);
  host::MovieFrame frame;
  for (int64_t at : {int64_t{0}, duration / 2, duration, duration + 10'000'000, int64_t{-1}}) {
    int64_t position = at;
    graph->SetPositions(&position, host::AM_SEEKING_AbsolutePositioning, nullptr, host::AM_SEEKING_NoPositioning);
    if (graph->Source()->FrameAt(position / 10, 24, 16, &frame)) {
      FUZZ_CHECK(frame.width == 24 && frame.height == 16 && frame.pixels.size() == 24u * 16u);
    }
  }
  // The sound track, read from its start, its middle and before its start:
  // never more than asked for.
  if (std::unique_ptr<host::MovieAudio> audio = host::OpenMovieAudio(path, 48000)) {
    static int16_t samples[2 * 2048];
    for (int64_t at : {int64_t{0}, duration / 20, int64_t{-20'000}}) {
      audio->Seek(at);
      const int got = audio->Read(samples, 2048);
      FUZZ_CHECK(got >= 0 && got <= 2048);
    }
  }
  return 0;
}
