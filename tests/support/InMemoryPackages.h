#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/Package.h"

namespace marrowgate::test {

/// A package held in memory: its files exist only as search records.
inline std::unique_ptr<TFilePackage> MakePackage(platform::TFileSystem& Files, std::string Name,
                                                 bool Installed, bool Selected,
                                                 const std::vector<std::string>& FileNames = {}) {
    auto P = std::make_unique<TFilePackage>(Files);
    P->Name = std::move(Name);
    P->Installed = Installed;
    P->Selected = Selected;
    for (const std::string& FileName : FileNames) {
        platform::TSearchRec Record;
        Record.Name = FileName;
        P->AddReference(Record);
    }
    return P;
}

}  // namespace marrowgate::test
