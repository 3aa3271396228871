// Reading and writing files on POSIX systems, whole and in pieces.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// Hands the bytes of the file at `Path` to `Piece` as they are read, until the end or until
/// `Piece` returns false. Anything but a file is refused without waiting on it. Returns 0, or
/// the errno of the failure.
int ReadFilePieces(const std::string& Path, const std::function<bool(std::string_view)>& Piece);

/// Reads the whole file at `Path` into `Text`. Returns 0, or the errno of the failure.
int ReadWholeFile(const std::string& Path, std::string& Text);

/// Writes all `Size` bytes to `Fd`, however many calls it takes. False on failure, with errno set.
bool WriteFully(int Fd, const char* Data, std::size_t Size);

/// Keeps errno as it was when made, through clean-up calls that may change it.
class TErrnoKeeper {
  public:
    TErrnoKeeper();
    ~TErrnoKeeper();
    TErrnoKeeper(const TErrnoKeeper&) = delete;
    TErrnoKeeper& operator=(const TErrnoKeeper&) = delete;

  private:
    int Saved_;
};

}  // namespace marrowgate::platform
