// The windows' design: each control's place, size and caption.
#pragma once

namespace marrowgate {

/// A control's place in its parent: left, top, width and height in pixels at 96 dots per inch.
/// A width of -1 means the control is sized to its text.
struct TPlace {
    int Left, Top, Width, Height;
    constexpr bool SizedToText() const { return Width < 0; }
    constexpr bool operator==(const TPlace&) const = default;
};

/// The wizard window, "MainForm", and its parts outside the pages.
namespace MainDesign {
inline constexpr const char* Caption = "Brindlewick Marrowgate";
inline constexpr int ClientWidth = 425;
inline constexpr int ClientHeight = 286;

inline constexpr TPlace Bevel1{8, 240, 409, 2};
inline constexpr TPlace Bevel2{196, 8, 2, 225};
inline constexpr TPlace Panel1{16, 16, 166, 106};
inline constexpr TPlace Image1{-1, -1, 164, 104};
inline constexpr TPlace Label1{16, 152, 166, 13};
inline constexpr TPlace Label2{16, 172, 166, 13};
inline constexpr TPlace Label3{16, 192, 166, 13};
inline constexpr TPlace ButtonBack{184, 252, 73, 25};
inline constexpr TPlace ButtonNext{257, 252, 73, 25};
inline constexpr TPlace ButtonCancel{340, 252, 73, 25};
inline constexpr TPlace PageController{208, 8, 209, 225};
// On the transfer page, where a link program is found, in place of Label1 to Label3: the send
// check box (its caption wrapped to its width) and, under it, the cable, its port and the
// calculator, each with its label before it, and a line on what is plugged in.
inline constexpr TPlace SendBox{16, 124, 166, 30};
inline constexpr TPlace LabelCable{16, 159, 52, 13};
inline constexpr TPlace CableBox{68, 156, 114, 21};
inline constexpr TPlace LabelPort{16, 181, 52, 13};
inline constexpr TPlace PortBox{68, 178, 114, 21};
inline constexpr TPlace LabelCalculator{16, 203, 52, 13};
inline constexpr TPlace CalculatorBox{68, 200, 114, 21};
inline constexpr TPlace LabelFound{16, 224, 166, 13};

inline constexpr const char* Label1Caption = "Marrowgate";
inline constexpr const char* Label2Caption = "by the Brindlewick developers";
inline constexpr const char* Label3Caption = "support@brindlewick.example";
inline constexpr const char* BackCaption = "<<  &Back";
inline constexpr const char* NextCaption = "&Next  >>";
inline constexpr const char* FinishCaption = "&Finish";
inline constexpr const char* CancelCaption = "&Cancel";
}  // namespace MainDesign

/// The four pages of "PageController", in order.
namespace PageDesign {
inline constexpr const char* Captions[] = {"Select Source Folder", "Select Destination Folder",
                                           "Select Packages", "Transfer Files"};

// Page 0
inline constexpr TPlace Label4{8, 8, -1, -1};
inline constexpr TPlace Label5{8, 24, 193, 57};
inline constexpr TPlace SourceFolderList{8, 80, 193, 89};
/// Opens a zip as the distribution, as the destination page's New Folder sits beside its list.
inline constexpr TPlace ButtonOpenZip{112, 172, 89, 25};
inline constexpr TPlace SourceDriveBox{8, 200, 193, 19};
inline constexpr const char* Label4Caption = "Welcome!";
inline constexpr const char* Label5Caption =
    "This program has been designed to make installing packages easier.  In order to install the "
    "package, select the folder in which you extracted the files:";

// Page 1
inline constexpr TPlace Label7{8, 8, 193, 65};
inline constexpr TPlace DestinationFolderList{8, 76, 193, 93};
inline constexpr TPlace ButtonNewFolder{112, 172, 89, 25};
inline constexpr TPlace DestinationDriveBox{8, 200, 193, 19};
inline constexpr const char* Label7Caption =
    "Please select the destination folder in which this program should copy the files you have to "
    "transfer.  It is recommended that you use an empty folder, because all TI-89 files in that "
    "folder will be deleted:";
inline constexpr const char* NewFolderCaption = "&New Folder...";
inline constexpr const char* OpenZipCaption = "Open &Zip...";

// Page 2
inline constexpr TPlace Label6{8, 8, 393, 17};
inline constexpr TPlace PackageListBox{8, 32, 393, 153};
inline constexpr TPlace ButtonIndex{312, 192, 89, 25};
inline constexpr TPlace LabelTotal{8, 192, -1, -1};
inline constexpr TPlace LabelAdditional{8, 208, -1, -1};
// Right of Label6's text, where the distribution holds files for more than one model.
inline constexpr TPlace LabelModel{252, 9, 52, 13};
inline constexpr TPlace ModelBox{304, 5, 97, 21};
inline constexpr const char* Label6Caption = "Please select the packages you want to install:";
inline constexpr const char* IndexCaption = "View &Info...";
inline constexpr const char* NameColumn = "Name";
inline constexpr const char* SizeColumn = "Size";
inline constexpr int NameColumnWidth = 273;
inline constexpr int SizeColumnWidth = 100;

// Page 3
inline constexpr TPlace Label8{8, 8, 193, 65};
inline constexpr TPlace ReinstallBox{8, 80, 129, 17};
inline constexpr TPlace Label9{8, 104, 193, 13};
inline constexpr TPlace DeleteBox{8, 118, 193, 41};
inline constexpr TPlace Label10{8, 160, -1, -1};
inline constexpr TPlace NoArchiveBox{8, 173, 193, 44};
inline constexpr const char* Label8Caption =
    "All files that have to be installed will now be copied into the folder you chose. Check the "
    "\"Complete Reinstallation\" box below if you want to reinstall all files, for example after a "
    "crash.";
inline constexpr const char* ReinstallCaption = "&Complete Reinstallation";
inline constexpr const char* Label9Caption = "Delete the following variables:";
inline constexpr const char* Label10Caption = "Do not archive these variables:";

inline constexpr int FolderItemHeight = 16;
inline constexpr int VariableItemHeight = 13;
}  // namespace PageDesign

/// The dialog that asks for a new folder's name, "NewFolderForm".
namespace NewFolderDesign {
inline constexpr const char* Caption = "New Folder";
inline constexpr int ClientWidth = 265;
inline constexpr int ClientHeight = 118;

inline constexpr TPlace Label1{16, 20, -1, -1};
inline constexpr TPlace Bevel1{8, 56, 249, 2};
inline constexpr TPlace InputBox{88, 16, 161, 21};
inline constexpr TPlace ButtonOK{40, 76, 81, 25};
inline constexpr TPlace ButtonCancel{144, 76, 81, 25};

inline constexpr const char* Label1Caption = "&Folder Name:";
inline constexpr const char* OKCaption = "&OK";
inline constexpr const char* CancelCaption = "&Cancel";
}  // namespace NewFolderDesign

/// The title of the standard error display and the application's name on the task bar.
inline constexpr const char* ApplicationTitle = "Setup";

}  // namespace marrowgate
