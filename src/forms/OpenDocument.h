// A text file shown in the desktop's viewer for it.
#pragma once

#include <string>

namespace marrowgate {

/// Shows a text file to the user in the desktop's viewer for the file (no shell is involved: the
/// path is one argument). Returns false when that fails.
bool OpenDocument(const std::string& Path);

}  // namespace marrowgate
