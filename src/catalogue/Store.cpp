#include "catalogue/Store.h"

#include "catalogue/NumberText.h"
#include "platform/Errors.h"

namespace marrowgate {

namespace {

std::string ReadRequired(platform::TRegistry& Registry, const char* Name) {
    std::string Value = Registry.ReadString(Name);
    if (Value.empty()) throw platform::EAbort();
    return Value;
}

}  // namespace

TDateTime InstallStamp(const TFilePackage& Package) {
    return Package.Selected ? Package.NewestTime : 0;
}

std::string TStore::ReadFolders(const std::function<void(const std::string&)>& ApplySource) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKeyReadOnly(MainKey);
    ApplySource(ReadRequired(Registry_, SourceFolderValue));
    return ReadRequired(Registry_, DestinationFolderValue);
}

void TStore::WriteAll(const std::string& Source, const std::string& Destination,
                      const TPackages& Packages,
                      const std::unordered_set<const TFilePackage*>& Unrecorded) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKey(MainKey);
    Registry_.WriteString(SourceFolderValue, Source);
    Registry_.WriteString(DestinationFolderValue, Destination);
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

void TStore::CheckWritable() {
    Registry_.CheckWritable(MainKey);
}

TStampReader::TStampReader(TStore& Store) : Store_(Store), Closer_(Store.Registry()) {
    Store_.Registry().OpenKeyReadOnly(PackagesKey);
}

TDateTime TStampReader::ReadStamp(std::string_view Name) {
    Store_.Registry().ReadString(Name, Text_);
    return StrToFloat(Text_, Store_.DecimalSeparator());
}

}  // namespace marrowgate
