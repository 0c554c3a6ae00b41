// One movie file opened for the player: its streams probed, its frames
// decoded and scaled on request.  Built over FFmpeg's libavformat,
// libavcodec and libswscale when the build has them (ORVANDEL_HAVE_FFMPEG);
// without them every open answers kMovieNoDecoder.
//
// A movie is outside input and one local file: it is read through our own
// file reader, every further file or address a container asks for (a
// playlist's entries, a concatenation's parts, an image sequence's images,
// external references) is refused, and only containers that hold their
// streams themselves are accepted.  Frames over 8192 pixels on a side are
// refused.  One source is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

enum class MovieOpenResult {
  kOk,
  kNotFound,          // no such file
  kUnsupported,       // not a movie we play: garbage, a cut header, no video, a refused container, too big
  kAudioNotRendered,  // the video plays, its sound track cannot be decoded
  kNoDecoder,         // the build has no movie decoding
};

inline constexpr int kMovieMaxSide = 8192;
// The longest duration a movie is taken to have (a thousand hours): a file
// whose header says more is cut to it, so that every time derived from it
// (the graph's 100-nanosecond units, seeks past the end) stays countable.
inline constexpr int64_t kMovieMaxDurationMicros = int64_t{1000} * 3600 * 1'000'000;

// One decoded frame scaled to the size asked: rows top to bottom,
// 0x00RRGGBB per pixel.
struct MovieFrame {
  int width = 0, height = 0;
  int64_t timeMicros = -1;  // the frame's time from the movie's start
  std::vector<uint32_t> pixels;
};

class MovieSource {
 public:
  virtual ~MovieSource() = default;
  // What the file holds.
  virtual int64_t DurationMicros() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Frames per second (0 when the file does not say).
  virtual double FrameRate() const = 0;
  virtual bool HasAudio() const = 0;
  // Drops the sound track: later decoding reads no audio.
  virtual void RemoveAudio() = 0;
  // The frame shown at `timeMicros` (the last one starting at or before
  // it; the first before the first, the last after the end or a cut),
  // scaled to width x height.  Going forward a little decodes on from the
  // last frame; anything else seeks to the key frame before the time and
  // decodes from there, so the frame is exact.  False when nothing could be
  // decoded.
  virtual bool FrameAt(int64_t timeMicros, int width, int height, MovieFrame* out) = 0;
  // The frame after the one answered last, in order, scaled; false at the
  // end of what can be decoded (or before any FrameAt).
  virtual bool NextFrame(int width, int height, MovieFrame* out) = 0;
  // How many frames were decoded since the open (tests, benchmarks; any
  // thread).
  virtual uint64_t DecodedFrames() const = 0;
};

// The sound track of a movie decoded and converted to 16-bit stereo at a
// rate asked for, read on from a time.  It opens the file once more, with
// the same checks as the picture's, so that the sound is read on a thread
// of its own while the pictures are decoded on another.  One thread at a
// time; it allocates (FFmpeg's decoders do), so never the mixer's thread.
class MovieAudio {
 public:
  virtual ~MovieAudio() = default;
  // Later reads go on from `timeMicros` (before 0: silence up to the
  // movie's start first); false when the track could not be sought.
  virtual bool Seek(int64_t timeMicros) = 0;
  // Up to `frames` stereo frames (left, right) into `out`; fewer only at
  // the end of the track (or of what could be decoded).
  virtual int Read(int16_t* out, int frames) = 0;
  virtual int Rate() const = 0;
};

// The movie's sound at `rate` frames per second; null without a track
// that decodes (or without movie decoding).
std::unique_ptr<MovieAudio> OpenMovieAudio(const std::string& path, int rate);

// Opens the file; `out` holds the source unless the result is kNotFound,
// kUnsupported or kNoDecoder.
MovieOpenResult OpenMovieSource(const std::string& path, std::unique_ptr<MovieSource>* out);
// Whether this build decodes movies.
bool MovieDecodingBuiltIn();

}  // namespace host
