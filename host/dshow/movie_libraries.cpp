/*
 * Answers whether movie decoding can be used and, in the build that loads FFmpeg at run time,
 * supplies the FFmpeg functions the program calls. One macro list of library and function pairs
 * drives both the table of pointers and the dlsym lookups that fill it; the C definitions at the
 * end carry FFmpeg's own names and forward through that table. The first use of Functions() fills
 * the table, and it is only read afterwards. An unresolved entry is a null pointer, so
 * LoadMovieLibraries has to answer true before a forwarder is called.
 */
#include "host/dshow/movie_libraries.h"

#if !ORVANDEL_HAVE_FFMPEG

namespace host {

// The header declares this function for each build, so a program without FFmpeg still links; the
// answer is fixed and nothing is tried.
bool LoadMovieLibraries() { return false; }

}  // namespace host

#elif ORVANDEL_MOVIE_LIBRARIES_LINKED

namespace host {

// Linked: the dynamic linker loaded them at the start.
bool LoadMovieLibraries() { return true; }

}  // namespace host

#else

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The functions the movie source calls, by library.
#define ORVANDEL_MOVIE_FUNCTIONS(X)                                                                                    \
  X(avutil, av_channel_layout_check)                                                                                   \
  X(avutil, av_channel_layout_copy)                                                                                    \
  X(avutil, av_channel_layout_default)                                                                                 \
  X(avutil, av_channel_layout_uninit)                                                                                  \
  X(avutil, av_dict_free)                                                                                              \
  X(avutil, av_dict_set)                                                                                               \
  X(avutil, av_frame_alloc)                                                                                            \
  X(avutil, av_frame_free)                                                                                             \
  X(avutil, av_frame_ref)                                                                                              \
  X(avutil, av_frame_unref)                                                                                            \
  X(avutil, av_free)                                                                                                   \
  X(avutil, av_freep)                                                                                                  \
  X(avutil, av_log_set_level)                                                                                          \
  X(avutil, av_malloc)                                                                                                 \
  X(avutil, av_rescale)                                                                                                \
  X(avutil, av_rescale_q)                                                                                              \
  X(avutil, av_rescale_q_rnd)                                                                                          \
  X(avcodec, av_packet_alloc)                                                                                          \
  X(avcodec, av_packet_free)                                                                                           \
  X(avcodec, av_packet_unref)                                                                                          \
  X(avcodec, avcodec_alloc_context3)                                                                                   \
  X(avcodec, avcodec_find_decoder)                                                                                     \
  X(avcodec, avcodec_flush_buffers)                                                                                    \
  X(avcodec, avcodec_free_context)                                                                                     \
  X(avcodec, avcodec_open2)                                                                                            \
  X(avcodec, avcodec_parameters_to_context)                                                                            \
  X(avcodec, avcodec_receive_frame)                                                                                    \
  X(avcodec, avcodec_send_packet)                                                                                      \
  X(avformat, av_find_best_stream)                                                                                     \
  X(avformat, av_probe_input_buffer2)                                                                                  \
  X(avformat, av_read_frame)                                                                                           \
  X(avformat, av_seek_frame)                                                                                           \
  X(avformat, avformat_alloc_context)                                                                                  \
  X(avformat, avformat_close_input)                                                                                    \
  X(avformat, avformat_find_stream_info)                                                                               \
  X(avformat, avformat_open_input)                                                                                     \
  X(avformat, avio_alloc_context)                                                                                      \
  X(avformat, avio_context_free)                                                                                       \
  X(swresample, swr_alloc_set_opts2)                                                                                   \
  X(swresample, swr_convert)                                                                                           \
  X(swresample, swr_free)                                                                                              \
  X(swresample, swr_get_out_samples)                                                                                   \
  X(swresample, swr_init)                                                                                              \
  X(swscale, sws_freeContext)                                                                                          \
  X(swscale, sws_getCachedContext)                                                                                     \
  X(swscale, sws_scale)

namespace host {
namespace {

// The libraries by the major versions of the headers compiled against: a
// library of another major version has another interface.
enum Library { avutil, swresample, swscale, avcodec, avformat, kLibraries };
// Indexed by Library, so the two orders must match. AV_STRINGIFY expands the version macro before
// quoting it, and the adjacent literals join: a major version of 59 would give "libavutil.so.59".
// The order runs from avutil, which the others build on, to avformat, which builds on avcodec.
const char* const kSonames[kLibraries] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// One pointer for each listed function, and the verdict on the whole set. A pointer's type comes
// from FFmpeg's own declaration through decltype, so a signature that differs in other headers
// changes the table with it, and a forwarder that no longer fits fails to compile instead of
// passing wrong arguments.
struct MovieFunctions {
// X(avutil, av_free) becomes a member av_free of type void (*)(void*), null until Load fills it.
// The leading :: names the global function and not the member of the same name. The library
// argument matters only for the lookup in Load.
#define ORVANDEL_MOVIE_POINTER(library, name) decltype(&::name) name = nullptr;
  ORVANDEL_MOVIE_FUNCTIONS(ORVANDEL_MOVIE_POINTER)
#undef ORVANDEL_MOVIE_POINTER
  bool loaded = false;
};

// Loaded on the first call and kept (never closed) for the process.
MovieFunctions Load() {
  // Starts with null pointers and loaded false, which is the state an early return hands back.
  MovieFunctions f;
  // Indexed by Library too, so the first argument of a list entry can pick its handle. The handles
  // are dropped when Load returns; the libraries stay mapped all the same, which is what keeps the
  // copied function pointers valid.
  void* handles[kLibraries] = {};
  for (int i = 0; i < kLibraries; ++i) {
    // RTLD_NOW binds the library's own references here, so an unmet one shows up as a null handle
    // and not as a failure in some later call. RTLD_LOCAL keeps the library's symbols out of the
    // global scope; they are reached through the handle, while the same names in this program mean
    // the forwarders below.
    handles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
    // The first library that does not load ends the attempt, before a single function is looked
    // up.
    if (!handles[i]) return f;
  }
  // Falls to false with the first name that is missing and stays there. The remaining names are
  // still looked up, so a partly filled table is possible, but its loaded flag is false.
  bool all = true;
// X(avcodec, avcodec_open2) becomes a dlsym of "avcodec_open2" in handles[avcodec], cast to the
// member's type. The first argument is used as an enumerator, so the library names in the list
// must be spelled as in Library.
#define ORVANDEL_MOVIE_RESOLVE(library, name)                                          \
  f.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name)); \
  all = all && f.name != nullptr;
  ORVANDEL_MOVIE_FUNCTIONS(ORVANDEL_MOVIE_RESOLVE)
#undef ORVANDEL_MOVIE_RESOLVE
  f.loaded = all;
  return f;
}

// The function-local static is initialized by the first caller while threads arriving meanwhile
// wait, so Load runs once and later calls pay only for the check. A failed load is remembered as
// well: nothing is tried again until the process starts anew.
const MovieFunctions& Functions() {
  static const MovieFunctions functions = Load();
  return functions;
}

}  // namespace

// The first call does the whole load and can take a while; later ones read the stored flag.
bool LoadMovieLibraries() { return Functions().loaded; }

}  // namespace host

// The library functions, each calling the loaded one.  The movie source
// calls them only after LoadMovieLibraries answered true.
using host::Functions;
extern "C" {

// Linkage and signatures match FFmpeg's headers, so calls in the movie source bind to these
// definitions without knowing of the table. Functions().name picks the table's member and not the
// function being defined, so nothing recurses. Arguments and results pass through unchanged, which
// leaves FFmpeg's own rules on ownership and error codes in force.
int av_channel_layout_check(const AVChannelLayout* layout) { return Functions().av_channel_layout_check(layout); }
int av_channel_layout_copy(AVChannelLayout* to, const AVChannelLayout* from) {
  return Functions().av_channel_layout_copy(to, from);
}
void av_channel_layout_default(AVChannelLayout* layout, int channels) {
  Functions().av_channel_layout_default(layout, channels);
}
void av_channel_layout_uninit(AVChannelLayout* layout) { Functions().av_channel_layout_uninit(layout); }
// MovieFile::Open calls this after the open, because avformat_open_input leaves the options no one
// consumed in the dictionary.
void av_dict_free(AVDictionary** dictionary) { Functions().av_dict_free(dictionary); }
int av_dict_set(AVDictionary** dictionary, const char* key, const char* value, int flags) {
  return Functions().av_dict_set(dictionary, key, value, flags);
}
AVFrame* av_frame_alloc(void) { return Functions().av_frame_alloc(); }
void av_frame_free(AVFrame** frame) { Functions().av_frame_free(frame); }
int av_frame_ref(AVFrame* to, const AVFrame* from) { return Functions().av_frame_ref(to, from); }
void av_frame_unref(AVFrame* frame) { Functions().av_frame_unref(frame); }
void av_free(void* memory) { Functions().av_free(memory); }
// The parameter is typed void* but has to be the address of a pointer: the memory is freed and
// that pointer set to null. The movie source therefore passes &io_->buffer, not the buffer.
void av_freep(void* pointer) { Functions().av_freep(pointer); }
void av_log_set_level(int level) { Functions().av_log_set_level(level); }
void* av_malloc(size_t size) { return Functions().av_malloc(size); }
// Gives a * b / c rounded to nearest. The sound track uses it to turn microseconds into sample
// frames: 250000 at a rate of 48000 is 250000 * 48000 / 1000000 = 12000.
int64_t av_rescale(int64_t a, int64_t b, int64_t c) { return Functions().av_rescale(a, b, c); }
int64_t av_rescale_q(int64_t a, AVRational from, AVRational to) { return Functions().av_rescale_q(a, from, to); }
// The seeks ask for rounding down, since rounding to nearest could name a unit after the asked
// time. With units of 1/25 second, 79999 microseconds is 1.99998 units: down gives 1, nearest
// would give 2, a frame not due yet.
int64_t av_rescale_q_rnd(int64_t a, AVRational from, AVRational to, enum AVRounding rounding) {
  return Functions().av_rescale_q_rnd(a, from, to, rounding);
}

AVPacket* av_packet_alloc(void) { return Functions().av_packet_alloc(); }
void av_packet_free(AVPacket** packet) { Functions().av_packet_free(packet); }
void av_packet_unref(AVPacket* packet) { Functions().av_packet_unref(packet); }
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) { return Functions().avcodec_alloc_context3(codec); }
const AVCodec* avcodec_find_decoder(enum AVCodecID id) { return Functions().avcodec_find_decoder(id); }
void avcodec_flush_buffers(AVCodecContext* context) { Functions().avcodec_flush_buffers(context); }
void avcodec_free_context(AVCodecContext** context) { Functions().avcodec_free_context(context); }
int avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options) {
  return Functions().avcodec_open2(context, codec, options);
}
int avcodec_parameters_to_context(AVCodecContext* context, const AVCodecParameters* parameters) {
  return Functions().avcodec_parameters_to_context(context, parameters);
}
// The decoding loops branch on the exact code: 0 for a frame, AVERROR(EAGAIN) for more input
// wanted, AVERROR_EOF for a drained decoder.
int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
  return Functions().avcodec_receive_frame(context, frame);
}
int avcodec_send_packet(AVCodecContext* context, const AVPacket* packet) {
  return Functions().avcodec_send_packet(context, packet);
}

int av_find_best_stream(AVFormatContext* format, enum AVMediaType type, int wanted, int related,
                        const AVCodec** decoder, int flags) {
  return Functions().av_find_best_stream(format, type, wanted, related, decoder, flags);
}
// The bytes read for the guess are put back into io, so the open that follows on the same io
// starts from the first byte again.
int av_probe_input_buffer2(AVIOContext* io, const AVInputFormat** input, const char* url, void* logContext,
                           unsigned int offset, unsigned int maxProbeSize) {
  return Functions().av_probe_input_buffer2(io, input, url, logContext, offset, maxProbeSize);
}
int av_read_frame(AVFormatContext* format, AVPacket* packet) { return Functions().av_read_frame(format, packet); }
int av_seek_frame(AVFormatContext* format, int stream, int64_t timestamp, int flags) {
  return Functions().av_seek_frame(format, stream, timestamp, flags);
}
AVFormatContext* avformat_alloc_context(void) { return Functions().avformat_alloc_context(); }
void avformat_close_input(AVFormatContext** format) { Functions().avformat_close_input(format); }
int avformat_find_stream_info(AVFormatContext* format, AVDictionary** options) {
  return Functions().avformat_find_stream_info(format, options);
}
int avformat_open_input(AVFormatContext** format, const char* url, const AVInputFormat* input,
                        AVDictionary** options) {
  return Functions().avformat_open_input(format, url, input, options);
}
// The callbacks run later, from inside the loaded library, on whichever thread is reading the
// container, and get opaque back as it was given. It must therefore stay valid as long as the
// context is in use.
AVIOContext* avio_alloc_context(unsigned char* buffer, int bufferSize, int writeFlag, void* opaque,
                                int (*readPacket)(void* opaque, uint8_t* buf, int bufSize),
                                int (*writePacket)(void* opaque, uint8_t* buf, int bufSize),
                                int64_t (*seek)(void* opaque, int64_t offset, int whence)) {
  return Functions().avio_alloc_context(buffer, bufferSize, writeFlag, opaque, readPacket, writePacket, seek);
}
void avio_context_free(AVIOContext** io) { Functions().avio_context_free(io); }

int swr_alloc_set_opts2(struct SwrContext** context, AVChannelLayout* outLayout, enum AVSampleFormat outFormat,
                        int outRate, AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate,
                        int logOffset, void* logContext) {
  return Functions().swr_alloc_set_opts2(context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset,
                                         logContext);
}
// Both counts are samples per channel, not values or bytes: stereo room for 1000 takes 2000
// int16_t.
int swr_convert(struct SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount) {
  return Functions().swr_convert(context, out, outCount, in, inCount);
}
void swr_free(struct SwrContext** context) { Functions().swr_free(context); }
// An upper bound that includes what the resampler still holds from earlier input, so a buffer of
// this size takes the whole result.
int swr_get_out_samples(struct SwrContext* context, int inSamples) {
  return Functions().swr_get_out_samples(context, inSamples);
}
int swr_init(struct SwrContext* context) { return Functions().swr_init(context); }

void sws_freeContext(struct SwsContext* context) { Functions().sws_freeContext(context); }
// May answer the given context, or free it and answer a new one, or answer null, so the caller has
// to replace its pointer with the result.
struct SwsContext* sws_getCachedContext(struct SwsContext* context, int fromWidth, int fromHeight,
                                        enum AVPixelFormat fromFormat, int toWidth, int toHeight,
                                        enum AVPixelFormat toFormat, int flags, SwsFilter* fromFilter,
                                        SwsFilter* toFilter, const double* parameters) {
  return Functions().sws_getCachedContext(context, fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat,
                                          flags, fromFilter, toFilter, parameters);
}
int sws_scale(struct SwsContext* context, const uint8_t* const from[], const int fromStride[], int sliceY,
              int sliceHeight, uint8_t* const to[], const int toStride[]) {
  return Functions().sws_scale(context, from, fromStride, sliceY, sliceHeight, to, toStride);
}

}  // extern "C"

#endif
