// Windows' own headers, and text and paths as its wide calls take them.
#include "platform/WindowsApi.h"

namespace marrowgate::platform {

std::wstring Widen(std::string_view Text) {
    // The API reports a length of 0 as an error, so empty text is answered here.
    if (Text.empty()) return {};
    const int Size = static_cast<int>(Text.size());
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, nullptr, 0);
    // The size is passed explicitly, so no closing NUL is counted and NULs inside the text are
    // converted too.
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Wide.data(), Length);
    return Wide;
}

std::string Narrow(std::wstring_view Text) {
    if (Text.empty()) return {};
    const int Size = static_cast<int>(Text.size());
    const int Length =
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
    std::string Narrowed(static_cast<std::size_t>(Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Narrowed.data(), Length, nullptr, nullptr);
    return Narrowed;
}

std::string WindowsErrorText(DWORD Code, std::string_view Insert) {
    wchar_t* Text = nullptr;
    const DWORD Length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::string Result =
        Length > 0 ? Narrow(std::wstring_view(Text, Length)) : "error " + std::to_string(Code);
    LocalFree(Text);
    while (!Result.empty() &&
           (Result.back() == '\n' || Result.back() == '\r' || Result.back() == ' ')) {
        Result.pop_back();
    }
    for (std::size_t At; (At = Result.find("%1")) != std::string::npos;)
        Result.replace(At, 2, Insert);
    return Result;
}

}  // namespace marrowgate::platform
