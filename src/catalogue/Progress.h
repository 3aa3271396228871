// How a long operation tells a face how far it is.
#pragma once

namespace marrowgate {

/// Told as a long operation advances, so that a window can show progress and stay responsive.
class TProgress {
  public:
    virtual ~TProgress() = default;
    /// `Done` steps of `Total`; `Total` is 0 while the amount of work is not known.
    virtual void Advance(int Done, int Total) = 0;
    /// Whether the user asked to stop (where the progress offers to); the operation looks at
    /// each Advance.
    virtual bool Cancelled() const { return false; }
};

}  // namespace marrowgate
