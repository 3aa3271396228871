// The USB devices plugged into this machine, and what the system says of the user's access.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate::platform {

/// A USB device the system lists as present.
struct TUsbDevice {
    std::uint16_t Vendor = 0;
    std::uint16_t Product = 0;
    /// Where the system keeps it: on Linux its node ("/dev/bus/usb/001/004" under the system
    /// root), on Windows its instance id.
    std::string Node;
    /// This process may open it: on Linux the node is readable and writable by the user; on
    /// Windows a driver is installed for it.
    bool Openable = false;
    /// Windows: the device has no driver (its problem code is "failed install", 28).
    bool WithoutDriver = false;
    /// Linux: what udev recorded of the device when it was plugged in ("E:ID_PDA=1", "G:uaccess"
    /// lines), where udev keeps records; nothing where there is no record of it.
    std::optional<std::string> UdevRecord;
};

/// A file of device rules (udev's), by its path and its text.
struct TDeviceRulesFile {
    std::string Path;
    std::string Text;
};

/// What the system says of its USB devices.
struct TUsbFacts {
    std::vector<TUsbDevice> Devices;
    /// Linux: the rules files of every rules folder (those of the administrator, the runtime and
    /// the packages), in that order; none on Windows.
    std::vector<TDeviceRulesFile> Rules;
    /// Linux: udev keeps records of the devices it set up ("/run/udev/data").
    bool UdevRecords = false;
};

/// The root the system's own folders are read under: MARROWGATE_SYSTEM_ROOT where it is set (for
/// tests, which build a tree of their own), else "/".
std::string SystemRoot();

/// The USB devices present and what the system says of them, read under `Root` (Linux: "sys/
/// bus/usb/devices", "dev/bus/usb", "run/udev/data", the rules folders; Windows asks the system
/// and ignores it). Nothing where the system lists no USB devices here (no such folder, no
/// device list): detection cannot run.
std::optional<TUsbFacts> ReadUsbFacts(const std::string& Root);

/// The vendor and product of a Windows hardware id ("USB\VID_0451&PID_E001&REV_0103", in any
/// case); nothing for an id that is not a USB device's with both.
std::optional<std::pair<std::uint16_t, std::uint16_t>> UsbIdsOfHardwareId(std::string_view Id);

}  // namespace marrowgate::platform
