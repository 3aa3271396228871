#pragma once

#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Registry.h"

namespace marrowgate::test {

/// Fails the Nth string write (counting from 1) and forwards everything else.
class FailingRegistry : public platform::TRegistry {
  public:
    FailingRegistry(platform::TRegistry& Real, int FailingWrite)
        : Real_(Real), FailingWrite_(FailingWrite) {}
    bool OpenKeyReadOnly(const std::string& Key) override { return Real_.OpenKeyReadOnly(Key); }
    bool OpenKey(const std::string& Key) override { return Real_.OpenKey(Key); }
    using TRegistry::ReadString;
    void ReadString(std::string_view Name, std::string& Value) override {
        Real_.ReadString(Name, Value);
    }
    void WriteString(std::string_view Name, const std::string& Value) override {
        if (++Writes_ == FailingWrite_) throw platform::ERegistryException("injected failure");
        Real_.WriteString(Name, Value);
    }
    void CloseKey() override { Real_.CloseKey(); }
    void CheckWritable(const std::string& Key) override { Real_.CheckWritable(Key); }

  private:
    platform::TRegistry& Real_;
    int FailingWrite_;
    int Writes_ = 0;
};

}  // namespace marrowgate::test
