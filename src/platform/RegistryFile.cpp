/*
 * Keeps the user's registry in one file, working on a document in memory between opening and
 * closing keys. Opening a key runs Refresh, which reloads the document when the file's stamp has
 * changed, but not while Dirty_ is set, as that would lose unsaved values. Writing changes the
 * document and sets Dirty_; CloseKey then has Store write the whole document to a temporary file,
 * rename it over the old one and note the new stamp.
 */
#include "platform/RegistryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Errors.h"
#include "platform/PosixIo.h"

namespace marrowgate::platform {

namespace {

const char* const Hive = "HKEY_CURRENT_USER";

std::string FullKeyPath(const std::string& Key) {
    return Key.empty() || Key[0] != '\\' ? std::string(Hive) + "\\" + Key : Hive + Key;
}

// Reads errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void FailErrno(const std::string& What, const std::string& Path) {
    throw ERegistryException(What + " " + Path + ": " + std::strerror(errno));
}

void MakeFolders(const std::string& Folder) {
    if (Folder.empty()) return;
    struct stat Info;
    if (::stat(Folder.c_str(), &Info) == 0) return;
    const std::size_t Slash = Folder.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0) MakeFolders(Folder.substr(0, Slash));
    // EEXIST is no failure: another process may have made the folder since the stat above.
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
        FailErrno("Cannot create folder", Folder);
    }
}

void WriteAtomically(const std::string& Path, const RegistryDocument& Document) {
    const std::size_t Slash = Path.find_last_of('/');
    MakeFolders(Slash == std::string::npos ? std::string() : Path.substr(0, Slash));
    // In the folder of the file itself, as rename replaces a file in one step only within one file
    // system.
    std::string Temporary = Path + ".XXXXXX";
    const int Fd = ::mkstemp(Temporary.data());  // created with mode 0600
    if (Fd < 0) FailErrno("Cannot create", Temporary);
    // Never leave the temporary file behind; report the failure that came first.
    auto Abandon = [&](int OpenFd) {
        ErrnoKeeper Keep;
        if (OpenFd >= 0) ::close(OpenFd);
        ::unlink(Temporary.c_str());
    };
    bool Written = true;  // after a failed write the rest is skipped, and errno kept
    Document.Serialize([&](std::string_view Piece) {
        Written = Written && WriteFully(Fd, Piece.data(), Piece.size());
    });
    // Synced before the rename, so that the file's name does not pass to data that has not reached
    // the disk.
    if (!Written || ::fsync(Fd) != 0) {
        Abandon(Fd);
        FailErrno("Cannot write", Temporary);
    }
    if (::close(Fd) != 0) {
        // Passes -1 because the descriptor must not be closed twice: its number may already belong
        // to another file.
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

TRegistryFile::FileStamp TRegistryFile::StampOnDisk() const {
    struct stat Info;
    if (::stat(FilePath_.c_str(), &Info) != 0) return {};
    return {true, static_cast<long long>(Info.st_dev), static_cast<long long>(Info.st_ino),
            static_cast<long long>(Info.st_size),
            static_cast<long long>(Info.st_mtim.tv_sec) * 1000000000LL + Info.st_mtim.tv_nsec};
}

void TRegistryFile::Refresh() {
    // Taken before the file is read: if the file changes during the reading, the older stamp no
    // longer matches and the next Refresh reads again.
    const FileStamp OnDisk = StampOnDisk();
    if (OnDisk == Loaded_) return;
    Loaded_ = OnDisk;
    Bad_ = false;
    // Destroys the keys OpenData_ may point to, so both callers run LeaveKey first.
    Document_ = RegistryDocument();
    if (!OnDisk.Exists) return;
    // Unreadable or unparsable, the file counts as empty but is kept: Store() moves it aside.
    std::string Text;
    if (ReadWholeFile(FilePath_, Text) != 0) {
        Bad_ = true;
        return;
    }
    try {
        Document_ = RegistryDocument::Parse(Text);
    } catch (const ERegistryException&) {
        Bad_ = true;
    }
}

void TRegistryFile::Store() {
    if (Bad_ && ::rename(FilePath_.c_str(), (FilePath_ + ".bad").c_str()) != 0) {
        FailErrno("Cannot move aside", FilePath_);
    }
    Bad_ = false;
    try {
        WriteAtomically(FilePath_, Document_);
    } catch (const ERegistryException&) {
        // Forget the unsaved values: the next open reads the file as it really is.
        Loaded_ = FileStamp{};
        // Sets the stamp apart from that of a missing file, so Refresh reloads even when there is
        // no file.
        Loaded_.Device = -1;
        throw;
    }
    Loaded_ = StampOnDisk();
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
    // Null when only subkeys of the key are in the document; the key then counts as open and has
    // no values.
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
    const RegistryValue* Stored = OpenData_ != nullptr ? OpenData_->Find(Name) : nullptr;
    // Comes before the type check, so a value without data reads as "" whatever its type.
    if (Stored == nullptr || Stored->Data.empty()) return;
    if (Stored->Type != RegString && Stored->Type != RegExpandString) {
        throw ERegistryException("Invalid data type for '" + std::string(Name) + "'");
    }
    const std::string_view Data = Stored->Data;
    Value.assign(Data.substr(0, Data.find('\0')));
}

void TRegistryFile::WriteString(std::string_view Name, const std::string& Value) {
    if (!Open_ || !Writable_) {
        throw ERegistryException("Failed to set data for '" + std::string(Name) + "'");
    }
    OpenData_->Set(Name, RegString, Value);
    Dirty_ = true;
}

void TRegistryFile::CloseKey() {
    LeaveKey();
    if (!Dirty_) return;
    // Cleared before Store, which may throw: the destructor then does not try again, and the next
    // open is free to refresh.
    Dirty_ = false;
    Store();
}

}  // namespace marrowgate::platform
