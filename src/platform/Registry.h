// The current user's registry: keys opened one at a time, string values read and written.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// The current user's registry hive: one key open at a time, string values read and written.
/// Key paths are given from the hive root with a leading "\" ("\Software\Vendor\Product").
/// Key and value names compare without regard to case; a value name may contain "\".
class TRegistry {
  public:
    virtual ~TRegistry() = default;

    /// Leaves the open key, then opens `Key` for reading. Returns false when it does not exist;
    /// reads then find nothing.
    virtual bool OpenKeyReadOnly(const std::string& Key) = 0;

    /// Leaves the open key, then opens `Key` for writing, creating it and missing parent keys.
    /// Returns false when that fails; a following write then throws.
    virtual bool OpenKey(const std::string& Key) = 0;

    /// The value `Name` of the open key as text, ending at its first NUL. A missing key or
    /// value and a value without data read as "". An expandable string reads as it is stored.
    /// Throws ERegistryException for a value of any other type that holds data.
    std::string ReadString(std::string_view Name) {
        std::string Value;
        ReadString(Name, Value);
        return Value;
    }
    /// The same, assigned to `Value`: a loop that reads many values keeps one buffer.
    virtual void ReadString(std::string_view Name, std::string& Value) = 0;

    /// Sets `Name` to the string `Value` in the key opened for writing, replacing a value of any
    /// type. Throws ERegistryException when no key is open for writing or the write fails.
    virtual void WriteString(std::string_view Name, const std::string& Value) = 0;

    /// Throws ERegistryException, saying why, when values written to `Key` could not be stored
    /// (the store's file cannot be written, say); writes nothing.
    virtual void CheckWritable(const std::string& Key) = 0;

    /// What the registry had to do that its user should know of (a store it could not read, set
    /// aside and begun afresh), once: empty when there is nothing, or when it was taken before.
    virtual std::string TakeNotice() { return {}; }

    /// Closes the open key. Everything written since the last CloseKey, to this key or to keys
    /// left before, is stored for good once this returns; throws ERegistryException when it
    /// cannot be stored.
    virtual void CloseKey() = 0;
};

/// Closes the registry's key when a scope ends. A failure to close then is dropped: after an
/// error the error that ended the scope is the one that counts, and a key that was written to
/// must be closed explicitly first to learn whether its values were stored.
class TKeyCloser {
  public:
    explicit TKeyCloser(TRegistry& Registry) : Registry_(Registry) {}
    ~TKeyCloser();
    TKeyCloser(const TKeyCloser&) = delete;
    TKeyCloser& operator=(const TKeyCloser&) = delete;

  private:
    TRegistry& Registry_;
};

/// The registry of the user running the program: the real one on Windows, a REGEDIT4 file in
/// the user's configuration folder elsewhere.
std::unique_ptr<TRegistry> CreateUserRegistry();

/// The folder for the files the program keeps beside the user's store (a log of its last
/// send): the store file's own folder; on Windows, where the registry is the store, the
/// program's folder in the user's local application data. It may not exist yet.
std::string UserStoreFolder();

}  // namespace marrowgate::platform
