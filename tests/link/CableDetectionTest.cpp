#include "link/CableDetection.h"

#include <gtest/gtest.h>

#include "support/LinkPrinters.h"

namespace marrowgate {
namespace {

using platform::TUsbDevice;
using platform::TUsbFacts;

constexpr const char* LinkLibraryRules =
    "# Texas Instruments link cables support for hand-helds\n"
    "ACTION!=\"add\", GOTO=\"libticables_end\"\n"
    "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0451\", ATTR{idProduct}==\"e001\", ENV{ID_PDA}=\"1\"\n"
    "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0451\", ATTR{idProduct}==\"e004\", ENV{ID_PDA}=\"1\"\n"
    "LABEL=\"libticables_end\"\n";

TUsbDevice Plugged(std::uint16_t Product, bool Openable = true,
                   std::optional<std::string> Record = std::nullopt) {
    return {TexasInstrumentsVendor, Product, "/dev/bus/usb/001/004", Openable, false,
            std::move(Record)};
}

TEST(CableDetectionTest, WhatIsPluggedInIsChosenAndWhatStandsInTheWayIsSaid) {
    const TUsbDevice Hub{0x1D6B, 0x0002, "/dev/bus/usb/001/001", true, false, std::nullopt};
    const TLinkChoice Saved{"SilverLink", 1, mdTi89};
    const struct {
        const char* Name;
        std::vector<TUsbDevice> Devices;
        std::string Rules;
        TLinkChoice Chosen;
        const char* Line;
        bool Refused;
    } Cases[] = {
        {"nothing",
         {Hub},
         LinkLibraryRules,
         Saved,
         "no cable found: plug it in, or choose a serial cable",
         true},
        {"a SilverLink",
         {Hub, Plugged(0xE001)},
         LinkLibraryRules,
         Saved,
         "SilverLink found",
         false},
        {"a Titanium",
         {Plugged(0xE004)},
         LinkLibraryRules,
         {"DirectLink", 1, mdTi89Titanium},
         "TI-89 Titanium found",
         false},
        // Two usable devices: the user's saved choice names one of them, and stays.
        {"both",
         {Plugged(0xE001), Plugged(0xE004)},
         LinkLibraryRules,
         Saved,
         "SilverLink found",
         false},
        {"a TI-84 Plus",
         {Plugged(0xE008)},
         LinkLibraryRules,
         Saved,
         "no cable found: plug it in, or choose a serial cable",
         true},
        {"no rule",
         {Plugged(0xE001, false)},
         "",
         Saved,
         "SilverLink found, but you may not use it",
         true},
        {"rules after the plugging in",
         {Plugged(0xE001, false, "E:ID_USB_DRIVER=usbfs\n")},
         LinkLibraryRules,
         Saved,
         "SilverLink found, but you may not use it",
         true},
        {"not the seat's user",
         {Plugged(0xE001, false, "E:ID_PDA=1\nG:uaccess\n")},
         LinkLibraryRules,
         Saved,
         "SilverLink found, but you may not use it",
         true},
        {"no record to tell by",
         {Plugged(0xE001, false)},
         LinkLibraryRules,
         Saved,
         "SilverLink found, but you may not use it",
         true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TCableReport Report = FindCables(
            TUsbFacts{Case.Devices, {{"/lib/udev/rules.d/69-x.rules", Case.Rules}}, true});
        EXPECT_TRUE(Report.Detected);
        const TLinkChoice Chosen = ChoiceForDevices(Report, Saved);
        EXPECT_EQ(Chosen, Case.Chosen);
        EXPECT_EQ(FoundLine(Report, Chosen), Case.Line);
        EXPECT_EQ(SendObstacle(Report, Chosen).has_value(), Case.Refused);
    }
}

TEST(CableDetectionTest, EachCauseOfADeniedDeviceHasItsOwnHint) {
    const TLinkChoice Choice{"SilverLink", 1, mdTi89};
    const struct {
        const char* Name;
        TUsbDevice Device;
        std::string Rules;
        TDeviceAccess Access;
        bool Likeliest;
        const char* Says;
    } Cases[] = {
        {"no rule", Plugged(0xE001, false), "# nothing of ours\n", daNoRule, false,
         "libticables2-8"},
        {"a rule for another product only", Plugged(0xE001, false),
         "ATTRS{idVendor}==\"0451\", ATTRS{idProduct}==\"e003\", MODE=\"0666\"\n", daNoRule, false,
         "libticables2-8"},
        {"a commented rule", Plugged(0xE001, false), "# ATTR{idVendor}==\"0451\", MODE=\"0666\"\n",
         daNoRule, false, "libticables2-8"},
        {"the vendor's rule, written by hand", Plugged(0xE001, false, "E:ID_VENDOR=Texas\n"),
         "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"0451\", MODE=\"0666\"\n", daNotReplugged, false,
         "plug it in again"},
        {"given to the seat", Plugged(0xE001, false, "E:ID_PDA=1\n"), LinkLibraryRules,
         daNotTheSeatsUser, false, "GROUP=\"plugdev\""},
        {"no udev record", Plugged(0xE001, false), LinkLibraryRules, daNotReplugged, true,
         "log in at the computer's own desktop"},
        {"granted", Plugged(0xE001), "", daGranted, false, "SilverLink found"},
        {"Windows without its driver",
         TUsbDevice{TexasInstrumentsVendor, 0xE001, "USB\\VID_0451&PID_E001\\1", false, true,
                    std::nullopt},
         "", daNoDriver, false, "driver"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TCableReport Report =
            FindCables(TUsbFacts{{Case.Device}, {{"/etc/udev/rules.d/x.rules", Case.Rules}}, true});
        ASSERT_EQ(Report.Found.size(), 1u);
        const TFoundDevice& Found = Report.Found.front();
        EXPECT_EQ(Found.Access, Case.Access);
        EXPECT_EQ(Found.Likeliest, Case.Likeliest);
        EXPECT_NE(AccessHint(Found).find(Case.Says), std::string::npos) << AccessHint(Found);
        if (Case.Access != daGranted) {
            const auto Why = SendObstacle(Report, Choice);
            ASSERT_TRUE(Why);
            EXPECT_NE(Why->find(Case.Says), std::string::npos) << *Why;
        }
    }
}

TEST(CableDetectionTest, WithoutDetectionOrForACableNoneCanFindTheSendGoesAhead) {
    EXPECT_EQ(SendObstacle(FindCables(std::nullopt), {"SilverLink", 1, mdTi89}), std::nullopt);
    EXPECT_EQ(FoundLine(FindCables(std::nullopt), {"SilverLink", 1, mdTi89}), "");
    const TCableReport Nothing = FindCables(TUsbFacts{});
    for (const char* Cable : {"GrayLink", "BlackLink", "Parallel", "TiEmu"}) {
        EXPECT_EQ(SendObstacle(Nothing, {Cable, 1, mdTi89}), std::nullopt) << Cable;
        EXPECT_EQ(FoundLine(Nothing, {Cable, 1, mdTi89}), "") << Cable;
    }
    // A Titanium takes TI-89 files only: for a Voyage 200 it is not chosen.
    const TCableReport Titanium = FindCables(TUsbFacts{{Plugged(0xE004)}, {}, false});
    const TLinkChoice Voyage{"SilverLink", 1, mdVoyage200};
    EXPECT_EQ(ChoiceForDevices(Titanium, Voyage), Voyage);
    EXPECT_TRUE(SendObstacle(Titanium, Voyage));
    const TUsbReader Failing = []() -> std::optional<TUsbFacts> {
        throw std::runtime_error("cannot read");
    };
    EXPECT_FALSE(FindCables(Failing).Detected);
}

}  // namespace
}  // namespace marrowgate
