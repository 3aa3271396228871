#include "platform/PosixIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace marrowgate::platform {

int ReadWholeFile(const std::string& Path, std::string& Text) {
    Text.clear();
    // Without waiting on a pipe: anything but a file is refused.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) return errno;
    struct stat Info;
    const int Error = ::fstat(Fd, &Info) != 0  ? errno
                      : S_ISDIR(Info.st_mode)  ? EISDIR
                      : !S_ISREG(Info.st_mode) ? EINVAL
                                               : 0;
    if (Error != 0) {
        ::close(Fd);
        return Error;
    }
    char Buffer[65536];
    for (;;) {
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) {
            const int Error = errno;
            ::close(Fd);
            return Error;
        }
        if (Got == 0) break;
        Text.append(Buffer, static_cast<std::size_t>(Got));
    }
    ::close(Fd);
    return 0;
}

bool WriteFully(int Fd, const char* Data, std::size_t Size) {
    for (std::size_t Done = 0; Done < Size;) {
        const ssize_t Put = ::write(Fd, Data + Done, Size - Done);
        if (Put < 0 && errno == EINTR) continue;
        if (Put <= 0) return false;
        Done += static_cast<std::size_t>(Put);
    }
    return true;
}

ErrnoKeeper::ErrnoKeeper() : Saved_(errno) {}
ErrnoKeeper::~ErrnoKeeper() {
    errno = Saved_;
}

}  // namespace marrowgate::platform
