// A stand-in for the link program: it records how it was started and answers as told, so
// that running it and reading its outcome can be tested without a calculator.
//
//   STAND_IN_RECORD  a file to add the arguments to, one per line, after a line "stdin: "
//                    and what reading standard input gave ("end" when it ended at once)
//   STAND_IN_OUTPUT  text to write to standard error
//   STAND_IN_SLEEP   seconds to wait before exiting
//   STAND_IN_EXIT    the exit status (0 without it)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace {

std::string Narrow(const wchar_t* Text) {
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    std::string Result(Size > 0 ? Size - 1 : 0, '\0');
    if (Size > 1) WideCharToMultiByte(CP_UTF8, 0, Text, -1, Result.data(), Size, nullptr, nullptr);
    return Result;
}

std::vector<std::string> Arguments(int, char**) {
    int Count = 0;
    wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    std::vector<std::string> Result;
    for (int I = 1; I < Count; ++I)
        Result.push_back(Narrow(Wide[I]));
    LocalFree(Wide);
    return Result;
}

FILE* OpenRecord(const char*) {
    const wchar_t* Path = _wgetenv(L"STAND_IN_RECORD");
    return Path == nullptr ? nullptr : _wfopen(Path, L"ab");
}

}  // namespace
#else
namespace {

std::vector<std::string> Arguments(int Count, char** Values) {
    return {Values + 1, Values + Count};
}

FILE* OpenRecord(const char* Path) {
    return Path == nullptr ? nullptr : std::fopen(Path, "ab");
}

}  // namespace
#endif

int main(int Count, char** Values) {
#ifdef _WIN32
    _setmode(_fileno(stderr), _O_BINARY);  // the output byte for byte, as on other systems
#endif
    const int First = std::getchar();
    if (FILE* Record = OpenRecord(std::getenv("STAND_IN_RECORD"))) {
        std::fprintf(Record, "stdin: %s\n", First == EOF ? "end" : "text");
        for (const std::string& Argument : Arguments(Count, Values))
            std::fprintf(Record, "%s\n", Argument.c_str());
        std::fclose(Record);
    }
    if (const char* Output = std::getenv("STAND_IN_OUTPUT")) std::fputs(Output, stderr);
    std::fflush(stderr);
    if (const char* Sleep = std::getenv("STAND_IN_SLEEP"))
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(Sleep)));
    const char* Exit = std::getenv("STAND_IN_EXIT");
    return Exit == nullptr ? 0 : std::atoi(Exit);
}
