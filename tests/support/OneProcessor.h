#pragma once

#include <sched.h>

namespace marrowgate::test {

/// Keeps the calling thread, and every thread and program it starts while this lives, on one
/// processor. Both ends of the emulator's virtual cable hold one: the cable hands bytes over in
/// shared memory without ordering them between processors, and with the two ends on two, the
/// calculator now and then reads a packet garbled (PedroM says "Link: Command?", the link
/// program "invalid command ID" or a checksum error) and the transfer times out.
class TOneProcessor {
  public:
    TOneProcessor();
    ~TOneProcessor();
    TOneProcessor(const TOneProcessor&) = delete;
    TOneProcessor& operator=(const TOneProcessor&) = delete;

  private:
    cpu_set_t Before_;
};

}  // namespace marrowgate::test
