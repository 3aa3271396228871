#include "platform/UsbDevices.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include "support/ChildProcess.h"
#endif
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

TEST(UsbDevicesTest, AWindowsHardwareIdGivesItsVendorAndProduct) {
    using TIds = std::optional<std::pair<std::uint16_t, std::uint16_t>>;
    const struct {
        const char* Id;
        TIds Ids;
    } Cases[] = {
        {"USB\\VID_0451&PID_E001&REV_0103", TIds{{0x0451, 0xE001}}},
        {"usb\\vid_0451&pid_e004", TIds{{0x0451, 0xE004}}},
        {"USB\\VID_0451&PID_E001\\5&1A2B3C4D&0&2", TIds{{0x0451, 0xE001}}},
        {"USB\\VID_0451", std::nullopt},            // no product
        {"USB\\VID_0451&PID_E0", std::nullopt},     // a short id
        {"USB\\VID_0451&PID_E0011", std::nullopt},  // a long one
        {"USB\\VID_04G1&PID_E001", std::nullopt},   // not hexadecimal
        {"HID\\VID_0451&PID_E001", std::nullopt},   // not a USB device's
        {"USB\\ROOT_HUB30&VID1022&PID149C", std::nullopt},
        {"USB\\XVID_0451&PID_E001", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UsbIdsOfHardwareId(Case.Id), Case.Ids) << Case.Id;
}

#ifndef _WIN32
/// A system tree of a test's own, as sysfs, devfs, udev and the rules folders lay it out.
class UsbTree {
  public:
    UsbTree() { Folder.MakeFolder("root/sys/bus/usb/devices"); }
    /// A device "Name" with its ids and numbers, its node with `Mode`, and udev's record of it.
    void Device(const std::string& Name, const char* Vendor, const char* Product, int Bus,
                int Number, mode_t Mode, const std::optional<std::string>& Record) {
        const std::string Dir = "root/sys/bus/usb/devices/" + Name + "/";
        Folder.WriteFile(Dir + "idVendor", std::string(Vendor) + "\n");
        Folder.WriteFile(Dir + "idProduct", std::string(Product) + "\n");
        Folder.WriteFile(Dir + "busnum", std::to_string(Bus) + "\n");
        Folder.WriteFile(Dir + "devnum", std::to_string(Number) + "\n");
        char Node[64];
        std::snprintf(Node, sizeof Node, "root/dev/bus/usb/%03d/%03d", Bus, Number);
        ::chmod(Folder.WriteFile(Node, "").c_str(), Mode);
        if (Record)
            Folder.WriteFile(
                "root/run/udev/data/c189:" + std::to_string((Bus - 1) * 128 + Number - 1), *Record);
    }
    std::string Root() const { return Folder / "root"; }

    test::TempFolder Folder;
};

TEST(UsbDevicesTest, TheDevicesOfSysfsWithTheirNodesRecordsAndTheRulesAsUdevReadsThem) {
    UsbTree Tree;
    Tree.Device("usb1", "1d6b", "0002", 1, 1, 0644, std::nullopt);  // a root hub
    Tree.Device("1-1", "0451", "e001", 1, 4, 0600, "E:ID_PDA=1\nG:uaccess\n");
    Tree.Folder.MakeFolder("root/sys/bus/usb/devices/1-1:1.0");  // an interface: no ids
    Tree.Folder.WriteFile("root/etc/udev/rules.d/69-mine.rules", "mine");
    Tree.Folder.WriteFile("root/lib/udev/rules.d/69-mine.rules", "shadowed by the administrator's");
    Tree.Folder.WriteFile("root/lib/udev/rules.d/70-uaccess.rules", "seat");
    Tree.Folder.WriteFile("root/lib/udev/rules.d/README", "not a rules file");

    const std::optional<TUsbFacts> Facts = ReadUsbFacts(Tree.Root());
    ASSERT_TRUE(Facts);
    EXPECT_TRUE(Facts->UdevRecords);
    ASSERT_EQ(Facts->Devices.size(), 2u);
    const TUsbDevice& Cable = Facts->Devices[0];  // "1-1" before "usb1"
    EXPECT_EQ(Cable.Vendor, 0x0451);
    EXPECT_EQ(Cable.Product, 0xE001);
    EXPECT_EQ(Cable.Node, Tree.Folder / "root/dev/bus/usb/001/004");
    EXPECT_EQ(Cable.UdevRecord, "E:ID_PDA=1\nG:uaccess\n");
    EXPECT_FALSE(Facts->Devices[1].UdevRecord);
    ASSERT_EQ(Facts->Rules.size(), 2u);
    EXPECT_EQ(Facts->Rules[0].Text, "mine");
    EXPECT_EQ(Facts->Rules[1].Text, "seat");

    EXPECT_FALSE(ReadUsbFacts(Tree.Folder / "nowhere")) << "no device list: no detection";
}

TEST(UsbDevicesTest, ANodeIsOpenableWhereTheUserMayReadAndWriteIt) {
    UsbTree Tree;
    Tree.Device("1-1", "0451", "e001", 1, 2, 0600, std::nullopt);  // root's alone
    Tree.Device("1-2", "0451", "e004", 1, 3, 0666, std::nullopt);  // everyone's
    Tree.Device("1-3", "0451", "e008", 1, 5, 0644, std::nullopt);  // read only
    ::chmod(Tree.Folder.Path().c_str(), 0755);
    for (const char* Dir :
         {"root", "root/dev", "root/dev/bus", "root/dev/bus/usb", "root/dev/bus/usb/001",
          "root/sys", "root/sys/bus", "root/sys/bus/usb", "root/sys/bus/usb/devices"})
        ::chmod((Tree.Folder / Dir).c_str(), 0755);
    const std::string Seen = test::AsNobody([&] {
        std::string Openable;
        const TUsbFacts Facts = ReadUsbFacts(Tree.Root()).value();
        for (const TUsbDevice& Device : Facts.Devices)
            Openable += Device.Openable ? "1" : "0";
        return Openable;
    });
    EXPECT_EQ(Seen, "010");
}
#endif

}  // namespace
}  // namespace marrowgate::platform
