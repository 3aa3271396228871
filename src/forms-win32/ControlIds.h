// The identifiers of the Win32 windows' controls, named after the design's controls.
#pragma once

namespace marrowgate {

/// The identifiers of the wizard window's controls, one for each control of the design. Cancel
/// has the identifier Windows gives Esc, so that Esc presses it.
enum TControlId : int {
    IdButtonCancel = 2,
    IdPageController = 100,
    IdPage0,
    IdPage1,
    IdPage2,
    IdPage3,
    IdBevel1,
    IdBevel2,
    IdPanel1,
    IdImage1,
    IdLabel1,
    IdLabel2,
    IdLabel3,
    IdButtonBack,
    IdButtonNext,
    IdLabel4,
    IdLabel5,
    IdSourceFolderList,
    IdSourceDriveBox,
    IdLabel7,
    IdDestinationFolderList,
    IdButtonNewFolder,
    IdDestinationDriveBox,
    IdLabel6,
    IdPackageListBox,
    IdButtonIndex,
    IdLabelTotal,
    IdLabelAdditional,
    IdLabel8,
    IdReinstallBox,
    IdLabel9,
    IdDeleteBox,
    IdLabel10,
    IdNoArchiveBox,
    IdSendBox,
    IdLabelCable,
    IdCableBox,
    IdLabelPort,
    IdPortBox,
    IdLabelCalculator,
    IdCalculatorBox,
    IdLabelModel,
    IdModelBox,
    IdLabelFound,
    IdButtonOpenZip,
};

/// The new-folder dialog's controls: OK and Cancel have the identifiers of Enter and Esc.
enum TNewFolderControlId : int {
    IdNewFolderOK = 1,
    IdNewFolderCancel = 2,
    IdNewFolderLabel1 = 200,
    IdNewFolderBevel1,
    IdInputBox,
};

/// The window classes of the program's own windows.
inline constexpr const char* MainFormClass = "MarrowgateMainForm";
inline constexpr const char* NewFolderFormClass = "MarrowgateNewFolderForm";

}  // namespace marrowgate
