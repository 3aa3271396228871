// Other programs run and waited for on Windows.
#include "platform/WindowsApi.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/Process.h"

namespace marrowgate::platform {

std::vector<std::string> ProgramArguments(int, char**) {
    int Count = 0;
    wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    std::vector<std::string> Arguments;
    // Starts at 1 to leave out the program's name; when the line cannot be split the result is
    // empty.
    for (int I = 1; Wide != nullptr && I < Count; ++I)
        Arguments.push_back(Narrow(Wide[I]));
    LocalFree(Wide);
    return Arguments;
}

bool StandardErrorIsTerminal() {
    DWORD Mode = 0;
    // GetConsoleMode succeeds for console handles alone, so an error stream sent to a file or pipe
    // gives false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

std::optional<std::string> EnvironmentVariable(const std::string& Name) {
    const std::wstring WideName = Widen(Name);
    std::wstring Value(64, L'\0');
    for (;;) {
        // An empty variable also returns 0, so an old error is cleared first lest it be taken for
        // a missing variable.
        SetLastError(ERROR_SUCCESS);
        const DWORD Length =
            GetEnvironmentVariableW(WideName.c_str(), Value.data(), DWORD(Value.size()));
        if (Length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        // A value that fits returns its length, one that does not the size needed with the closing
        // null: 100 characters return 101, then 100. The loop repeats in case the value grows in
        // between.
        if (Length < Value.size()) {
            Value.resize(Length);
            return Narrow(Value);
        }
        Value.resize(Length);
    }
}

namespace {

/// One argument as the C runtime's and CommandLineToArgvW's rules read it back whole: quoted
/// where it holds a blank or a quote, with the backslashes before a quote doubled.
std::wstring QuotedArgument(const std::wstring& Argument) {
    // An empty argument needs quotes too, or it would vanish from the command line.
    if (!Argument.empty() && Argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return Argument;
    std::wstring Quoted = L"\"";
    std::size_t Backslashes = 0;
    for (const wchar_t C : Argument) {
        if (C == L'\\') {
            ++Backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two stand for the backslash, the third
        // escapes the quote. Before other characters backslashes stay as they are.
        Quoted.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Quoted.push_back(C);
    }
    // Doubled so that the last one does not escape the closing quote: "a b\" goes out with two
    // backslashes at its end.
    Quoted.append(Backslashes * 2, L'\\');
    return Quoted + L"\"";
}

/// Closes a handle it owns.
class THandle {
  public:
    explicit THandle(HANDLE Handle = nullptr) : Handle_(Handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return Handle_; }
    // For calls that fill in a handle. Use it on an empty THandle, as a handle already held would
    // be overwritten without being closed.
    HANDLE* Receive() { return &Handle_; }
    void Close() {
        if (Handle_ != nullptr && Handle_ != INVALID_HANDLE_VALUE) CloseHandle(Handle_);
        Handle_ = nullptr;
    }

  private:
    HANDLE Handle_;
};

/// Hands what the pipe holds now to `Output`, at most `Limit` bytes; returns how many.
std::size_t PassOnAvailable(HANDLE Pipe, const std::function<void(std::string_view)>& Output,
                            std::size_t Limit) {
    std::size_t Passed = 0;
    char Buffer[4096];
    DWORD Available = 0;
    // Looks before reading, since ReadFile on an empty pipe would block until something is
    // written.
    while (Passed < Limit && PeekNamedPipe(Pipe, nullptr, 0, nullptr, &Available, nullptr) &&
           Available > 0) {
        DWORD Count = 0;
        if (!ReadFile(Pipe, Buffer, std::min<DWORD>(Available, sizeof Buffer), &Count, nullptr) ||
            Count == 0)
            break;
        if (Output) Output(std::string_view(Buffer, Count));
        Passed += Count;
    }
    return Passed;
}

/// Whether `Name` reaches a program whole as a plain argument and opens as the file it names:
/// printable ASCII (the code page of any user holds it) and a name Windows holds as it is.
bool PlainName(std::wstring_view Name) {
    for (const wchar_t C : Name) {
        if (C < 0x20 || C > 0x7E) return false;
    }
    return !Name.empty() && !WindowsNameFault(Narrow(Name));
}

/// `Path` without the "\\?\" prefix of a long path.
std::wstring WithoutLongPathPrefix(std::wstring Path) {
    if (Path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + Path.substr(8);
    if (Path.starts_with(L"\\\\?\\")) return Path.substr(4);
    return Path;
}

/// The short (8.3) form of the path `Path`; nothing where there is none.
std::optional<std::wstring> ShortPath(const std::string& Path) {
    const std::wstring Long = LongPath(Path);
    const DWORD Size = GetShortPathNameW(Long.c_str(), nullptr, 0);
    if (Size == 0) return std::nullopt;
    std::wstring Short(Size, L'\0');
    const DWORD Length = GetShortPathNameW(Long.c_str(), Short.data(), Size);
    if (Length == 0 || Length >= Size) return std::nullopt;
    Short.resize(Length);
    return WithoutLongPathPrefix(Short);
}

/// Whether every component of the full path `Path` after its drive is a plain name, and the path
/// short enough to be a working folder.
bool PlainFolder(std::wstring_view Path) {
    if (Path.size() >= MAX_PATH - 1 || Path.size() < 3 || Path[1] != L':') return false;
    for (std::size_t Start = 3; Start < Path.size();) {
        const std::size_t End = std::min(Path.find(L'\\', Start), Path.size());
        if (!PlainName(Path.substr(Start, End - Start))) return false;
        Start = End + 1;
    }
    return true;
}

}  // namespace

TProgramOutcome RunProgram(const TProgramRun& Run) {
    TProgramOutcome Outcome;
    const auto CannotStart = [&Outcome, &Run] {
        Outcome.StartError = WindowsErrorText(GetLastError(), Run.Program);
        return Outcome;
    };
    std::wstring CommandLine = L"\"" + Widen(Run.Program) + L"\"";
    for (const std::string& Argument : Run.Arguments)
        CommandLine += L" " + QuotedArgument(Widen(Argument));

    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    THandle ReadEnd, WriteEnd;
    if (!CreatePipe(ReadEnd.Receive(), WriteEnd.Receive(), &Inherited, 0)) return CannotStart();
    SetHandleInformation(ReadEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    THandle Null(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherited,
                             OPEN_EXISTING, 0, nullptr));
    if (Null.Get() == INVALID_HANDLE_VALUE) return CannotStart();
    // What the program starts is stopped with it, also when this program ends first.
    THandle Job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
    Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (Job.Get() != nullptr)
        SetInformationJobObject(Job.Get(), JobObjectExtendedLimitInformation, &Limits,
                                sizeof Limits);

    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = Null.Get();
    Startup.hStdOutput = WriteEnd.Get();
    Startup.hStdError = WriteEnd.Get();
    PROCESS_INFORMATION Started{};
    const std::wstring Working = Widen(Run.WorkingFolder);
    if (!CreateProcessW(Widen(Run.Program).c_str(), CommandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                        Working.empty() ? nullptr : Working.c_str(), &Startup, &Started))
        return CannotStart();
    THandle Process(Started.hProcess), Thread(Started.hThread);
    if (Job.Get() != nullptr) AssignProcessToJobObject(Job.Get(), Process.Get());
    ResumeThread(Thread.Get());
    WriteEnd.Close();

    const auto Deadline = std::chrono::steady_clock::now() + Run.TimeLimit;
    for (;;) {
        PassOnAvailable(ReadEnd.Get(), Run.Output, 1 << 20);
        if (WaitForSingleObject(Process.Get(), 100) == WAIT_OBJECT_0) {
            DWORD Status = 0;
            GetExitCodeProcess(Process.Get(), &Status);
            Outcome.End = peExited;
            Outcome.ExitStatus = int(Status);
            break;
        }
        Outcome.End = Run.GoOn && !Run.GoOn()                        ? peStopped
                      : std::chrono::steady_clock::now() >= Deadline ? peTimedOut
                                                                     : peExited;
        if (Outcome.End != peExited) {
            if (Job.Get() != nullptr) TerminateJobObject(Job.Get(), 1);
            TerminateProcess(Process.Get(), 1);
            WaitForSingleObject(Process.Get(), INFINITE);
            Outcome.ExitStatus = 1;
            break;
        }
    }
    // What it wrote just before it ended, but not what something it left running goes on
    // writing.
    if (Outcome.End == peExited) PassOnAvailable(ReadEnd.Get(), Run.Output, 1 << 20);
    return Outcome;
}

std::optional<std::string> FileArgument(const std::string& Folder, const std::string& Name) {
    const std::wstring Long = Widen(Name);
    if (WorkingFolderPath(Folder)) {
        if (PlainName(Long)) return ".\\" + Name;
        if (const std::optional<std::wstring> Short = ShortPath(Folder + "\\" + Name)) {
            const std::wstring ShortName = Short->substr(Short->find_last_of(L'\\') + 1);
            if (PlainName(ShortName)) return ".\\" + Narrow(ShortName);
        }
    }
    // The whole path, past the system's name rules: a program that opens its argument with the
    // system's file calls opens the file itself, not a device, if the path is ASCII.
    const std::wstring Full = LongPath(Folder + "\\" + Name);
    for (const wchar_t C : Full) {
        if (C < 0x20 || C > 0x7E) return std::nullopt;
    }
    return Narrow(Full);
}

std::optional<std::string> WorkingFolderPath(const std::string& Folder) {
    const std::wstring Long = Widen(Folder);
    if (PlainFolder(Long)) return Folder;
    const std::optional<std::wstring> Short = ShortPath(Folder);
    if (Short && PlainFolder(*Short)) return Narrow(*Short);
    return std::nullopt;
}

}  // namespace marrowgate::platform
