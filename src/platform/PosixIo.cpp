#include "platform/PosixIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace marrowgate::platform {

int ReadWholeFile(const std::string& Path, std::string& Text) {
    Text.clear();
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return errno;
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

}  // namespace marrowgate::platform
