// The store: the folders of the last transfer and one install stamp per package.
#include "catalogue/Store.h"

#include "catalogue/NumberText.h"
#include "platform/Errors.h"

#include <exception>

namespace marrowgate {

namespace {

std::string ReadRequired(platform::TRegistry& Registry, const char* Name) {
    std::string Value = Registry.ReadString(Name);
    if (Value.empty()) throw platform::EAbort();
    return Value;
}

}  // namespace

// A selected package without files has a newest time of 0, so it is stored just like a declined
// one.
TDateTime InstallStamp(const TFilePackage& Package) {
    return Package.Selected ? Package.NewestTime : 0;
}

std::string TStore::ReadFolders(const std::function<void(const std::string&)>& ApplySource) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKeyReadOnly(MainKey);
    // The key stays open during the callback, and the destination is then read through it, so the
    // callback must not open another key on this registry.
    ApplySource(ReadRequired(Registry_, SourceFolderValue));
    return ReadRequired(Registry_, DestinationFolderValue);
}

std::string TStore::StoredValue(const char* ValueName) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKeyReadOnly(MainKey);
    return Registry_.ReadString(ValueName);
}

void TStore::WriteValues(const std::vector<std::pair<const char*, std::string>>& Values) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKey(MainKey);
    for (const auto& [Name, Text] : Values)
        Registry_.WriteString(Name, Text);
}

void TStore::WriteAll(const std::string& Source, const std::string& Destination,
                      const TPackages& Packages,
                      const std::unordered_set<const TFilePackage*>& Unrecorded) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKey(MainKey);
    Registry_.WriteString(SourceFolderValue, Source);
    Registry_.WriteString(DestinationFolderValue, Destination);
    // Names without a path are written to the key opened last, so both folders have to be written
    // before this switch.
    Registry_.OpenKey(PackagesKey);
    std::string Stamp;
    for (std::size_t I = 0; I < Packages.size(); ++I) {
        const TFilePackage& Package = *Packages[I];
        if (Unrecorded.count(&Package) != 0) continue;
        FloatToStr(InstallStamp(Package), DecimalSeparator_, Stamp);
        Registry_.WriteString(Package.Name, Stamp);
    }
    Registry_.CloseKey();
}

void TStore::WriteSent(const std::vector<std::pair<std::string, TDateTime>>& Stamps) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKey(SentKey);
    std::string Stamp;
    for (const auto& [Name, Time] : Stamps) {
        FloatToStr(Time, DecimalSeparator_, Stamp);
        Registry_.WriteString(Name, Stamp);
    }
}

void TStore::CheckWritable() {
    Registry_.CheckWritable(MainKey);
}

TStampReader::TStampReader(TStore& Store, const char* Key)
    : Store_(Store), Closer_(Store.Registry()) {
    Store_.Registry().OpenKeyReadOnly(Key);
}

std::optional<TDateTime> TStampReader::ReadStamp(std::string_view Name) {
    Store_.Registry().ReadString(Name, Text_);
    // A stamp has one separator and no grouping, so whichever it holds is its separator: the
    // stamps one locale wrote read the same under any other.
    const std::size_t Separator = Text_.find_first_of(".,");
    return TryStrToFloat(
        Text_, Separator == std::string::npos ? Store_.DecimalSeparator() : Text_[Separator]);
}

void ReadSentStamps(TStore& Store, TPackages& Packages) {
    TStampReader Stamps(Store, SentKey);
    for (auto& P : Packages) {
        try {
            P->SentTime = Stamps.ReadStamp(P->Name);
        } catch (const platform::ERegistryException&) {
            P->SentTime.reset();  // never sent from here
        }
    }
}

}  // namespace marrowgate
