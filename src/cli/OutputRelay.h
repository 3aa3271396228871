// The link program's output passed on to a stream that may block, without ever blocking.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace marrowgate {

/// Passes text on to `Out` line by line, control characters escaped, a line cut where it grows
/// past what a terminal shows. Pass never waits on `Out`: the lines are written by a thread of
/// their own, from a queue of bounded size; lines that find the queue full are left out, and a
/// line says how many. A stream nobody reads (a full pipe, a stopped terminal) holds up only
/// that thread, and the end of the relay.
class TOutputRelay {
  public:
    explicit TOutputRelay(std::ostream& Out, std::size_t QueueBytes = 1 << 20);
    /// Passes on the last line, and waits until everything queued is written.
    ~TOutputRelay();
    TOutputRelay(const TOutputRelay&) = delete;
    TOutputRelay& operator=(const TOutputRelay&) = delete;

    void Pass(std::string_view Piece);

  private:
    void EndLine();
    void Write();

    std::ostream& Out_;
    const std::size_t QueueBytes_;
    std::mutex Mutex_;
    std::condition_variable Ready_;
    std::deque<std::string> Queue_;
    std::size_t Queued_ = 0;
    std::size_t LeftOut_ = 0;
    bool Done_ = false;
    std::string Line_;
    std::thread Writer_;
};

}  // namespace marrowgate
