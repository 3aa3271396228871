#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Registry.h"
#include "support/TempFolder.h"

namespace marrowgate::test {

/// Where the test registry keeps its file on systems without a registry.
std::string StoreFilePath(const TempFolder& Folder);

/// A registry for one test, empty at the start: a store file in `Folder` on systems without a
/// registry; on Windows the registry, with HKEY_CURRENT_USER turned to a scratch key of the test
/// process (the user's own keys are never touched).
std::unique_ptr<platform::TRegistry> MakeTestRegistry(const TempFolder& Folder);

/// Sets a value of any type, as another program could have left it. `Key` is a path from the
/// hive root ("\Software\..."); `Data` the raw bytes (for a string, without its closing NUL).
void SeedValue(const TempFolder& Folder, const std::string& Key, const std::string& Name,
               std::uint32_t Type, const std::string& Data);

}  // namespace marrowgate::test
