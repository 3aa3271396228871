// The entry of Setup.exe: the Win32 wizard window and its message loop.
#include <windows.h>

#include <commctrl.h>

#include "forms-win32/MainUnit.h"
#include "forms-win32/NewFolderUnit.h"
#include "forms-win32/UtilsWin.h"
#include "platform/Locale.h"
#include "platform/Process.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int ShowCommand) {
    // A drive without a disk in the drive box must not make Windows ask for one.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    const INITCOMMONCONTROLSEX Classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES |
                                                                         ICC_LISTVIEW_CLASSES |
                                                                         ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&Classes);
    try {
        const auto Files = marrowgate::platform::CreateFileSystem();
        const auto Registry = marrowgate::platform::CreateUserRegistry();
        marrowgate::TMachine Machine = marrowgate::ThisMachine(*Files);
        // A zip or folder to open, as Explorer starts the program on one ("Open with").
        for (const std::string& Argument : marrowgate::platform::ProgramArguments(0, nullptr)) {
            if (Argument.starts_with('-') || Argument.starts_with('/')) continue;
            Machine.OpenedFile = Files->ExpandFileName(Argument);
            break;
        }
        marrowgate::TMainForm MainForm(*Files, *Registry, marrowgate::platform::DecimalSeparator(),
                                       std::move(Machine));
        marrowgate::TNewFolderForm NewFolderForm;
        MainForm.SetNewFolderForm(NewFolderForm);
        MainForm.Show(ShowCommand);

        // The program ends when its window closes, however it is closed.
        MSG Message;
        while (!MainForm.Result() && GetMessageW(&Message, nullptr, 0, 0) > 0)
            marrowgate::DispatchDialogMessage(Message, MainForm.Handle());
    } catch (const std::exception& Error) {
        marrowgate::ShowErrorMessage(Error.what());
        return 1;
    }
    return 0;
}
