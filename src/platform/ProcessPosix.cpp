#include "platform/Process.h"

#include <unistd.h>

namespace marrowgate::platform {

std::vector<std::string> ProgramArguments(int Count, char** Arguments) {
    return {Arguments + (Count > 0 ? 1 : 0), Arguments + Count};
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

void UseUtf8Console() {}

}  // namespace marrowgate::platform
