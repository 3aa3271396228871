// The link program's output passed on without ever waiting on the stream it goes to.
#include "cli/OutputRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>

namespace marrowgate {
namespace {

TEST(OutputRelayTest, PassesLinesOnEscapedAndCut) {
    std::ostringstream Out;
    {
        TOutputRelay Relay(Out);
        Relay.Pass("one\r\ntw");
        Relay.Pass("o\x1b[2J\n" + std::string(5000, 'x') + "\nlast");
    }
    EXPECT_EQ(Out.str(), "one\ntwo\\x1B[2J\n" + std::string(4096, 'x') + "\nlast\n");
}

/// A stream whose writes wait until the test lets them go, as a pipe nobody reads does.
class TBlockedBuffer : public std::stringbuf {
  public:
    void Release() {
        const std::lock_guard<std::mutex> Held(Mutex_);
        Released_ = true;
        Go_.notify_all();
    }

  protected:
    std::streamsize xsputn(const char* Text, std::streamsize Count) override {
        WaitForRelease();
        return std::stringbuf::xsputn(Text, Count);
    }
    int_type overflow(int_type C) override {
        WaitForRelease();
        return std::stringbuf::overflow(C);
    }

  private:
    void WaitForRelease() {
        std::unique_lock<std::mutex> Held(Mutex_);
        Go_.wait(Held, [this] { return Released_; });
    }

    std::mutex Mutex_;
    std::condition_variable Go_;
    bool Released_ = false;
};

TEST(OutputRelayTest, AStreamNobodyReadsNeverHoldsUpWhatIsPassed) {
    TBlockedBuffer Buffer;
    std::ostream Out(&Buffer);
    {
        TOutputRelay Relay(Out, 100);
        const auto Start = std::chrono::steady_clock::now();
        for (int I = 0; I < 10000; ++I)
            Relay.Pass("a line of the link program's\n");
        EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5))
            << "passing on never waits on the stream";
        Buffer.Release();
    }
    const std::string Written = Buffer.str();
    EXPECT_NE(Written.find(" lines left out]\n"), std::string::npos) << Written.substr(0, 200);
    EXPECT_LT(Written.size(), 10000u * 20) << "held to its queue, not to all that came";
}

}  // namespace
}  // namespace marrowgate
