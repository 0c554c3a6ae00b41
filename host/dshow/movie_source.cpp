/*
 * Opens a movie file through FFmpeg and gives its pictures at asked times and its sound as 16-bit
 * stereo. MovieFile checks and opens the container over a stdio file; the picture and the sound
 * class each own one, so they read the same path at separate positions. Both decode by the same
 * loop, which takes frames from the decoder and feeds it packets when it asks for them. Neither
 * class locks anything, so calls on one object must not overlap; only the count of decoded frames
 * is atomic. Without FFmpeg the entry points refuse.
 */
#include "host/dshow/movie_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/dshow/movie_libraries.h"

#if ORVANDEL_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#endif

namespace host {

#if !ORVANDEL_HAVE_FFMPEG

bool MovieDecodingBuiltIn() { return false; }

// Clears the caller's pointer first, so no earlier movie is left in it after the refusal.
MovieOpenResult OpenMovieSource(const std::string&, std::unique_ptr<MovieSource>* out) {
  if (out) out->reset();
  return MovieOpenResult::kNoDecoder;
}

std::unique_ptr<MovieAudio> OpenMovieAudio(const std::string&, int) { return nullptr; }

#else

// The libraries are loaded on the first movie opened (or this question).
bool MovieDecodingBuiltIn() { return LoadMovieLibraries(); }

namespace {

// The containers a movie may be: each holds its streams itself.
bool AcceptedContainer(const char* name) {
  // Whole demuxer names as FFmpeg spells them: a single demuxer serves mov, mp4 and their
  // relatives under one name with commas in it, so "mp4" alone would not match.
  static const char* const kAccepted[] = {"avi", "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "mpeg", "mpegts",
                                          "flv", "asf", "ogg"};
  if (!name) return false;
  for (const char* a : kAccepted)
    if (std::strcmp(name, a) == 0) return true;
  return false;
}

constexpr int kReadBufferBytes = 64 * 1024;

// Our reader of the one file.
int ReadMovieFile(void* opaque, uint8_t* buffer, int size) {
  FILE* f = static_cast<FILE*>(opaque);
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(std::max(0, size)), f);
  // fread gives 0 at the end of the file and on a read error alike, so both end the movie. FFmpeg
  // expects the end as AVERROR_EOF and not as 0.
  if (n == 0) return AVERROR_EOF;
  return static_cast<int>(n);
}

int64_t SeekMovieFile(void* opaque, int64_t offset, int whence) {
  FILE* f = static_cast<FILE*>(opaque);
  // AVSEEK_SIZE asks for the file's length and must not move the position.
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
  }
  // AVSEEK_FORCE is an extra bit that fseeko does not know; without it, whence is one of the plain
  // SEEK_ values.
  whence &= ~AVSEEK_FORCE;
  if (fseeko(f, static_cast<off_t>(offset), whence) != 0) return -1;
  return static_cast<int64_t>(ftello(f));
}

// Every further open a container asks for is refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// The one file of a movie opened as a container: our reader of it, the
// container known from its own bytes and accepted, its streams probed.
class MovieFile {
 public:
  MovieFile() = default;
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;
  // Works inward, since the container reads through io_ and io_ reads file_. AVFMT_FLAG_CUSTOM_IO
  // makes avformat_close_input leave io_ alone, so it is freed here. The buffer is freed through
  // io_->buffer because FFmpeg may have replaced the one it was given.
  ~MovieFile() {
    if (format_) avformat_close_input(&format_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
    if (file_) std::fclose(file_);
  }

  // Each resource goes into its member as soon as it exists, so a return from the middle leaves
  // the cleanup to the destructor. Meant for one call per object, as a second would overwrite the
  // pointers.
  MovieOpenResult Open(const std::string& path) {
    struct stat st {};
    // The type is checked before fopen, which would block on a named pipe without a writer.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return MovieOpenResult::kNotFound;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return MovieOpenResult::kNotFound;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferBytes));
    if (!buffer) return MovieOpenResult::kUnsupported;
    // Once this succeeds the buffer belongs to io_; only when it fails is the buffer still ours to
    // free.
    io_ = avio_alloc_context(buffer, kReadBufferBytes, 0, file_, ReadMovieFile, nullptr, SeekMovieFile);
    if (!io_) {
      av_free(buffer);
      return MovieOpenResult::kUnsupported;
    }
    // The container is known from the file's own bytes before anything of
    // it is opened; only accepted ones go on.
    const AVInputFormat* input = nullptr;
    // The empty name gives the guess no file extension to go by, only the content.
    if (av_probe_input_buffer2(io_, &input, "", nullptr, 0, 0) < 0 || !input || !AcceptedContainer(input->name))
      return MovieOpenResult::kUnsupported;
    format_ = avformat_alloc_context();
    if (!format_) return MovieOpenResult::kUnsupported;
    // Has to be set before avformat_open_input, which would otherwise try to open the given name,
    // here empty, by itself.
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = RefuseNestedOpen;
    AVDictionary* options = nullptr;
    // Keeps the mov demuxer from following references to tracks in other files. A demuxer without
    // this option leaves it in the dictionary and still opens, so one set of options serves each
    // container.
    av_dict_set(&options, "enable_drefs", "0", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format_, "", input, &options);
    av_dict_free(&options);
    if (opened < 0) {
      format_ = nullptr;  // freed by the failed open
      return MovieOpenResult::kUnsupported;
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) return MovieOpenResult::kUnsupported;
    return MovieOpenResult::kOk;
  }

  AVFormatContext* Format() const { return format_; }

 private:
  FILE* file_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

// Sets *context only on success; the caller then owns it and frees it with avcodec_free_context.
bool OpenDecoder(AVStream* stream, AVCodecContext** context) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return false;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return false;
  // One thread: decoding runs on the caller's thread, without workers of the codec.
  c->thread_count = 1;
  if (avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return false;
  }
  *context = c;
  return true;
}

// Times held in the members are in the stream's units and count from wherever the stream starts,
// startPts_. Microseconds from the movie's start appear only in the duration, the parameters and
// the answered frame, so a conversion adds or subtracts startPts_.
class FfmpegMovieSource final : public MovieSource {
 public:
  // The free functions accept null, so a source whose Open stopped early can be destroyed too.
  // file_ is destroyed after this body, so the container outlives the decoders.
  ~FfmpegMovieSource() override {
    if (sws_) sws_freeContext(sws_);
    av_frame_free(&picture_);
    av_frame_free(&pending_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
  }

  // The sound is tried last, when all the picture needs is ready: after kAudioNotRendered the
  // source still gives pictures.
  MovieOpenResult Open(const std::string& path) {
    const MovieOpenResult opened = file_.Open(path);
    if (opened != MovieOpenResult::kOk) return opened;
    format_ = file_.Format();
    videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex_ < 0) return MovieOpenResult::kUnsupported;
    AVStream* vs = format_->streams[videoIndex_];
    const AVCodecParameters* vp = vs->codecpar;
    // The size comes from the file, so it is bounded before a decoder is set up with it.
    if (vp->width <= 0 || vp->height <= 0 || vp->width > kMovieMaxSide || vp->height > kMovieMaxSide)
      return MovieOpenResult::kUnsupported;
    if (!OpenDecoder(vs, &video_)) return MovieOpenResult::kUnsupported;
    width_ = vp->width;
    height_ = vp->height;
    timeBase_ = vs->time_base;
    startPts_ = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
    // An average rate of 0 means unknown, and FFmpeg's own guess is taken instead. A zero
    // denominator gives 0.0 and no division.
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    frameRate_ = rate.den > 0 ? av_q2d(rate) : 0.0;
    // The file's word for it, never more than the longest movie (the
    // stream's length is weighed before it is rescaled, which would
    // overflow).
    if (format_->duration > 0) {
      // The container's duration is in AV_TIME_BASE units, which are microseconds already.
      duration_ = format_->duration;
    } else if (vs->duration > 0 && timeBase_.num > 0 && timeBase_.den > 0) {
      // A length of 2700000 in units of 1/90000 second is 30 seconds, so 30000000 here.
      const long double micros = static_cast<long double>(vs->duration) * timeBase_.num * 1e6L / timeBase_.den;
      duration_ = micros >= static_cast<long double>(kMovieMaxDurationMicros)
                      ? kMovieMaxDurationMicros
                      : av_rescale_q(vs->duration, timeBase_, AVRational{1, 1000000});
    }
    duration_ = std::clamp<int64_t>(duration_, 0, kMovieMaxDurationMicros);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return MovieOpenResult::kUnsupported;
    // Only the chosen streams are read.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
      if (static_cast<int>(i) != videoIndex_) format_->streams[i]->discard = AVDISCARD_ALL;
    // The search prefers a track that belongs with the chosen picture. This decoder only shows
    // whether the sound can be decoded: its packets are discarded here, and FfmpegMovieAudio reads
    // the track for itself.
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    if (audioIndex_ >= 0) {
      hasAudio_ = true;
      if (!OpenDecoder(format_->streams[audioIndex_], &audio_)) return MovieOpenResult::kAudioNotRendered;
    }
    return MovieOpenResult::kOk;
  }

  int64_t DurationMicros() const override { return duration_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double FrameRate() const override { return frameRate_; }
  // hasAudio_ stays set when the track exists but its decoder did not open, so the decoder is
  // asked for as well.
  bool HasAudio() const override { return hasAudio_ && audio_ != nullptr; }
  void RemoveAudio() override {
    avcodec_free_context(&audio_);
    hasAudio_ = false;
  }
  uint64_t DecodedFrames() const override { return decoded_.load(std::memory_order_relaxed); }

  // Decodes until a frame later than the time turns up, which proves the one before it is the
  // right answer. With frames at 0, 40 and 80 ms and a first call for 50 ms, 0 and then 40 are
  // kept, 80 is held, and 40 is answered. A call for 80 ms then takes the held frame, and decodes
  // and holds the next.
  bool FrameAt(int64_t t, int width, int height, MovieFrame* out) override {
    if (!out || width <= 0 || height <= 0 || width > kMovieMaxSide || height > kMovieMaxSide) return false;
    t = std::max<int64_t>(0, t);
    // The frame starting at or before t: the time rounded down into the
    // stream's units.
    const int64_t target =
        startPts_ + av_rescale_q_rnd(t, AVRational{1, 1000000}, timeBase_, AV_ROUND_DOWN);
    // Forward within a second of what is decoded: decode on.
    const int64_t ahead = av_rescale_q(1000000, AVRational{1, 1000000}, timeBase_);
    // A step back or a jump of more than a second seeks; anything nearer is decoded through. Near
    // the end, with ended_ set, this path answers the last picture again.
    const bool onward = havePicture_ && target >= shownPts_ && target - shownPts_ <= ahead;
    if (!onward) {
      // BACKWARD lands on a key frame at or before the target, from which the loop below decodes
      // up to the exact frame. If that fails, the stream's start is tried.
      if (av_seek_frame(format_, videoIndex_, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(format_, videoIndex_, startPts_, AVSEEK_FLAG_BACKWARD);
      // Drops frames the decoder still holds from the old place, and lets it take packets again
      // after it was drained.
      avcodec_flush_buffers(video_);
      havePicture_ = false;
      pendingValid_ = false;
      ended_ = false;
    }
    // A frame decoded ahead of the last answer that is due now.
    if (pendingValid_ && pendingPts_ <= target) {
      TakePending();
    }
    while (!ended_ && !(pendingValid_ && pendingPts_ > target)) {
      if (!DecodeOne()) break;
      // Without a picture even a frame past the target is kept, so a time before the first frame
      // is answered with that frame.
      if (!havePicture_ || framePts_ <= target) {
        Keep(frame_, framePts_);
      } else {
        // The next frame, not due yet: kept for the next call.
        Hold(frame_, framePts_);
        break;
      }
    }
    if (!havePicture_ && pendingValid_) TakePending();  // before the first frame: the first
    if (!havePicture_) return false;
    return Scale(width, height, out);
  }

  // Steps one frame on, whatever its time. A held frame goes first, as it comes before anything
  // the decoder would give next. Needs an earlier FrameAt to have found a picture.
  bool NextFrame(int width, int height, MovieFrame* out) override {
    if (!out || !havePicture_ || width <= 0 || height <= 0 || width > kMovieMaxSide || height > kMovieMaxSide)
      return false;
    if (pendingValid_) {
      TakePending();
    } else {
      if (ended_ || !DecodeOne()) return false;
      Keep(frame_, framePts_);
    }
    return Scale(width, height, out);
  }

 private:
  // The next decoded video frame into frame_ with its time; false at the
  // end of what can be read.
  bool DecodeOne() {
    // Asks the decoder first and reads only when it wants input, because one packet may give no
    // frame or several. Errors other than EAGAIN set ended_ as the end does, which holds until the
    // next seek.
    for (;;) {
      const int got = avcodec_receive_frame(video_, frame_);
      if (got == 0) {
        decoded_.fetch_add(1, std::memory_order_relaxed);
        framePts_ = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
        // A frame without a time is placed one unit after the shown one, so times keep rising.
        if (framePts_ == AV_NOPTS_VALUE) framePts_ = havePicture_ ? shownPts_ + 1 : startPts_;
        return true;
      }
      if (got == AVERROR_EOF) {
        ended_ = true;
        return false;
      }
      if (got != AVERROR(EAGAIN)) {
        ended_ = true;
        return false;
      }
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        // A null packet makes the decoder give up the frames it held back for reordering; after
        // the last one it reports AVERROR_EOF, which ends the loop.
        avcodec_send_packet(video_, nullptr);  // drain
        continue;
      }
      if (packet_->stream_index == videoIndex_) avcodec_send_packet(video_, packet_);
      av_packet_unref(packet_);
    }
  }

  // Takes f over without copying pixels: av_frame_ref shares the reference-counted buffers. It
  // wants an empty target, hence the unref before it; emptying f afterwards leaves it ready for
  // the next frame.
  void Keep(AVFrame* f, int64_t pts) {
    if (!picture_) picture_ = av_frame_alloc();
    av_frame_unref(picture_);
    av_frame_ref(picture_, f);
    av_frame_unref(f);
    shownPts_ = pts;
    havePicture_ = true;
  }
  void Hold(AVFrame* f, int64_t pts) {
    if (!pending_) pending_ = av_frame_alloc();
    av_frame_unref(pending_);
    av_frame_ref(pending_, f);
    av_frame_unref(f);
    pendingPts_ = pts;
    pendingValid_ = true;
  }
  // Leaves pending_ allocated but empty for the next Hold.
  void TakePending() {
    Keep(pending_, pendingPts_);
    pendingValid_ = false;
  }

  // Stretches the kept picture to exactly the asked size, whatever its proportions. The context is
  // reused while sizes and format stay the same, and replaced when the movie changes its frame
  // size midway.
  bool Scale(int width, int height, MovieFrame* out) {
    sws_ = sws_getCachedContext(sws_, picture_->width, picture_->height, static_cast<AVPixelFormat>(picture_->format),
                                width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out->pixels.data()), nullptr, nullptr, nullptr};
    // In bytes: a width of 640 gives 2560.
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(sws_, picture_->data, picture_->linesize, 0, picture_->height, planes, strides);
    for (uint32_t& p : out->pixels) p &= 0x00FFFFFFu;  // BGRA bytes: 0xAARRGGBB read as a word
    // The frame's own time, not the asked one: a call for 50 ms answered by the frame at 40 ms
    // reports 40000.
    out->timeMicros = av_rescale_q(shownPts_ - startPts_, timeBase_, AVRational{1, 1000000});
    return true;
  }

  MovieFile file_;
  AVFormatContext* format_ = nullptr;  // file_'s
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* picture_ = nullptr;  // the frame answered last
  AVFrame* pending_ = nullptr;  // the next frame, decoded ahead
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int videoIndex_ = -1, audioIndex_ = -1;
  int width_ = 0, height_ = 0;
  AVRational timeBase_{1, 1};
  int64_t startPts_ = 0;
  int64_t duration_ = 0;
  double frameRate_ = 0;
  bool hasAudio_ = false;
  bool havePicture_ = false, pendingValid_ = false, ended_ = false;
  int64_t framePts_ = 0, shownPts_ = 0, pendingPts_ = 0;
  std::atomic<uint64_t> decoded_{0};
};

// At most this many frames of sound come from one decoded frame (the
// file's own frames: 16 MB converted).
constexpr int kMaxConvertedFrames = 1 << 22;

// The sound track through its own opening of the file.
class FfmpegMovieAudio final : public MovieAudio {
 public:
  ~FfmpegMovieAudio() override {
    swr_free(&swr_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&audio_);
  }

  bool Open(const std::string& path, int rate) {
    if (rate < 8000 || rate > 192000) return false;
    rate_ = rate;
    if (file_.Open(path) != MovieOpenResult::kOk) return false;
    format_ = file_.Format();
    // The picture must be one we play, as for the movie itself.
    const int video = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) return false;
    index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (index_ < 0) return false;
    AVStream* stream = format_->streams[index_];
    if (!OpenDecoder(stream, &audio_)) return false;
    // These also come from the file and go into the resampler's setup, so values outside these
    // bounds refuse the track.
    if (audio_->sample_rate < 1000 || audio_->sample_rate > 768000 || audio_->ch_layout.nb_channels <= 0 ||
        audio_->ch_layout.nb_channels > 64)
      return false;
    timeBase_ = stream->time_base;
    if (timeBase_.num <= 0 || timeBase_.den <= 0) return false;
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
      if (static_cast<int>(i) != index_) format_->streams[i]->discard = AVDISCARD_ALL;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return false;
    return MakeResampler() && Seek(0);
  }

  int Rate() const override { return rate_; }

  // A negative time is silence before the track: -500000 at a rate of 48000 gives 24000 frames of
  // silence, then the track from its start. The container seek lands at or before the time, so
  // skipTo_ stays set for Convert to cut off what comes too early.
  bool Seek(int64_t t) override {
    pending_.clear();
    pendingAt_ = 0;
    ended_ = false;
    silence_ = t < 0 ? static_cast<int64_t>(av_rescale(-t, rate_, 1000000)) : 0;
    skipTo_ = std::max<int64_t>(0, t);
    const int64_t target = startPts_ + av_rescale_q_rnd(skipTo_, AVRational{1, 1000000}, timeBase_, AV_ROUND_DOWN);
    if (av_seek_frame(format_, index_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, index_, startPts_, AVSEEK_FLAG_BACKWARD) < 0)
      return false;
    avcodec_flush_buffers(audio_);
    // The resampler starts again without what it held.
    return MakeResampler();
  }

  // Serves silence first, then converted frames, then decodes more. A frame is two int16_t, hence
  // the factors 2 for positions and 4 for bytes. Fewer frames than asked, for valid arguments,
  // mean that decoding has ended.
  int Read(int16_t* out, int frames) override {
    if (!out || frames <= 0) return 0;
    int done = 0;
    while (done < frames) {
      if (silence_ > 0) {
        const int n = static_cast<int>(std::min<int64_t>(silence_, frames - done));
        std::memset(out + 2 * done, 0, static_cast<size_t>(n) * 4);
        silence_ -= n;
        done += n;
        continue;
      }
      const size_t have = pending_.size() / 2 - pendingAt_;
      if (have > 0) {
        const int n = static_cast<int>(std::min<size_t>(have, static_cast<size_t>(frames - done)));
        std::memcpy(out + 2 * done, pending_.data() + 2 * pendingAt_, static_cast<size_t>(n) * 4);
        pendingAt_ += static_cast<size_t>(n);
        done += n;
        continue;
      }
      if (ended_ || !DecodeMore()) break;
    }
    return done;
  }

 private:
  // Frees the old resampler first, so no sound from before a seek is left in it. A track that
  // states only a number of channels gets FFmpeg's default layout for it, such as plain stereo for
  // 2.
  bool MakeResampler() {
    swr_free(&swr_);
    AVChannelLayout in{};
    if (av_channel_layout_check(&audio_->ch_layout) && audio_->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_copy(&in, &audio_->ch_layout);
    else
      av_channel_layout_default(&in, audio_->ch_layout.nb_channels);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const int made = swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, rate_, &in, audio_->sample_fmt,
                                         audio_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    return made >= 0 && swr_ && swr_init(swr_) >= 0;
  }

  // Decodes the next frame of sound into pending_ (the part before the
  // sought time dropped); false at the end.
  bool DecodeMore() {
    // True means a frame was taken, not that pending_ has something to read: the frame may lie
    // wholly before the sought time. Read then simply asks again.
    for (;;) {
      const int got = avcodec_receive_frame(audio_, frame_);
      if (got == 0) {
        Convert();
        av_frame_unref(frame_);
        return true;
      }
      if (got != AVERROR(EAGAIN)) {
        ended_ = true;
        return false;
      }
      const int read = av_read_frame(format_, packet_);
      if (read < 0) {
        avcodec_send_packet(audio_, nullptr);  // drain
        continue;
      }
      if (packet_->stream_index == index_) avcodec_send_packet(audio_, packet_);
      av_packet_unref(packet_);
    }
  }

  void Convert() {
    // A return here leaves pending_ as it was, already read to its end, so Read finds nothing new
    // and decodes on.
    if (frame_->nb_samples <= 0 || frame_->nb_samples > 1 << 20) return;
    const int room = swr_get_out_samples(swr_, frame_->nb_samples);
    // A frame that would convert to more than its bound is left out.
    if (room <= 0 || room > kMaxConvertedFrames) return;
    pending_.assign(static_cast<size_t>(room) * 2, 0);
    pendingAt_ = 0;
    // The output is interleaved 16-bit stereo, so a single plane holds both channels.
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
    const int n = swr_convert(swr_, planes, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    // Cut to what was really converted; an error, a negative count, leaves it empty.
    pending_.resize(static_cast<size_t>(std::max(0, n)) * 2);
    // The frame's time: the samples before the sought time are dropped.
    int64_t pts = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    // Without a time the distance to the sought time is unknown, so the sound starts with this
    // frame.
    if (pts == AV_NOPTS_VALUE || skipTo_ <= 0) {
      skipTo_ = 0;
      return;
    }
    const int64_t at = av_rescale_q(pts - startPts_, timeBase_, AVRational{1, 1000000});
    // A frame at 990000 for a sought time of 1000000 at a rate of 48000 drops 480 frames: of 1024
    // converted ones, the last 544 are read.
    const int64_t drop = av_rescale(skipTo_ - at, rate_, 1000000);
    if (drop <= 0) {
      skipTo_ = 0;
      return;
    }
    const size_t frames = pending_.size() / 2;
    pendingAt_ = static_cast<size_t>(std::min<int64_t>(drop, static_cast<int64_t>(frames)));
    // A frame dropped whole keeps skipTo_ set, so the next one is measured as well.
    if (pendingAt_ < frames) skipTo_ = 0;
  }

  MovieFile file_;
  AVFormatContext* format_ = nullptr;  // file_'s
  AVCodecContext* audio_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int index_ = -1;
  int rate_ = 48000;
  AVRational timeBase_{1, 1};
  int64_t startPts_ = 0;
  int64_t silence_ = 0;  // frames of silence before the track's start
  int64_t skipTo_ = 0;   // the sought time, until a frame reaches it
  bool ended_ = false;
  std::vector<int16_t> pending_;  // converted frames not yet read
  size_t pendingAt_ = 0;
};

}  // namespace

// The libraries come first, since the av_ calls after it may go through pointers that exist only
// once they are loaded.
std::unique_ptr<MovieAudio> OpenMovieAudio(const std::string& path, int rate) {
  if (!LoadMovieLibraries()) return nullptr;
  av_log_set_level(AV_LOG_QUIET);
  auto audio = std::make_unique<FfmpegMovieAudio>();
  if (!audio->Open(path, rate)) return nullptr;
  return audio;
}

// A movie whose sound does not decode is handed out too, with its own result, so the caller can
// show it silently; after other failures the pointer stays null.
MovieOpenResult OpenMovieSource(const std::string& path, std::unique_ptr<MovieSource>* out) {
  if (out) out->reset();
  if (!LoadMovieLibraries()) return MovieOpenResult::kNoDecoder;
  av_log_set_level(AV_LOG_QUIET);
  auto source = std::make_unique<FfmpegMovieSource>();
  const MovieOpenResult r = source->Open(path);
  if ((r == MovieOpenResult::kOk || r == MovieOpenResult::kAudioNotRendered) && out) *out = std::move(source);
  return r;
}

#endif

}  // namespace host
