// The frames of a movie decoded ahead of its position on a thread of
// their own, into a queue of at most kQueuedFrames scaled frames, and the
// frame the position shows taken from it when its time comes.
//
// The thread owns the movie source from the queue's start on: after a
// seek (a jump back, a jump of more than a second ahead, a new size) it
// decodes the exact frame of the new position first (from the key frame
// before it), then the frames after it in order until the queue is full.
// FrameAt answers the last frame whose time is at or before the position,
// once the frame after it is decoded (or the movie has no more), so the
// answer is exact at any position in real and in virtual time; it waits
// for the thread (at most two seconds of real time) only while the frame
// is not decoded yet.  A decoded frame whose whole time passed between two
// answers was never shown: it counts as dropped.
//
// FrameAt, Bytes and Dropped run on the user-interface thread; the lock
// guards what the decoding thread shares with it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "host/dshow/movie_source.h"

namespace host {

inline constexpr int kQueuedFrames = 8;

class FrameQueue {
 public:
  // Starts the decoding thread; the source is used only by it from now on
  // and must outlive the queue.
  explicit FrameQueue(MovieSource* source);
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // The frame shown at `timeMicros`, at width x height; false when
  // nothing could be decoded.
  bool FrameAt(int64_t timeMicros, int width, int height, MovieFrame* out);
  // The pixel memory the queued frames and the frame shown hold.
  size_t Bytes() const;
  // Decoded frames never shown, since the start.
  uint64_t Dropped() const;

 private:
  struct Queued {
    MovieFrame frame;
    bool seeded = false;  // the exact frame of a seek
  };
  void Run();
  // Empties the queue and has the thread seek to the time.  Under lock_.
  void Restart(int64_t timeMicros, int width, int height);

  MovieSource* source_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  MovieFrame shown_;
  bool haveShown_ = false;
  bool shownSeen_ = false;  // the frame held was answered at least once
  bool started_ = false;    // a seek was asked for since the start
  bool seekPending_ = false;
  bool ended_ = false;      // the thread decoded all there is after the seek
  bool failed_ = false;     // the seek decoded nothing
  bool ending_ = false;
  int64_t seekTo_ = 0;
  int width_ = 0, height_ = 0;
  uint64_t generation_ = 0;
  uint64_t dropped_ = 0;
  std::thread thread_;
};

}  // namespace host
