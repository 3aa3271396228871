// The registry kept in one REGEDIT4 file, for systems without a registry.
#pragma once

#include <string>

#include "platform/Registry.h"
#include "platform/RegistryDocument.h"

namespace marrowgate::platform {

/// The registry kept in one REGEDIT4 text file, for systems without a registry. The file is
/// read again whenever it changed on disk since this object last read or wrote it. Writes are
/// kept in memory, also while other keys are opened, until CloseKey; then, holding an exclusive
/// lock on a lock file beside it (".lock"), it reads the file again, puts the writes on top, and
/// replaces the whole file atomically (a temporary file in the same folder, flushed, renamed
/// over the old one), readable by its owner only: programs writing at once queue and lose
/// nothing. Lines that cannot be read are skipped; such a file is kept aside under the first
/// free name of ".bad", ".bad.1", ... before the next write. Temporary files that a write killed
/// part-way left are removed by the next write.
class TRegistryFile : public TRegistry {
  public:
    explicit TRegistryFile(std::string FilePath);
    /// Stores what was written to an open key; a failure to do so is ignored here.
    ~TRegistryFile() override;

    bool OpenKeyReadOnly(const std::string& Key) override;
    bool OpenKey(const std::string& Key) override;
    using TRegistry::ReadString;
    void ReadString(std::string_view Name, std::string& Value) override;
    void WriteString(std::string_view Name, const std::string& Value) override;
    void CloseKey() override;
    void CheckWritable(const std::string& Key) override;
    std::string TakeNotice() override;

    const std::string& FilePath() const { return FilePath_; }

  private:
    struct TFileStamp {
        bool Exists = false;
        long long Device = 0, Inode = 0, Size = 0, ModifiedNs = 0;
        bool operator==(const TFileStamp&) const = default;
    };

    TFileStamp StampOnDisk() const;
    void LeaveKey();
    /// Reads the file again when it changed on disk.
    void Refresh();
    void Store();
    /// Forgets what was read: the next open reads the file again, whatever it holds.
    void Invalidate();

    std::string FilePath_;
    TRegistryDocument Document_;
    TFileStamp Loaded_;
    bool Bad_ = false;                      // the file on disk could not be read, or not all of it
    std::string BadReason_;                 // why, for the notice
    std::string Notice_;                    // what TakeNotice hands on
    TRegistryKeyData* OpenData_ = nullptr;  // the open key's values; null while it has none
    bool Open_ = false;
    bool Writable_ = false;
    bool Dirty_ = false;
};

}  // namespace marrowgate::platform
