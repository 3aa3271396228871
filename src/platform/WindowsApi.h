// Windows' own headers, and text and paths as its wide calls take them.
#pragma once

// Windows' own headers, without the macros that would rename the program's own functions
// (CopyFile, DeleteFile, CreateDirectory, RemoveDirectory, SetCurrentDirectory) to their ANSI or
// wide twins.
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef RemoveDirectory
#undef SetCurrentDirectory

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// Text of the program (UTF-8) as Windows' wide text, and back: the program calls Windows'
/// wide functions, so that every name Windows can hold reaches it whole, whatever the user's
/// code page. What is not UTF-8, or not UTF-16, becomes U+FFFD.
std::wstring Widen(std::string_view Text);
std::string Narrow(std::wstring_view Text);

/// `Path` as Windows' wide functions take any path: absolute (against the current folder), with
/// the "\\?\" prefix that lifts the limit of 260 characters and leaves every name as it is (a
/// device name such as "aux.89p" is a file there, never the device).
std::wstring LongPath(const std::string& Path);

/// The text Windows gives for an error code, its "%1" (as in "Bad EXE format for %1.") filled
/// with `Insert`.
std::string WindowsErrorText(DWORD Code, std::string_view Insert = "the file");

}  // namespace marrowgate::platform
