// The link cables and calculators plugged in, what stands in the way of using them, and the
// choice of cable made for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkChoice.h"
#include "platform/UsbDevices.h"

namespace marrowgate {

/// Texas Instruments' USB vendor id.
inline constexpr std::uint16_t TexasInstrumentsVendor = 0x0451;

/// What a Texas Instruments USB device is to the wizard.
enum TDeviceRole : std::uint8_t {
    drSilverLink,       ///< the SilverLink cable (TI-GRAPH LINK USB)
    drTitanium,         ///< a TI-89 Titanium on its own USB port (DirectLink)
    drOtherCalculator,  ///< a calculator that does not take TI-89 files
};

/// The Texas Instruments devices the wizard knows, by product id.
struct TKnownUsbDevice {
    std::uint16_t Product;
    TDeviceRole Role;
    const char* Name;
};
inline constexpr TKnownUsbDevice KnownUsbDevices[] = {
    {0xE001, drSilverLink, "SilverLink"},      {0xE004, drTitanium, "TI-89 Titanium"},
    {0xE003, drOtherCalculator, "TI-84 Plus"}, {0xE008, drOtherCalculator, "TI-84 Plus"},
    {0xE012, drOtherCalculator, "TI-Nspire"},  {0xE01C, drOtherCalculator, "TI-Nspire"},
    {0xE022, drOtherCalculator, "TI-Nspire"},
};

/// Whether the user may open a device, and where not, why.
enum TDeviceAccess : std::uint8_t {
    daGranted,
    daNoRule,           ///< Linux: no device rule names it
    daNotReplugged,     ///< Linux: the rules came after it was plugged in
    daNotTheSeatsUser,  ///< Linux: the rules give it to the desktop's user, and this is not them
    daNoDriver,         ///< Windows: no driver is installed for it
};

/// A known device that is plugged in.
struct TFoundDevice {
    const TKnownUsbDevice* Known = nullptr;
    TDeviceAccess Access = daGranted;
    /// The cause is the likeliest of several the system's records cannot tell apart.
    bool Likeliest = false;
    /// Where the system keeps it (its node, its instance id).
    std::string Node;
};

/// What is plugged in.
struct TCableReport {
    /// The system lists its USB devices: detection ran.
    bool Detected = false;
    std::vector<TFoundDevice> Found;
};

/// How the face reads what the system says of its USB devices: empty where detection cannot
/// run.
using TUsbReader = std::function<std::optional<platform::TUsbFacts>()>;
/// This machine's reader: the system under platform::SystemRoot().
TUsbReader UsbReaderOfThisMachine();

/// The known devices among the system's, each with the user's access to it.
TCableReport FindCables(const std::optional<platform::TUsbFacts>& Facts);
/// FindCables of what `Reader` reads; nothing detected where it is empty or fails.
TCableReport FindCables(const TUsbReader& Reader);

/// The cable a device is reached through: SilverLink for the cable, DirectLink for a calculator.
const char* CableOf(const TKnownUsbDevice& Known);
/// Whether the link program can send to `Calculator` through this device: the user may open
/// it, and it is the SilverLink, or a TI-89 Titanium where the calculator takes TI-89 files.
bool Usable(const TFoundDevice& Device, TModel Calculator);

/// What a device is to a send to `Calculator`, in the order it is judged.
enum TDeviceStanding {
    dsUsable,           ///< Usable
    dsOtherCalculator,  ///< a calculator that does not take TI-89 files
    dsWrongCalculator,  ///< the user may open it, but it does not take `Calculator`'s files
    dsDenied,           ///< the user may not open it (AccessHint says why)
};
TDeviceStanding StandingOf(const TFoundDevice& Device, TModel Calculator);

/// The choice to send through: `Saved` where it names a device that is plugged in (a
/// Titanium's DirectLink with the Titanium as the calculator); else the one usable device, or
/// where none is, the one that would serve were the user allowed to open it (SilverLink on port
/// 1; DirectLink on port 1 to a TI-89 Titanium); else `Saved`.
TLinkChoice ChoiceForDevices(const TCableReport& Report, const TLinkChoice& Saved);

/// Why sending through `Choice` cannot work, in one sentence with what to do: no device for a
/// USB cable, one the user may not open, a calculator that does not take the files. Nothing
/// where it may work, and where it cannot be known (detection did not run, a serial, parallel
/// or virtual cable).
std::optional<std::string> SendObstacle(const TCableReport& Report, const TLinkChoice& Choice);

/// What was found, in one line for the transfer page ("SilverLink found", "no cable found:
/// plug it in, or choose a serial cable"); empty where detection did not run or the cable
/// cannot be detected.
std::string FoundLine(const TCableReport& Report, const TLinkChoice& Choice);

/// What a cause of a denied device means and what to do about it.
std::string AccessHint(const TFoundDevice& Device);

/// The access in a word for scripts: "granted", "no-rule", "not-replugged",
/// "not-the-seats-user", "no-driver".
const char* AccessWord(TDeviceAccess Access);

}  // namespace marrowgate
