// The link program's output passed on to a stream that may block, without ever blocking.
#include "cli/OutputRelay.h"

#include "cli/TextOutput.h"

namespace marrowgate {

namespace {

constexpr std::size_t LongestLine = 4096;

}  // namespace

TOutputRelay::TOutputRelay(std::ostream& Out, std::size_t QueueBytes)
    : Out_(Out), QueueBytes_(QueueBytes), Writer_([this] { Write(); }) {}

TOutputRelay::~TOutputRelay() {
    {
        const std::lock_guard<std::mutex> Held(Mutex_);
        if (!Line_.empty()) EndLine();
        Done_ = true;
    }
    Ready_.notify_one();
    Writer_.join();
}

void TOutputRelay::Pass(std::string_view Piece) {
    const std::lock_guard<std::mutex> Held(Mutex_);
    for (const char C : Piece) {
        if (C == '\n') {
            EndLine();
        } else if (Line_.size() < LongestLine) {
            Line_ += C;
        }
    }
    Ready_.notify_one();
}

void TOutputRelay::EndLine() {
    if (!Line_.empty() && Line_.back() == '\r') Line_.pop_back();
    if (Queued_ + Line_.size() > QueueBytes_) {
        ++LeftOut_;
    } else {
        Queued_ += Line_.size();
        Queue_.push_back(std::move(Line_));
    }
    Line_.clear();
}

void TOutputRelay::Write() {
    std::unique_lock<std::mutex> Held(Mutex_);
    for (;;) {
        Ready_.wait(Held, [this] { return Done_ || !Queue_.empty() || LeftOut_ > 0; });
        if (Queue_.empty() && LeftOut_ == 0 && Done_) return;
        std::deque<std::string> Lines;
        Lines.swap(Queue_);
        Queued_ = 0;
        const std::size_t LeftOut = LeftOut_;
        LeftOut_ = 0;
        // The stream may block: written without the lock, so that Pass never waits on it.
        Held.unlock();
        if (LeftOut > 0) Out_ << "[" << LeftOut << " lines left out]\n";
        for (const std::string& Line : Lines)
            Out_ << Printable(Line) << "\n";
        Out_.flush();
        Held.lock();
    }
}

}  // namespace marrowgate
