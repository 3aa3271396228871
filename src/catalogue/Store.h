// The store: the folders of the last transfer and one install stamp per package.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/Package.h"
#include "platform/Registry.h"

namespace marrowgate {

/// Where the store keeps the folders of the last transfer.
inline constexpr const char* MainKey = "\\Software\\Brindlewick\\Marrowgate";
/// Where the store keeps one install stamp per package name.
inline constexpr const char* PackagesKey = "\\Software\\Brindlewick\\Marrowgate\\Packages";
/// Where the store keeps, per package name, the stamp whose files last reached the calculator.
inline constexpr const char* SentKey = "\\Software\\Brindlewick\\Marrowgate\\Sent";
inline constexpr const char* SourceFolderValue = "Source Folder";
inline constexpr const char* DestinationFolderValue = "Destination Folder";

/// The stamp recorded for a package at a transfer: its newest file time when it is selected,
/// 0 (declined) when it is not.
TDateTime InstallStamp(const TFilePackage& Package);

/// The folders and install stamps kept between runs, in the registry.
class TStore {
  public:
    /// Stamps are written with `DecimalSeparator`, the user's locale's separator.
    TStore(platform::TRegistry& Registry, char DecimalSeparator)
        : Registry_(Registry), DecimalSeparator_(DecimalSeparator) {}

    /// Reads "Source Folder" and passes it to `ApplySource`, then reads and returns "Destination
    /// Folder". Throws EAbort when either is empty (what `ApplySource` did stays done), and
    /// ERegistryException when a value is not a string.
    std::string ReadFolders(const std::function<void(const std::string&)>& ApplySource);

    /// The text stored under `ValueName` in MainKey ("Source Folder", say); empty when there is
    /// none. Throws ERegistryException when the value is not a string.
    std::string StoredValue(const char* ValueName);
    /// Writes texts under MainKey, creating it as needed. Throws ERegistryException on failure.
    void WriteValues(const std::vector<std::pair<const char*, std::string>>& Values);

    /// Writes both folders, then one stamp per package (InstallStamp) in catalogue order,
    /// creating the keys as needed; the stamps of the packages in `Unrecorded` stay as they
    /// were. The first failure throws; what was written before it stays.
    void WriteAll(const std::string& Source, const std::string& Destination,
                  const TPackages& Packages,
                  const std::unordered_set<const TFilePackage*>& Unrecorded = {});

    /// Records `Stamps` (package name, stamp) under SentKey: what reached the calculator. The
    /// first failure throws; what was written before it stays.
    void WriteSent(const std::vector<std::pair<std::string, TDateTime>>& Stamps);

    /// Throws ERegistryException, saying why, when WriteAll could not store what it writes.
    void CheckWritable();

    platform::TRegistry& Registry() const { return Registry_; }
    char DecimalSeparator() const { return DecimalSeparator_; }

  private:
    platform::TRegistry& Registry_;
    char DecimalSeparator_;
};

/// Reads install stamps while it lives: the "Packages" key (or `Key`) stays open read-only.
class TStampReader {
  public:
    explicit TStampReader(TStore& Store, const char* Key = PackagesKey);

    /// The stamp stored for `Name`, with "." or "," as its separator, whichever the locale that
    /// wrote it had; none when it is missing or not a number. Throws ERegistryException when
    /// the value is not a string.
    std::optional<TDateTime> ReadStamp(std::string_view Name);

  private:
    TStore& Store_;
    platform::TKeyCloser Closer_;
    std::string Text_;  // one buffer for every stamp read
};

/// Sets each package's SentTime from the stamps under SentKey (nothing where none is stored or
/// it cannot be read).
void ReadSentStamps(TStore& Store, TPackages& Packages);

}  // namespace marrowgate
