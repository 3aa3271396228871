#pragma once

// Windows' own headers, without the macros that would rename the program's own functions
// (CopyFile, DeleteFile, CreateDirectory, SetCurrentDirectory) to their ANSI or wide twins.
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef SetCurrentDirectory

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// Text of the program (UTF-8) as Windows' wide text, and back: the program calls Windows'
/// wide functions, so that every name Windows can hold reaches it whole, whatever the user's
/// code page. What is not UTF-8, or not UTF-16, becomes U+FFFD.
std::wstring Widen(std::string_view Text);
std::string Narrow(std::wstring_view Text);

/// The text Windows gives for an error code.
std::string WindowsErrorText(DWORD Code);

}  // namespace marrowgate::platform
