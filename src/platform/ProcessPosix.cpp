#include "platform/Process.h"

namespace marrowgate::platform {

std::vector<std::string> ProgramArguments(int Count, char** Arguments) {
    return {Arguments + (Count > 0 ? 1 : 0), Arguments + Count};
}

void UseUtf8Console() {}

}  // namespace marrowgate::platform
