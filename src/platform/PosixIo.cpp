// Reading and writing files on POSIX systems, whole and in pieces.
#include "platform/PosixIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace marrowgate::platform {

int ReadFilePieces(const std::string& Path, const std::function<bool(std::string_view)>& Piece) {
    // Without waiting on a pipe: anything but a file is refused.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) return errno;
    struct stat Info;
    int Error = ::fstat(Fd, &Info) != 0  ? errno
                : S_ISDIR(Info.st_mode)  ? EISDIR
                : !S_ISREG(Info.st_mode) ? EINVAL
                                         : 0;
    char Buffer[65536];
    while (Error == 0) {
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) Error = errno;
        // Nothing read means the end, and Piece is not called for it; a stop by Piece leaves Error
        // at 0.
        if (Got <= 0 || !Piece(std::string_view(Buffer, static_cast<std::size_t>(Got)))) break;
    }
    ::close(Fd);
    return Error;
}

// After a failure Text may hold what was read before it.
int ReadWholeFile(const std::string& Path, std::string& Text) {
    Text.clear();
    return ReadFilePieces(Path, [&Text](std::string_view Piece) {
        Text += Piece;
        return true;
    });
}

bool WriteFully(int Fd, const char* Data, std::size_t Size) {
    for (std::size_t Done = 0; Done < Size;) {
        const ssize_t Put = ::write(Fd, Data + Done, Size - Done);
        if (Put < 0 && errno == EINTR) continue;
        if (Put <= 0) return false;
        // A short write goes on where it stopped: after 10 of 25 bytes the next call offers the 15
        // from offset 10.
        Done += static_cast<std::size_t>(Put);
    }
    return true;
}

TErrnoKeeper::TErrnoKeeper() : Saved_(errno) {}
TErrnoKeeper::~TErrnoKeeper() {
    errno = Saved_;
}

}  // namespace marrowgate::platform
