// The USB devices of a Windows system, as the device installer lists them, and their drivers.
#include "platform/UsbDevices.h"

#include "platform/WindowsApi.h"

#include <cfgmgr32.h>
#include <setupapi.h>

namespace marrowgate::platform {

namespace {

/// Owns a device information set.
class TDeviceSet {
  public:
    TDeviceSet()
        : Set_(SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES)) {}
    ~TDeviceSet() {
        if (Valid()) SetupDiDestroyDeviceInfoList(Set_);
    }
    TDeviceSet(const TDeviceSet&) = delete;
    TDeviceSet& operator=(const TDeviceSet&) = delete;
    bool Valid() const { return Set_ != INVALID_HANDLE_VALUE; }
    HDEVINFO Handle() const { return Set_; }

  private:
    HDEVINFO Set_;
};

/// The first of a device's hardware ids ("USB\VID_0451&PID_E001&REV_0103"), the most exact.
std::wstring FirstHardwareId(HDEVINFO Set, SP_DEVINFO_DATA& Info) {
    wchar_t Ids[1024] = {};
    DWORD Type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(Set, &Info, SPDRP_HARDWAREID, &Type,
                                           reinterpret_cast<BYTE*>(Ids),
                                           sizeof Ids - 2 * sizeof(wchar_t), nullptr))
        return {};
    return Ids;  // a list of strings: the first ends at its null
}

std::wstring InstanceId(HDEVINFO Set, SP_DEVINFO_DATA& Info) {
    wchar_t Id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(Set, &Info, Id, static_cast<DWORD>(std::size(Id)), nullptr))
        return {};
    return Id;
}

}  // namespace

std::optional<TUsbFacts> ReadUsbFacts(const std::string&) {
    const TDeviceSet Devices;
    if (!Devices.Valid()) return std::nullopt;
    TUsbFacts Facts;
    SP_DEVINFO_DATA Info{};
    Info.cbSize = sizeof Info;
    for (DWORD I = 0; SetupDiEnumDeviceInfo(Devices.Handle(), I, &Info); ++I) {
        const auto Ids = UsbIdsOfHardwareId(Narrow(FirstHardwareId(Devices.Handle(), Info)));
        if (!Ids) continue;
        TUsbDevice Device;
        Device.Vendor = Ids->first;
        Device.Product = Ids->second;
        Device.Node = Narrow(InstanceId(Devices.Handle(), Info));
        ULONG Status = 0, Problem = 0;
        Device.WithoutDriver =
            CM_Get_DevNode_Status(&Status, &Problem, Info.DevInst, 0) == CR_SUCCESS &&
            (Status & DN_HAS_PROBLEM) != 0 && Problem == CM_PROB_FAILED_INSTALL;
        Device.Openable = !Device.WithoutDriver;
        Facts.Devices.push_back(std::move(Device));
    }
    return Facts;
}

}  // namespace marrowgate::platform
