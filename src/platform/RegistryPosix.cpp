// The registry kept in one REGEDIT4 file, for systems without a registry.
#include "platform/RegistryPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/PosixIo.h"

namespace marrowgate::platform {

namespace {

const char* const Hive = "HKEY_CURRENT_USER";

std::string ConfigHome() {
    if (const char* Xdg = std::getenv("XDG_CONFIG_HOME"); Xdg != nullptr && Xdg[0] == '/') {
        return Xdg;
    }
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] == '\0') {
        const passwd* User = ::getpwuid(::getuid());
        Home = User != nullptr ? User->pw_dir : "/";
    }
    return std::string(Home) + "/.config";
}

std::string FullKeyPath(const std::string& Key) {
    return Key.empty() || Key[0] != '\\' ? std::string(Hive) + "\\" + Key : Hive + Key;
}

[[noreturn]] void FailErrno(const std::string& What, const std::string& Path) {
    throw ERegistryException(What + " " + Path + ": " + std::strerror(errno));
}

void MakeFolders(const std::string& Folder) {
    if (Folder.empty()) return;
    struct stat Info;
    if (::stat(Folder.c_str(), &Info) == 0) return;
    const std::size_t Slash = Folder.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0) MakeFolders(Folder.substr(0, Slash));
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FailErrno("Cannot create folder", Folder);
    }
}

/// The ending of a temporary file of the store before the six characters mkstemp picks.
const char* const TemporaryEnding = ".tmp-";

std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.find_last_of('/');
    return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash);
}

/// Removes the temporary files that writes killed part-way left beside the store. Only while
/// holding the store's lock: no other writer's temporary file is live then.
void RemoveStaleTemporaries(const std::string& Path) {
    const std::string Folder = FolderOf(Path);
    const std::string Prefix = Path.substr(Path.find_last_of('/') + 1) + TemporaryEnding;
    DIR* Dir = ::opendir(Folder.c_str());
    if (Dir == nullptr) return;
    while (const dirent* Entry = ::readdir(Dir)) {
        const std::string_view Name = Entry->d_name;
        if (Name.size() == Prefix.size() + 6 && Name.starts_with(Prefix)) {
            ::unlinkat(::dirfd(Dir), Entry->d_name, 0);
        }
    }
    ::closedir(Dir);
}

/// Moves an unreadable store aside under the first free name of ".bad", ".bad.1", ...: every
/// one is kept, none overwritten.
/// Returns the name it is kept under.
std::string KeepAside(const std::string& Path) {
    for (int Number = 0;; ++Number) {
        std::string Aside = Path + ".bad";
        if (Number > 0) Aside.append(".").append(std::to_string(Number));
        // link() never replaces: it fails on a name that is taken. The store itself is replaced
        // by the write that follows.
        if (::link(Path.c_str(), Aside.c_str()) == 0) return Aside;
        if (errno != EEXIST) FailErrno("Cannot move aside", Path);
    }
}

/// Holds the store's lock file locked, exclusively, while it lives: writers queue on it.
class TStoreLock {
  public:
    explicit TStoreLock(const std::string& Path) {
        MakeFolders(FolderOf(Path));
        const std::string LockPath = Path + ".lock";
        Fd_ = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (Fd_ < 0) FailErrno("Cannot open", LockPath);
        while (::flock(Fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                TErrnoKeeper Keep;
                ::close(Fd_);
                FailErrno("Cannot lock", LockPath);
            }
        }
    }
    ~TStoreLock() { ::close(Fd_); }  // closing releases the lock
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

  private:
    int Fd_ = -1;
};

void WriteAtomically(const std::string& Path, const TRegistryDocument& Document) {
    std::string Temporary = Path + TemporaryEnding + "XXXXXX";
    const int Fd = ::mkstemp(Temporary.data());  // created with mode 0600
    if (Fd < 0) FailErrno("Cannot create", Temporary);
    // Never leave the temporary file behind; report the failure that came first.
    auto Abandon = [&](int OpenFd) {
        TErrnoKeeper Keep;
        if (OpenFd >= 0) ::close(OpenFd);
        ::unlink(Temporary.c_str());
    };
    bool Written = true;  // after a failed write the rest is skipped, and errno kept
    Document.Serialize([&](std::string_view Piece) {
        Written = Written && WriteFully(Fd, Piece.data(), Piece.size());
    });
    if (!Written || ::fsync(Fd) != 0) {
        Abandon(Fd);
        FailErrno("Cannot write", Temporary);
    }
    if (::close(Fd) != 0) {
        Abandon(-1);
        FailErrno("Cannot write", Temporary);
    }
    if (::rename(Temporary.c_str(), Path.c_str()) != 0) {
        Abandon(-1);
        FailErrno("Cannot replace", Path);
    }
}

}  // namespace

TRegistryFile::TRegistryFile(std::string FilePath) : FilePath_(std::move(FilePath)) {}

TRegistryFile::~TRegistryFile() {
    try {
        CloseKey();
    } catch (const ERegistryException&) {
        // A destructor cannot report; callers that care close the key themselves.
    }
}

TRegistryFile::TFileStamp TRegistryFile::StampOnDisk() const {
    struct stat Info;
    if (::stat(FilePath_.c_str(), &Info) != 0) return {};
    return {true, static_cast<long long>(Info.st_dev), static_cast<long long>(Info.st_ino),
            static_cast<long long>(Info.st_size),
            static_cast<long long>(Info.st_mtim.tv_sec) * 1000000000LL + Info.st_mtim.tv_nsec};
}

void TRegistryFile::Refresh() {
    const TFileStamp OnDisk = StampOnDisk();
    if (OnDisk == Loaded_) return;
    Loaded_ = OnDisk;
    Bad_ = false;
    Document_ = TRegistryDocument();
    if (!OnDisk.Exists) return;
    // What cannot be read counts as missing, but the file is kept: Store() moves it aside.
    std::string Text;
    if (const int Error = ReadWholeFile(FilePath_, Text); Error != 0) {
        Bad_ = true;
        BadReason_ = std::string("could not be read (") + std::strerror(Error) + ")";
        return;
    }
    std::size_t Unreadable = 0;
    Document_ = TRegistryDocument::Parse(Text, &Unreadable);
    Bad_ = Unreadable > 0;
    BadReason_ = std::to_string(Unreadable) + (Unreadable == 1 ? " line" : " lines") +
                 " of it could not be read";
}

void TRegistryFile::Store() {
    try {
        // From reading the file again to replacing it, no other writer comes between: what it
        // wrote since this object read the file is kept, and these writes go on top.
        const TStoreLock Lock(FilePath_);
        if (StampOnDisk() != Loaded_) {
            TRegistryDocument Mine = std::move(Document_);
            Refresh();
            Document_.Apply(Mine);
        }
        if (Bad_) {
            Notice_ = "The settings file " + FilePath_ + " " + BadReason_ + ": it is kept as " +
                      KeepAside(FilePath_) + ", and a new one was written.";
        }
        RemoveStaleTemporaries(FilePath_);
        WriteAtomically(FilePath_, Document_);
        Bad_ = false;
        Document_.MarkSaved();
        Loaded_ = StampOnDisk();
    } catch (const ERegistryException&) {
        // Forget the unsaved values: the next open reads the file as it really is.
        Invalidate();
        throw;
    }
}

void TRegistryFile::CheckWritable(const std::string&) {
    const std::string Folder = FolderOf(FilePath_);
    MakeFolders(Folder);
    struct stat Info;
    if (::lstat(FilePath_.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) {
        throw ERegistryException("The settings cannot be stored: " + FilePath_ +
                                 " is a folder, where the settings file belongs");
    }
    // Every write makes a file beside the store and renames it into place.
    std::string Probe = FilePath_ + TemporaryEnding + "XXXXXX";
    const int Fd = ::mkstemp(Probe.data());
    if (Fd < 0) FailErrno("The settings cannot be stored: cannot write in", Folder);
    ::close(Fd);
    ::unlink(Probe.c_str());
}

std::string TRegistryFile::TakeNotice() {
    return std::exchange(Notice_, std::string());
}

void TRegistryFile::Invalidate() {
    // No file on disk has this stamp: it differs from whatever is there now.
    Loaded_ = TFileStamp{};
    Loaded_.Device = -1;
}

void TRegistryFile::LeaveKey() {
    Open_ = Writable_ = false;
    OpenData_ = nullptr;
}

bool TRegistryFile::OpenKeyReadOnly(const std::string& Key) {
    LeaveKey();
    if (!Dirty_) Refresh();
    const std::string Path = FullKeyPath(Key);
    Open_ = Document_.KeyExists(Path);
    OpenData_ = Document_.FindKey(Path);
    return Open_;
}

bool TRegistryFile::OpenKey(const std::string& Key) {
    LeaveKey();
    if (!Dirty_) Refresh();
    const std::string Path = FullKeyPath(Key);
    Open_ = Writable_ = true;
    OpenData_ = Document_.FindKey(Path);
    if (OpenData_ == nullptr) {
        OpenData_ = &Document_.AddKey(Path);
        Dirty_ = true;
    }
    return true;
}

void TRegistryFile::ReadString(std::string_view Name, std::string& Value) {
    Value.clear();
    if (!Open_) return;
    const TRegistryValue* Stored = OpenData_ != nullptr ? OpenData_->Find(Name) : nullptr;
    if (Stored == nullptr || Stored->Data.empty()) return;
    if (Stored->Type != rtString && Stored->Type != rtExpandString) {
        throw ERegistryException("Invalid data type for '" + std::string(Name) + "'");
    }
    const std::string_view Data = Stored->Data;
    Value.assign(Data.substr(0, Data.find('\0')));
}

void TRegistryFile::WriteString(std::string_view Name, const std::string& Value) {
    if (!Open_ || !Writable_) {
        throw ERegistryException("Failed to set data for '" + std::string(Name) + "'");
    }
    OpenData_->Set(Name, rtString, Value);
    Dirty_ = true;
}

void TRegistryFile::CloseKey() {
    LeaveKey();
    if (!Dirty_) return;
    Dirty_ = false;
    Store();
}

std::string UserStoreFolder() {
    return ConfigHome() + "/Brindlewick";
}

std::unique_ptr<TRegistry> CreateUserRegistry() {
    return std::make_unique<TRegistryFile>(UserStoreFolder() + "/Marrowgate.reg");
}

}  // namespace marrowgate::platform
