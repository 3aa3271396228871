#pragma once

#include <string>

namespace marrowgate {

/// Shows a text file to the user: in Notepad, through the shell, on Windows; in the desktop's
/// viewer for the file elsewhere (no shell is involved: the path is one argument). Returns
/// false when that fails.
bool OpenDocument(const std::string& Path);

}  // namespace marrowgate
