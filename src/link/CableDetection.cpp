// The link cables and calculators plugged in, what stands in the way of using them, and the
// choice of cable made for the user.
#include "link/CableDetection.h"

#include <algorithm>
#include <cstdio>

#include "platform/AsciiText.h"

namespace marrowgate {

namespace {

/// Whether a rules line, lower-cased, names the device: its vendor, and its product or none.
bool RuleNames(std::string_view Line, std::uint16_t Product) {
    char Vendor[32], Wanted[32];
    std::snprintf(Vendor, sizeof Vendor, "idvendor}==\"%04x\"", TexasInstrumentsVendor);
    std::snprintf(Wanted, sizeof Wanted, "idproduct}==\"%04x\"", Product);
    if (Line.find(Vendor) == std::string_view::npos) return false;
    return Line.find("idproduct}==") == std::string_view::npos ||
           Line.find(Wanted) != std::string_view::npos;
}

bool AnyRuleNames(const std::vector<platform::TDeviceRulesFile>& Rules, std::uint16_t Product) {
    for (const platform::TDeviceRulesFile& File : Rules) {
        const std::string Text = platform::AsciiLower(File.Text);
        std::size_t Start = 0;
        while (Start < Text.size()) {
            std::size_t End = Text.find('\n', Start);
            if (End == std::string::npos) End = Text.size();
            const std::string_view Line = std::string_view(Text).substr(Start, End - Start);
            const std::size_t First = Line.find_first_not_of(" \t");
            if (First != std::string_view::npos && Line[First] != '#' && RuleNames(Line, Product))
                return true;
            Start = End + 1;
        }
    }
    return false;
}

/// Whether udev's record says that the device was given to the desktop's user: the link
/// library's rules set ID_PDA, which the seat's rules turn into the "uaccess" tag.
bool GivenToTheSeat(std::string_view Record) {
    for (const std::string_view Line : {"E:ID_PDA=1", "G:uaccess", "Q:uaccess"}) {
        const std::size_t At = Record.find(Line);
        if (At != std::string_view::npos && (At == 0 || Record[At - 1] == '\n')) return true;
    }
    return false;
}

TDeviceAccess AccessOf(const platform::TUsbDevice& Device, const platform::TUsbFacts& Facts,
                       bool& Likeliest) {
    if (Device.Openable) return daGranted;
    if (Device.WithoutDriver) return daNoDriver;
    if (!AnyRuleNames(Facts.Rules, Device.Product)) return daNoRule;
    if (!Device.UdevRecord) {
        // No record to tell by: a rule that came after the plugging in is the likeliest.
        Likeliest = true;
        return daNotReplugged;
    }
    return GivenToTheSeat(*Device.UdevRecord) ? daNotTheSeatsUser : daNotReplugged;
}

bool IsUsbCable(const std::string& Cable) {
    return Cable == "SilverLink" || Cable == "DirectLink";
}

/// The found devices reached through `Cable`.
std::vector<const TFoundDevice*> DevicesOf(const TCableReport& Report, const std::string& Cable) {
    std::vector<const TFoundDevice*> Devices;
    for (const TFoundDevice& Device : Report.Found) {
        if (Cable == CableOf(*Device.Known)) Devices.push_back(&Device);
    }
    return Devices;
}

}  // namespace

TUsbReader UsbReaderOfThisMachine() {
    return [] { return platform::ReadUsbFacts(platform::SystemRoot()); };
}

TCableReport FindCables(const std::optional<platform::TUsbFacts>& Facts) {
    TCableReport Report;
    if (!Facts) return Report;
    Report.Detected = true;
    for (const platform::TUsbDevice& Device : Facts->Devices) {
        if (Device.Vendor != TexasInstrumentsVendor) continue;
        const auto Known =
            std::find_if(std::begin(KnownUsbDevices), std::end(KnownUsbDevices),
                         [&](const TKnownUsbDevice& K) { return K.Product == Device.Product; });
        if (Known == std::end(KnownUsbDevices)) continue;
        TFoundDevice Found;
        Found.Known = Known;
        Found.Access = AccessOf(Device, *Facts, Found.Likeliest);
        Found.Node = Device.Node;
        Report.Found.push_back(std::move(Found));
    }
    return Report;
}

TCableReport FindCables(const TUsbReader& Reader) {
    if (!Reader) return {};
    try {
        return FindCables(Reader());
    } catch (const std::exception&) {
        // What cannot be read detects nothing: the send goes on as chosen.
        return {};
    }
}

const char* CableOf(const TKnownUsbDevice& Known) {
    return Known.Role == drSilverLink ? "SilverLink" : "DirectLink";
}

/// Whether the device would take the files of `Calculator`, were the user allowed to open it.
bool Serves(const TFoundDevice& Device, TModel Calculator) {
    switch (Device.Known->Role) {
        case drSilverLink:
            return true;
        case drTitanium:
            return TakesTi89Files(Calculator);
        case drOtherCalculator:
            break;
    }
    return false;
}

bool Usable(const TFoundDevice& Device, TModel Calculator) {
    return Device.Access == daGranted && Serves(Device, Calculator);
}

TDeviceStanding StandingOf(const TFoundDevice& Device, TModel Calculator) {
    if (Usable(Device, Calculator)) return dsUsable;
    if (Device.Known->Role == drOtherCalculator) return dsOtherCalculator;
    return Device.Access == daGranted ? dsWrongCalculator : dsDenied;
}

TLinkChoice ChoiceForDevices(const TCableReport& Report, const TLinkChoice& Saved) {
    TLinkChoice Chosen = Saved;
    const std::vector<const TFoundDevice*> Named = DevicesOf(Report, Saved.Cable);
    if (Named.empty()) {
        // The one device that would serve, usable or not: where the user may not open it, the
        // page says why rather than that nothing is plugged in.
        std::vector<const TFoundDevice*> Serving, Usables;
        for (const TFoundDevice& Device : Report.Found) {
            if (Serves(Device, Saved.Calculator)) Serving.push_back(&Device);
            if (Usable(Device, Saved.Calculator)) Usables.push_back(&Device);
        }
        const TFoundDevice* One = Usables.size() == 1   ? Usables.front()
                                  : Serving.size() == 1 ? Serving.front()
                                                        : nullptr;
        if (One == nullptr) return Saved;
        Chosen.Cable = CableOf(*One->Known);
        Chosen.Port = 1;
        if (One->Known->Role == drTitanium) Chosen.Calculator = mdTi89Titanium;
        return Chosen;
    }
    // DirectLink reaches a calculator of its own: a Titanium plugged in is the calculator.
    const bool Titanium = std::any_of(Named.begin(), Named.end(), [](const TFoundDevice* D) {
        return D->Known->Role == drTitanium;
    });
    if (Titanium && TakesTi89Files(Saved.Calculator)) Chosen.Calculator = mdTi89Titanium;
    return Chosen;
}

std::string AccessHint(const TFoundDevice& Device) {
    const std::string Name = Device.Known->Name;
    switch (Device.Access) {
        case daGranted:
            return Name + " found";
        case daNoRule:
            return "no device rule lets you use the " + Name +
                   ": install the link library's rules (Debian's package libticables2-8, which "
                   "tilp2 brings), then unplug it and plug it in again";
        case daNotReplugged:
            if (Device.Likeliest)
                return "you may not use the " + Name +
                       ": unplug it and plug it in again (the device rules may have come after "
                       "it was plugged in); if that does not help, log in at the computer's own "
                       "desktop, or ask for a rule with GROUP=\"plugdev\" MODE=\"0660\"";
            return "the device rules came after the " + Name +
                   " was plugged in: unplug it and plug it in again";
        case daNotTheSeatsUser:
            return "the device rules give the " + Name +
                   " to the user at the computer's own desktop, and this is another login "
                   "(remote, or a second user): log in at the desktop, or ask the administrator "
                   "for a rule with GROUP=\"plugdev\" MODE=\"0660\"";
        case daNoDriver:
            return "Windows has no driver for the " + Name +
                   ": install the USB driver that comes with TiLP, then unplug it and plug it in "
                   "again";
    }
    return Name;
}

const char* AccessWord(TDeviceAccess Access) {
    switch (Access) {
        case daNoRule:
            return "no-rule";
        case daNotReplugged:
            return "not-replugged";
        case daNotTheSeatsUser:
            return "not-the-seats-user";
        case daNoDriver:
            return "no-driver";
        case daGranted:
            break;
    }
    return "granted";
}

std::optional<std::string> SendObstacle(const TCableReport& Report, const TLinkChoice& Choice) {
    if (!Report.Detected || !IsUsbCable(Choice.Cable)) return std::nullopt;
    const std::vector<const TFoundDevice*> Devices = DevicesOf(Report, Choice.Cable);
    for (const TFoundDevice* Device : Devices) {
        if (Usable(*Device, Choice.Calculator)) return std::nullopt;
    }
    if (Devices.empty()) {
        return Choice.Cable == "SilverLink"
                   ? "No SilverLink cable is plugged in: plug it in, or choose the cable you use."
                   : "No calculator is plugged in by its own USB cable: plug it in, or choose "
                     "the cable you use.";
    }
    const TFoundDevice& First = *Devices.front();
    switch (StandingOf(First, Choice.Calculator)) {
        case dsOtherCalculator:
            return std::string("A ") + First.Known->Name +
                   " is plugged in: it does not take TI-89 files. Plug in a TI-89 Titanium, or "
                   "choose the cable you use.";
        case dsWrongCalculator:
            return std::string("A ") + First.Known->Name + " does not take the files of a " +
                   ModelCaption(Choice.Calculator) + ": choose the calculator you use.";
        case dsUsable:  // none is: returned above
        case dsDenied:
            break;
    }
    std::string Hint = AccessHint(First);
    Hint[0] = platform::AsciiUpperChar(Hint[0]);
    return Hint + ".";
}

std::string FoundLine(const TCableReport& Report, const TLinkChoice& Choice) {
    if (!Report.Detected || !IsUsbCable(Choice.Cable)) return {};
    const std::vector<const TFoundDevice*> Devices = DevicesOf(Report, Choice.Cable);
    if (Devices.empty())
        return Choice.Cable == "SilverLink" ? "no cable found: plug it in, or choose a serial cable"
                                            : "no calculator found: plug it in";
    for (const TFoundDevice* Device : Devices) {
        if (Usable(*Device, Choice.Calculator)) return std::string(Device->Known->Name) + " found";
    }
    const TFoundDevice& First = *Devices.front();
    if (First.Access == daGranted)
        return std::string(First.Known->Name) + " found: it does not take these files";
    return std::string(First.Known->Name) + " found, but you may not use it";
}

}  // namespace marrowgate
