// A stand-in for the link program: it records how it was started and answers as told, so
// that running it and reading its outcome can be tested without a calculator.
//
//   STAND_IN_RECORD  a file to add the arguments to, one per line, after a line "stdin: "
//                    and what reading standard input gave ("end" when it ended at once)
//   STAND_IN_OUTPUT  text to write to standard error
//   STAND_IN_FLOOD   when set, writes to standard error without end and without a line end
//   STAND_IN_SLEEP   seconds to wait before exiting
//   STAND_IN_EXIT    the exit status (0 without it)
//   STAND_IN_OPENED  a file to add a line to for each argument that is no option: the argument,
//                    a tab, and how many bytes the file it names holds, or -1 when it cannot be
//                    opened (opened as the link program opens its files: by the name it is given)
//   STAND_IN_PIDFILE a file to write the process number to, once started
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

FILE* OpenRecord(const wchar_t* Variable) {
    const wchar_t* Path = _wgetenv(Variable);
    return Path == nullptr ? nullptr : _wfopen(Path, L"ab");
}

FILE* OpenArgument(const std::string& Argument) {
    const int Size = MultiByteToWideChar(CP_UTF8, 0, Argument.c_str(), -1, nullptr, 0);
    std::wstring Wide(Size > 0 ? Size : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Argument.c_str(), -1, Wide.data(), Size);
    return _wfopen(Wide.c_str(), L"rb");
}

int ProcessNumber() {
    return static_cast<int>(GetCurrentProcessId());
}

}  // namespace
#else
#include <unistd.h>

namespace {

std::vector<std::string> Arguments(int Count, char** Values) {
    return {Values + 1, Values + Count};
}

FILE* OpenRecord(const char* Variable) {
    const char* Path = std::getenv(Variable);
    return Path == nullptr ? nullptr : std::fopen(Path, "ab");
}

FILE* OpenArgument(const std::string& Argument) {
    return std::fopen(Argument.c_str(), "rb");
}

int ProcessNumber() {
    return static_cast<int>(::getpid());
}

}  // namespace
#endif

#ifdef _WIN32
#define ENVIRONMENT_NAME(Name) L##Name
#else
#define ENVIRONMENT_NAME(Name) Name
#endif

int main(int Count, char** Values) {
#ifdef _WIN32
    _setmode(_fileno(stderr), _O_BINARY);  // the output byte for byte, as on other systems
#endif
    if (FILE* Pid = OpenRecord(ENVIRONMENT_NAME("STAND_IN_PIDFILE"))) {
        std::fprintf(Pid, "%d\n", ProcessNumber());
        std::fclose(Pid);
    }
    const int First = std::getchar();
    const std::vector<std::string> Given = Arguments(Count, Values);
    if (FILE* Record = OpenRecord(ENVIRONMENT_NAME("STAND_IN_RECORD"))) {
        std::fprintf(Record, "stdin: %s\n", First == EOF ? "end" : "text");
        for (const std::string& Argument : Given)
            std::fprintf(Record, "%s\n", Argument.c_str());
        std::fclose(Record);
    }
    if (FILE* Opened = OpenRecord(ENVIRONMENT_NAME("STAND_IN_OPENED"))) {
        for (const std::string& Argument : Given) {
            if (Argument.rfind("--", 0) == 0) continue;
            long Size = -1;
            if (FILE* File = OpenArgument(Argument)) {
                for (Size = 0; std::fgetc(File) != EOF; ++Size) {
                }
                std::fclose(File);
            }
            std::fprintf(Opened, "%s\t%ld\n", Argument.c_str(), Size);
        }
        std::fclose(Opened);
    }
    if (const char* Output = std::getenv("STAND_IN_OUTPUT")) std::fputs(Output, stderr);
    if (std::getenv("STAND_IN_FLOOD") != nullptr) {
        const std::string Flood(65536, 'x');
        for (;;)
            std::fwrite(Flood.data(), 1, Flood.size(), stderr);
    }
    std::fflush(stderr);
    if (const char* Sleep = std::getenv("STAND_IN_SLEEP"))
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(Sleep)));
    const char* Exit = std::getenv("STAND_IN_EXIT");
    return Exit == nullptr ? 0 : std::atoi(Exit);
}
