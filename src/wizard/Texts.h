// What the wizard says to the user besides its design's captions, each sentence whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Transfer.h"
#include "link/Send.h"
#include "platform/PathText.h"

namespace marrowgate {

// What the wizard says to the user, besides the design's own captions (FormDesign.h).

inline constexpr const char* LookingForPackagesText = "Looking for packages...";
inline constexpr const char* CopyingFilesText = "Copying files...";
inline constexpr const char* NoIndexText =
    "The information is not available. There is no index file for this package.";
inline constexpr const char* FileNotFoundCaption = "File Not Found";
inline constexpr const char* FilesNotCopiedCaption = "Files Not Copied";
inline constexpr const char* StagingFolderCaption = "Staging Folder";
inline constexpr const char* DeleteFilesCaption = "Delete Files?";
inline constexpr const char* NothingToCopyText =
    "Every ticked package is installed and unchanged: Finish copies no file. Check the "
    "\"Complete Reinstallation\" box below to copy all their files again.";

/// The staging folder `Folder` lies where opened zips are extracted: nothing is staged there.
std::string CacheStagingFolderText(const std::string& Folder);
/// Setup was started inside a compressed folder, whose zip is `Zip`: shall it open that zip?
std::string OpenStartedZipText(const std::string& Zip);
/// The zip `Path` could not be opened as a distribution, `Why` saying why.
std::string CannotOpenZipText(const std::string& Path, const std::string& Why);
inline constexpr const char* OpenZipTitle = "Open a Distribution's Zip";
inline constexpr const char* ZipFilterName = "Zip archives (*.zip)";

/// Setup was started in a distribution inside a temporary folder (`Folder`).
std::string TemporaryStartFolderText(const std::string& Folder);
/// The staging folder `Folder` lies inside a temporary folder: nothing is staged there.
std::string TemporaryStagingFolderText(const std::string& Folder);

inline constexpr const char* CompressedFolderText =
    "Setup was started from inside a compressed folder. Extract all files first, then start "
    "Setup from the extracted folder.";

// What screen readers call the folder lists and drive boxes; the paragraph above a list is its
// description, too long for a name read at every move.
inline constexpr const char* SourceFolderListName = "Folder of the extracted files";
inline constexpr const char* DestinationFolderListName = "Destination folder";
inline constexpr const char* DriveBoxName = "Drive";

inline constexpr const char* SendCaption = "&Send the files to the calculator when done";
// The labels of the boxes of the link choice, which screen readers take for their names.
inline constexpr const char* CableLabelCaption = "C&able:";
inline constexpr const char* PortLabelCaption = "&Port:";
inline constexpr const char* CalculatorLabelCaption = "Ca&lculator:";
inline constexpr const char* SendingFilesText = "Sending files to the calculator...";
inline constexpr const char* SendToCalculatorCaption = "Send to Calculator";

/// A control's caption as a screen reader should say it: without its mnemonic mark, the arrows,
/// dots and colons that decorate it ("<<  &Back" is "Back", "C&able:" is "Cable").
std::string AccessibleCaption(std::string_view Caption);

/// "N Bytes Selected".
std::string TotalText(const TPackages& Packages);
/// "N Bytes Additional Space Needed", or nothing when no additional space is needed.
std::string AdditionalText(const TPackages& Packages);

/// The warning shown after a transfer that could not copy every file: which files and why, the
/// first ten of them.
std::string FailedCopiesText(const std::vector<TFailedCopy>& Failed);

/// The text at the top of the transfer page: the design's, or, when packages are ticked and
/// none of them needs copying, what Finish will do then and how to copy them all again. When
/// `Sending`, what Finish will copy and send (the packages Staged picks for sending, whose
/// SentTime must be read), or that everything ticked is on the calculator already. With
/// `Reinstall` every ticked package is copied (and sent) again: nothing is said to be left out.
std::string TransferText(const TPackages& Packages, bool Sending = false, bool Reinstall = false);

/// Why the destination cannot be the staging folder: it is a package tree of the distribution
/// `Source` or lies inside one; and where to go instead.
std::string StagingInPackageTreeText(const std::string& Source, const std::string& Destination);

/// Why Finish sends nothing and copies nothing, `Why` being the cause and what to do
/// (SendObstacle): what the user may do then.
std::string CannotSendText(const std::string& Why);

/// Added to the warning of files not copied when they were to be sent.
inline constexpr const char* NothingSentText =
    "\n\nNothing was sent to the calculator: the files are sent once all of them could be "
    "copied. The packages staged now are not recorded as installed: the next Finish stages and "
    "sends them again.";

/// The question before Finish deletes calculator files (of the files `Calculator` takes) the
/// program did not stage: the first ten and how many more.
std::string ForeignFilesText(const std::string& Destination, const std::vector<std::string>& Files,
                             TModel Calculator = mdTi89);

/// Why no folder is made under the name `Name` the user gave: `Fault`.
std::string NewFolderNameText(const std::string& Name, const platform::TNameFault& Fault);

/// Where the record of the run is, as the last paragraph of a message; nothing without one.
std::string LogText(const std::optional<std::string>& LogFile);
/// Why the install log could not be written.
std::string LogFaultText(const std::string& Fault);

/// "Port N", as the port box lists ports.
std::string PortCaption(int Port);

/// What the drive box shows for the root, the home folder, and a volume named `Name`.
std::string RootDriveLabel(const std::string& Path);
std::string HomeDriveLabel(const std::string& Path);
std::string VolumeLabel(const std::string& Name, const std::string& Path);

/// Why a folder list cannot show `Path`: it is no folder.
std::string InvalidPathText(const std::string& Path);

/// Why sending failed, in a few words ("the link program ended with status 255").
std::string SendFailureReason(const TSendFailure& Failure);

/// Why a file was not sent ("an operating system is installed with the link program by hand").
std::string NotSentReason(const TUnsentFile& File);

/// The one message after sending: what arrived (the variables' names, the first ten and how
/// many more) and which files were not sent, with why; when it failed, one plain sentence of
/// cause and what to check (never the link program's own lines), that the staged packages are
/// not recorded as installed, and how to send them from `Folder` by hand with
/// `CommandLineProgram`. After a send that went well, the variables still `ToDelete` on the
/// calculator. Nothing to send after an install: everything is on the calculator already.
std::string SendReportText(const TSendReport& Report, const std::string& Folder,
                           const TLinkChoice& Choice, const std::vector<std::string>& ToDelete,
                           const std::string& CommandLineProgram);

}  // namespace marrowgate
