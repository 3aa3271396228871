#pragma once

#include <string>

namespace marrowgate::platform {

/// Reads the whole file at `Path` into `Text`. Returns 0, or the errno of the failure.
int ReadWholeFile(const std::string& Path, std::string& Text);

}  // namespace marrowgate::platform
