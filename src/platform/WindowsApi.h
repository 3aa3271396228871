#pragma once

// Windows' own headers, without the macros that would rename the program's own functions
// (CopyFile, DeleteFile, CreateDirectory, SetCurrentDirectory) to their ANSI or wide twins.
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef SetCurrentDirectory

#include <string>

namespace marrowgate::platform {

/// The text Windows gives for an error code.
std::string WindowsErrorText(DWORD Code);

}  // namespace marrowgate::platform
