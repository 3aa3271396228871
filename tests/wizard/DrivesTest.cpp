/*
 * Checks which mounted volumes are offered to the user as drives, and in what order. Each test
 * hands UserDrives a made-up mount table and a home folder and compares the labels it returns.
 * DrivePaths reads the same list, so a path and its label share an index.
 */
#include "wizard/Drives.h"

#include <gtest/gtest.h>

namespace marrowgate {
namespace {

std::vector<std::string> Labels(const std::vector<TDrive>& Drives) {
    std::vector<std::string> Texts;
    for (const TDrive& Drive : Drives)
        Texts.push_back(Drive.Label);
    return Texts;
}

TEST(UserDrivesTest, OffersRootHomeAndTheVolumesAUserKeepsFilesOn) {
    const std::vector<TMount> Mounts = {
        {"/", "ext4", ""},
        {"/proc", "proc", ""},
        {"/sys/fs/cgroup", "cgroup2", ""},
        {"/dev/shm", "tmpfs", ""},
        {"/run/user/1000", "tmpfs", ""},
        {"/boot/efi", "vfat", "ESP"},
        {"/snap/core/1", "squashfs", ""},
        {"/var/lib/docker/overlay2/x/merged", "overlay", ""},
        {"/home", "ext4", ""},
        {"/home/ann", "ext4", ""},
        {"/run/media/ann/CALC", "vfat", "CALC"},
        {"/media/ann/3A0B-11F2", "exfat", ""},
        {"/media/ann/3A0B-11F2", "exfat", ""},
        {"/mnt/data", "xfs", ""},
        {"/srv/share", "nfs4", ""},
        {"/run/media", "tmpfs", ""},
    };
    // Root comes first and home second, then the rest in path order: /media, /mnt, /run/media,
    // /srv. The volume listed twice at /media/ann/3A0B-11F2 gives one entry, and /home gives none
    // of its own.
    const std::vector<TDrive> Drives = UserDrives(Mounts, "/home/ann");
    EXPECT_EQ(Labels(Drives),
              (std::vector<std::string>{"File System (/)", "Home (/home/ann)",
                                        "3A0B-11F2 (/media/ann/3A0B-11F2)", "data (/mnt/data)",
                                        "CALC (/run/media/ann/CALC)", "share (/srv/share)"}));
    EXPECT_EQ(DrivePaths(Drives).at(1), "/home/ann");
}

TEST(UserDrivesTest, ARootHomeIsListedOnce) {
    EXPECT_EQ(Labels(UserDrives({{"/", "ext4", ""}}, "/")),
              std::vector<std::string>{"File System (/)"});
}

}  // namespace
}  // namespace marrowgate
