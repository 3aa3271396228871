// The registry of Windows, under HKEY_CURRENT_USER.
#pragma once

#include "platform/Registry.h"
#include "platform/WindowsApi.h"

namespace marrowgate::platform {

/// The real registry of the current user (HKEY_CURRENT_USER). Writes are stored at once.
class TRegistryWindows : public TRegistry {
  public:
    TRegistryWindows() = default;
    ~TRegistryWindows() override;
    TRegistryWindows(const TRegistryWindows&) = delete;
    TRegistryWindows& operator=(const TRegistryWindows&) = delete;

    bool OpenKeyReadOnly(const std::string& Key) override;
    bool OpenKey(const std::string& Key) override;
    using TRegistry::ReadString;
    void ReadString(std::string_view Name, std::string& Value) override;
    void WriteString(std::string_view Name, const std::string& Value) override;
    void CloseKey() override;
    void CheckWritable(const std::string& Key) override;

  private:
    HKEY Key_ = nullptr;
    bool Writable_ = false;
    /// Why the last key opened for writing could not be; ERROR_SUCCESS when it could.
    LONG OpenError_ = ERROR_SUCCESS;
};

}  // namespace marrowgate::platform
