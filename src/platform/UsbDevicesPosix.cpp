// The USB devices of a Linux system, as sysfs lists them, and the user's access to their nodes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/UsbDevices.h"

namespace marrowgate::platform {

namespace {

/// The most of a file read: a rules file or a udev record is far smaller.
constexpr std::streamsize LargestRead = 1 << 20;

std::optional<std::string> ReadSmall(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) return std::nullopt;
    // In pieces, as much as the file holds: most hold a few bytes, and a whole megabyte made
    // ready for each of them cost more than the reading.
    std::string Text;
    char Piece[4096];
    while (In && static_cast<std::streamsize>(Text.size()) < LargestRead) {
        In.read(Piece, std::min<std::streamsize>(sizeof Piece, LargestRead - Text.size()));
        Text.append(Piece, static_cast<std::size_t>(In.gcount()));
    }
    return Text;
}

/// A number sysfs writes in a file of its own ("0451\n", "3\n"), in `Base`.
std::optional<unsigned long> NumberIn(const std::filesystem::path& Path, int Base) {
    const std::optional<std::string> Text = ReadSmall(Path);
    if (!Text || Text->empty()) return std::nullopt;
    char* End = nullptr;
    const unsigned long Value = std::strtoul(Text->c_str(), &End, Base);
    if (End == Text->c_str() || (*End != '\n' && *End != '\0')) return std::nullopt;
    return Value;
}

/// The rules files as udev reads them: by name, the first folder's file of a name wins.
std::vector<TDeviceRulesFile> RulesFiles(const std::filesystem::path& Root) {
    std::vector<TDeviceRulesFile> Rules;
    std::set<std::string> Names;
    for (const char* Folder :
         {"etc/udev/rules.d", "run/udev/rules.d", "lib/udev/rules.d", "usr/lib/udev/rules.d"}) {
        std::error_code Error;
        std::vector<std::filesystem::path> Files;
        for (const auto& Entry : std::filesystem::directory_iterator(Root / Folder, Error)) {
            if (Entry.path().extension() == ".rules") Files.push_back(Entry.path());
        }
        std::sort(Files.begin(), Files.end());
        for (const auto& File : Files) {
            if (!Names.insert(File.filename().string()).second) continue;
            if (auto Text = ReadSmall(File)) Rules.push_back({File.string(), std::move(*Text)});
        }
    }
    return Rules;
}

}  // namespace

std::optional<TUsbFacts> ReadUsbFacts(const std::string& RootText) {
    const std::filesystem::path Root(RootText);
    std::error_code Error;
    std::filesystem::directory_iterator Listed(Root / "sys/bus/usb/devices", Error);
    if (Error) return std::nullopt;
    std::vector<std::filesystem::path> Entries(begin(Listed), end(Listed));
    std::sort(Entries.begin(), Entries.end());
    TUsbFacts Facts;
    const std::filesystem::path Records = Root / "run/udev/data";
    Facts.UdevRecords = std::filesystem::is_directory(Records, Error);
    for (const auto& Entry : Entries) {
        // Interfaces ("1-1:1.0") have no ids of their own: only devices are listed.
        const auto Vendor = NumberIn(Entry / "idVendor", 16);
        const auto Product = NumberIn(Entry / "idProduct", 16);
        const auto Bus = NumberIn(Entry / "busnum", 10);
        const auto Number = NumberIn(Entry / "devnum", 10);
        if (!Vendor || !Product || !Bus || !Number || *Bus == 0 || *Number == 0) continue;
        TUsbDevice Device;
        Device.Vendor = static_cast<std::uint16_t>(*Vendor);
        Device.Product = static_cast<std::uint16_t>(*Product);
        char Node[64];
        std::snprintf(Node, sizeof Node, "dev/bus/usb/%03lu/%03lu", *Bus % 1000, *Number % 1000);
        Device.Node = (Root / Node).string();
        Device.Openable = ::access(Device.Node.c_str(), R_OK | W_OK) == 0;
        // usbfs nodes are character devices 189, numbered 128 to a bus.
        const unsigned long Minor = (*Bus - 1) * 128 + (*Number - 1);
        Device.UdevRecord = ReadSmall(Records / ("c189:" + std::to_string(Minor)));
        Facts.Devices.push_back(std::move(Device));
    }
    Facts.Rules = RulesFiles(Root);
    return Facts;
}

}  // namespace marrowgate::platform
