#include "catalogue/Store.h"

#include "catalogue/NumberText.h"
#include "platform/Errors.h"

namespace marrowgate {

namespace {

std::string ReadRequired(platform::TRegistry& Registry, const char* Name) {
    std::string Value = Registry.ReadString(Name);
    if (Value.empty()) throw EAbort();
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
                      const TPackages& Packages) {
    platform::TKeyCloser Closer(Registry_);
    Registry_.OpenKey(MainKey);
    Registry_.WriteString(SourceFolderValue, Source);
    Registry_.WriteString(DestinationFolderValue, Destination);
    Registry_.OpenKey(PackagesKey);
    for (const auto& Package : Packages) {
        Registry_.WriteString(Package->Name, FloatToStr(InstallStamp(*Package), DecimalSeparator_));
    }
    Registry_.CloseKey();
}

TStampReader::TStampReader(TStore& Store) : Store_(Store), Closer_(Store.Registry()) {
    Store_.Registry().OpenKeyReadOnly(PackagesKey);
}

TDateTime TStampReader::ReadStamp(const std::string& Name) {
    return StrToFloat(Store_.Registry().ReadString(Name), Store_.DecimalSeparator());
}

}  // namespace marrowgate
