/*
 * Decodes a movie's frames ahead on its own thread and hands out the one due at a given time.
 * FrameAt moves due frames from the queue to shown_ and waits for more, while Run fills the queue
 * up to kQueuedFrames or carries out a pending seek. Both work under lock_ and wake each other
 * through changed_; the decoding itself runs with the lock free.
 */
#include "host/dshow/frame_queue.h"

#include <chrono>
#include <utility>

namespace host {

FrameQueue::FrameQueue(MovieSource* source) : source_(source) {
  thread_ = std::thread([this] { Run(); });
}

FrameQueue::~FrameQueue() {
  {
    std::lock_guard lock(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Needs lock_ held by the caller. The new generation number makes Run throw away a frame it is
// still decoding for the old position or size.
void FrameQueue::Restart(int64_t timeMicros, int width, int height) {
  queue_.clear();
  haveShown_ = false;
  shownSeen_ = false;
  started_ = true;
  seekPending_ = true;
  ended_ = false;
  failed_ = false;
  seekTo_ = timeMicros;
  width_ = width;
  height_ = height;
  ++generation_;
  changed_.notify_all();
}

bool FrameQueue::FrameAt(int64_t timeMicros, int width, int height, MovieFrame* out) {
  if (!out || width <= 0 || height <= 0 || width > kMovieMaxSide || height > kMovieMaxSide) return false;
  std::unique_lock lock(lock_);
  if (!started_ || width != width_ || height != height_) {
    Restart(timeMicros, width, height);
  } else if (haveShown_ && timeMicros < shown_.timeMicros) {
    Restart(timeMicros, width, height);  // back: from the key frame before it
  } else if (!seekPending_ && !ended_) {
    // Far ahead of what is decoded: a seek is quicker than decoding on.
    const int64_t last = !queue_.empty() ? queue_.back().frame.timeMicros : haveShown_ ? shown_.timeMicros : timeMicros;
    // With the last decoded frame at 400,000, a request for 1,500,000 restarts, while 1,400,000 is
    // still reached by decoding on.
    if (timeMicros > last + 1'000'000) Restart(timeMicros, width, height);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    // Every frame that is due now; the last one is shown.
    while (!queue_.empty()) {
      Queued& q = queue_.front();
      // A seeded frame, the first after a seek, is taken even if it is later than asked, so there
      // is something to show. With frames at 0, 40,000 and 80,000, a request for 50,000 takes the
      // first two and shows the second.
      if (!q.seeded && q.frame.timeMicros > timeMicros) break;
      if (haveShown_ && !shownSeen_) ++dropped_;
      shown_ = std::move(q.frame);
      haveShown_ = true;
      shownSeen_ = false;
      queue_.pop_front();
      changed_.notify_all();
    }
    if (failed_) return false;
    // Exact once the frame after it is known (or there is none).
    if (haveShown_ && (!queue_.empty() || ended_)) break;
    // After two seconds the latest frame taken so far is used, or false is returned if there is
    // none.
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  if (!haveShown_) return false;
  *out = shown_;
  shownSeen_ = true;
  return true;
}

size_t FrameQueue::Bytes() const {
  std::lock_guard lock(lock_);
  size_t bytes = shown_.pixels.capacity() * sizeof(uint32_t);
  for (const Queued& q : queue_) bytes += q.frame.pixels.capacity() * sizeof(uint32_t);
  return bytes;
}

uint64_t FrameQueue::Dropped() const {
  std::lock_guard lock(lock_);
  return dropped_;
}

void FrameQueue::Run() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [&] {
      return ending_ || seekPending_ || (started_ && !ended_ && !failed_ && queue_.size() < kQueuedFrames);
    });
    if (ending_) return;
    const bool seek = seekPending_;
    seekPending_ = false;
    const int64_t target = seekTo_;
    const int width = width_, height = height_;
    const uint64_t generation = generation_;
    lock.unlock();
    Queued q;
    q.seeded = seek;
    const bool decoded = seek ? source_->FrameAt(target, width, height, &q.frame)
                              : source_->NextFrame(width, height, &q.frame);
    lock.lock();
    // Restart has set seekPending_ again, so the loop goes straight on to the new seek.
    if (generation != generation_) continue;  // a newer seek came meanwhile
    if (!decoded) {
      // A failed seek leaves no picture to show; a failed next frame counts as the movie's end,
      // and the last frame stays available.
      failed_ = seek;
      ended_ = true;
    } else {
      queue_.push_back(std::move(q));
    }
    changed_.notify_all();
  }
}

}  // namespace host
