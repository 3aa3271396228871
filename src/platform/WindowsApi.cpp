#include "platform/WindowsApi.h"

namespace marrowgate::platform {

std::string WindowsErrorText(DWORD Code) {
    char* Text = nullptr;
    const DWORD Length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<char*>(&Text), 0, nullptr);
    std::string Result = Length > 0 ? std::string(Text, Length) : "error " + std::to_string(Code);
    LocalFree(Text);
    while (!Result.empty() &&
           (Result.back() == '\n' || Result.back() == '\r' || Result.back() == ' ')) {
        Result.pop_back();
    }
    return Result;
}

}  // namespace marrowgate::platform
