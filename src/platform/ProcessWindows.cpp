#include "platform/WindowsApi.h"

#include <shellapi.h>

#include "platform/Process.h"

namespace marrowgate::platform {

std::vector<std::string> ProgramArguments(int, char**) {
    int Count = 0;
    wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    std::vector<std::string> Arguments;
    for (int I = 1; Wide != nullptr && I < Count; ++I)
        Arguments.push_back(Narrow(Wide[I]));
    LocalFree(Wide);
    return Arguments;
}

bool StandardErrorIsTerminal() {
    DWORD Mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace marrowgate::platform
