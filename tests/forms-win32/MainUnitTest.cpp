#include "forms-win32/MainUnit.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <filesystem>
#include <functional>

#include "catalogue/ZipArchive.h"
#include "forms-win32/ControlIds.h"
#include "forms-win32/NewFolderUnit.h"
#include "forms-win32/WindowProgress.h"
#include "platform/Errors.h"
#include "platform/ProgramPlaces.h"
#include "support/ForwardingFileSystem.h"
#include "support/RawZip.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/WizardFolders.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;

/// Answers the next window of class `ClassName` that this thread shows, from inside whatever
/// modal loop is running then: `Answer` gets it and must close it.
class WindowAnswerer {
  public:
    // Only arms a timer and returns. The modal loop that the caller enters next dispatches the
    // timer messages, and these run Tick. The state is static, so one answer can be waiting at a
    // time.
    static void Next(const char* ClassName, std::function<void(HWND)> Answer) {
        ClassName_ = ClassName;
        Answer_ = std::move(Answer);
        // Without a window, SetTimer ignores the id passed in and returns a new one, which
        // KillTimer needs later.
        Timer_ = SetTimer(nullptr, 0, 20, Tick);
    }

  private:
    static BOOL CALLBACK FindShown(HWND Window, LPARAM Result) {
        char Class[64];
        GetClassNameA(Window, Class, sizeof Class);
        // Hidden windows are passed over: a form that is kept and merely hidden between uses would
        // otherwise be answered before it is shown.
        if (IsWindowVisible(Window) && ClassName_ == Class) {
            *reinterpret_cast<HWND*>(Result) = Window;
            // FALSE ends the enumeration, so the first match is kept.
            return FALSE;
        }
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND Found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&Found));
        // Nothing shown yet: the timer keeps running and looks again about 20 ms later.
        if (Found == nullptr) return;
        // Stopped before the answer runs, because the answer may dispatch messages, and a further
        // tick would then enter here again.
        KillTimer(nullptr, Timer_);
        // Moved to a local first, so that the answer could itself call Next without overwriting
        // the function being run.
        std::function<void(HWND)> Answer = std::move(Answer_);
        Answer(Found);
    }

    static inline std::string ClassName_;
    static inline std::function<void(HWND)> Answer_;
    static inline UINT_PTR Timer_ = 0;
};

/// What a message box showed: its title, its text, and whether its icon is the error icon.
struct SeenBox {
    std::string Title, Text;
    bool ErrorIcon = false;
};

/// Reads the next message box and closes it with OK.
void AcceptNextMessage(std::optional<SeenBox>& Seen) {
    // "#32770" is the system's class for dialogs, message boxes included. Seen is captured by
    // reference, so it must live until the box has been answered; it stays empty if no box
    // appears.
    WindowAnswerer::Next("#32770", [&Seen](HWND Box) {
        SeenBox Box_{WindowText(Box), "", false};
        for (HWND Child = GetWindow(Box, GW_CHILD); Child != nullptr;
             Child = GetWindow(Child, GW_HWNDNEXT)) {
            char Class[32];
            GetClassNameA(Child, Class, sizeof Class);
            if (lstrcmpiA(Class, "Static") != 0) continue;
            // The icon and the text are both static controls. The type is a number in the low
            // style bits, not a flag, so it is masked out and compared.
            if ((GetWindowLongA(Child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                const auto Icon = reinterpret_cast<HICON>(SendMessageA(Child, STM_GETICON, 0, 0));
                // LoadIcon hands out a shared handle for a system icon, so equal handles mean the
                // same icon.
                Box_.ErrorIcon = Icon == LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
            } else if (!WindowText(Child).empty()) {
                Box_.Text = WindowText(Child);
            }
        }
        Seen = Box_;
        // Posted rather than sent, so the box closes from its own loop once this callback has
        // returned.
        PostMessageA(Box, WM_COMMAND, IDOK, 0);
    });
}

class MainFormTest : public test::WizardFolders {
  protected:
    /// Creates and shows the window, as the program does.
    TMainForm& Start() {
        Form = std::make_unique<TMainForm>(
            *Files, *Registry, '.',
            TMachine{LinkProgram, Folder / "Marrowgate.log", Temporaries, ReadUsb, "marrowgate",
                     Folder / "cache/Marrowgate", OpenedFile});
        Form->SetNewFolderForm(NewFolderForm);
        // Documents are noted in Opened rather than shown.
        Form->DocumentOpener = [this](const std::string& Path) {
            Opened.push_back(Path);
            return true;
        };
        Form->Show(SW_SHOWNORMAL);
        // The window system may take a moment to make a new window active.
        for (int Wait = 0; Wait < 100 && !IsChild(Form->Handle(), GetFocus()); ++Wait) {
            Pump();
            Sleep(20);
        }
        return *Form;
    }
    void Pump() { ProcessPendingMessages(Form->Handle()); }

    HWND Control(int Id) const { return Form->Control(Id); }
    void Click(int Id) {
        // The click is sent, so it returns when the button's work is done, including any modal
        // window it opened.
        SendMessageA(Control(Id), BM_CLICK, 0, 0);
        Pump();
    }
    /// Presses a key where the keyboard focus is, through the window's message loop.
    void Press(WPARAM Key) {
        // Posted, because keys such as Enter and Esc get their dialog meaning in the message loop,
        // which a sent message would bypass. Both messages reach the same window, since the focus
        // cannot move before Pump.
        PostMessageA(GetFocus(), WM_KEYDOWN, Key, 1);
        // The two top bits mark a key that was down and is now released; the low 1 is the repeat
        // count.
        PostMessageA(GetFocus(), WM_KEYUP, Key, 0xC0000001);
        Pump();
    }
    /// Presses Alt and a letter where the keyboard focus is.
    void PressAlt(char Letter) {
        // Bit 29 says that Alt is held down, which makes the letter a mnemonic.
        PostMessageA(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(Letter), 1 << 29);
        Pump();
    }
    /// Whether a push button looks like the default one.
    bool LooksDefault(int Id) const {
        // The button type is a number in the low style bits, so it is compared after masking and
        // not tested as a flag.
        return (GetWindowLongA(Control(Id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }
    bool Enabled(int Id) const { return IsWindowEnabled(Control(Id)) != FALSE; }
    std::string Caption() const { return WindowText(Form->Handle()); }
    // Relies on the pages having consecutive ids from IdPage0. A window counts as visible only if
    // its parents are too, so a hidden form gives -1.
    int PageShown() const {
        for (int Page = 0; Page < PageCount; ++Page) {
            if (IsWindowVisible(Control(IdPage0 + Page))) return Page;
        }
        return -1;
    }

    // Gives each row as one string, such as "Alpha | 20 Bytes | ticked"; an unticked row ends
    // after the size.
    Strings Rows() const {
        const HWND List = Control(IdPackageListBox);
        Strings Texts;
        for (int I = 0; I < ListView_GetItemCount(List); ++I) {
            char Name[128], Size[32];
            ListView_GetItemText(List, I, 0, Name, sizeof Name);
            ListView_GetItemText(List, I, 1, Size, sizeof Size);
            Texts.push_back(std::string(Name) + " | " + Size +
                            (ListView_GetCheckState(List, I) ? " | ticked" : ""));
        }
        return Texts;
    }
    int RowOf(const std::string& Caption) const {
        const HWND List = Control(IdPackageListBox);
        for (int I = 0; I < ListView_GetItemCount(List); ++I) {
            char Name[128];
            ListView_GetItemText(List, I, 0, Name, sizeof Name);
            if (Caption == Name) return I;
        }
        // Throws instead of returning -1, because list view messages take -1 to mean every row.
        throw std::runtime_error("no row " + Caption);
    }
    /// Highlights an entry of a folder list and opens it, as a double click does.
    void OpenEntry(int Id, const std::string& Caption) {
        const Strings Entries = Items(Id);
        const auto Entry = std::find(Entries.begin(), Entries.end(), Caption);
        ASSERT_NE(Entry, Entries.end()) << Caption;
        // Setting the selection by message sends no notification, and neither would it open
        // anything. The double click is therefore reported to the parent by hand, as the list box
        // would do it.
        SendMessageA(Control(Id), LB_SETCURSEL, Entry - Entries.begin(), 0);
        SendMessageA(GetParent(Control(Id)), WM_COMMAND, MAKEWPARAM(Id, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(Control(Id)));
        Pump();
    }
    /// Highlights a row of the package list.
    void Select(int Row) {
        // The last argument names the bits to change, so the row's tick stays as it was.
        ListView_SetItemState(Control(IdPackageListBox), Row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        Pump();
    }
    Strings Items(int Id) const {
        Strings Texts;
        const HWND List = Control(Id);
        for (LRESULT I = 0; I < SendMessageA(List, LB_GETCOUNT, 0, 0); ++I) {
            // The length leaves out the closing zero, which LB_GETTEXT writes as well; it lands on
            // the string's own terminator.
            std::string Text(static_cast<std::size_t>(SendMessageA(List, LB_GETTEXTLEN, I, 0)),
                             '\0');
            SendMessageA(List, LB_GETTEXT, I, reinterpret_cast<LPARAM>(Text.data()));
            Texts.push_back(Text);
        }
        return Texts;
    }

    TNewFolderForm NewFolderForm;
    std::unique_ptr<TMainForm> Form;
    /// The documents the window asked to show, in order.
    Strings Opened;
    /// The link program the next window finds: none, unless a test says so.
    std::optional<TLinkProgram> LinkProgram;
    /// Where it takes a start to be inside a compressed folder: nowhere, unless a test says so.
    std::vector<std::string> Temporaries;
    /// What the window is started to open: nothing, unless a test says so.
    std::optional<std::string> OpenedFile;
    /// What the system says of its USB devices: nothing detected, unless a test says so.
    TUsbReader ReadUsb;
};

TEST_F(MainFormTest, AFirstRunInADistributionOpensOnTheSourcePageReadyToGo) {
    Start();
    EXPECT_EQ(Caption(), "Brindlewick Marrowgate");
    EXPECT_EQ(PageShown(), SourcePage);
    EXPECT_TRUE(Enabled(IdButtonNext));
    EXPECT_FALSE(Enabled(IdButtonBack));
    EXPECT_EQ(GetFocus(), Control(IdSourceFolderList)) << "the first control in tab order";
    EXPECT_EQ(WindowText(Control(IdButtonNext)), "&Next  >>");
}

TEST_F(MainFormTest, AFirstRunElsewhereWaitsForAFolderWithAReadme) {
    // Nothing is stored yet, so the window opens on the working directory; it has to change before
    // Start.
    std::filesystem::current_path(Folder / "elsewhere");
    Start();
    EXPECT_FALSE(Enabled(IdButtonNext));
    Click(IdButtonNext);
    EXPECT_EQ(PageShown(), SourcePage) << "a disabled Next does nothing";

    // Up to the parent folder by Enter in the folder list, then into the distribution.
    const HWND List = Control(IdSourceFolderList);
    // The list also holds the folders above the current one, by their last name, which is why the
    // parent is looked up by its file name.
    const Strings Entries = Items(IdSourceFolderList);
    const auto Parent = std::find(Entries.begin(), Entries.end(),
                                  std::filesystem::path(Folder.Path()).filename().string());
    ASSERT_NE(Parent, Entries.end());
    SendMessageA(List, LB_SETCURSEL, Parent - Entries.begin(), 0);
    SetFocus(List);
    Press(VK_RETURN);
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Source).Directory(), Folder.Path());
    EXPECT_EQ(PageShown(), SourcePage) << "Enter in a folder list only opens the folder";
    OpenEntry(IdSourceFolderList, "dist");
    EXPECT_TRUE(Enabled(IdButtonNext));
}

TEST_F(MainFormTest, AWholeRunStagesTheFilesAndTheNextRunOpensOnThePackages) {
    Start();
    SetFocus(Control(IdButtonNext));
    Press(VK_RETURN);  // the default button
    EXPECT_EQ(PageShown(), DestinationPage);
    EXPECT_EQ(Caption(), "Select Destination Folder");
    EXPECT_TRUE(Enabled(IdButtonBack));
    OpenEntry(IdDestinationFolderList, std::filesystem::path(Folder.Path()).filename().string());
    OpenEntry(IdDestinationFolderList, "dst");

    Click(IdButtonNext);
    EXPECT_EQ(PageShown(), PackagePage);
    EXPECT_EQ(Rows(), (Strings{"Alpha | 200 Bytes | ticked", "Group\\Beta | 300 Bytes | ticked",
                               "Zeta (Required) | 100 Bytes | ticked"}));
    EXPECT_EQ(WindowText(Control(IdLabelTotal)), "600 Bytes Selected");
    EXPECT_EQ(WindowText(Control(IdLabelAdditional)), "600 Bytes Additional Space Needed");

    Click(IdButtonNext);
    EXPECT_EQ(PageShown(), TransferPage);
    EXPECT_EQ(WindowText(Control(IdButtonNext)), "&Finish");
    EXPECT_EQ(Items(IdNoArchiveBox), (Strings{"beta.89p", "zeta"}));
    Click(IdButtonNext);
    EXPECT_EQ(Form->Result(), true);
    EXPECT_FALSE(IsWindowVisible(Form->Handle()));
    for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
        EXPECT_TRUE(std::filesystem::exists(Folder / ("dst/" + std::string(Name)))) << Name;
    EXPECT_EQ(StoredValue(MainKey, SourceFolderValue), Dist());
    EXPECT_EQ(StoredValue(MainKey, DestinationFolderValue), Dst());
    EXPECT_NE(StoredValue(PackagesKey, "Group\\Beta"), "");
    EXPECT_NE(StoredValue(PackagesKey, "Group\\Beta"), "0");

    std::filesystem::current_path(Folder / "elsewhere");
    Start();
    EXPECT_EQ(PageShown(), PackagePage);
    EXPECT_EQ(Caption(), "Select Packages");
    EXPECT_TRUE(Enabled(IdButtonBack));
    EXPECT_EQ(GetFocus(), Control(IdPackageListBox));
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Destination).Directory(), Dst());
    EXPECT_EQ(WindowText(Control(IdLabelAdditional)), "") << "everything is installed";
}

TEST_F(MainFormTest, UntickingAnInstalledPackagePutsItsVariablesOnTheDeleteList) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    StoreValue(PackagesKey, "Alpha", "45000");
    Start();
    ListView_SetCheckState(Control(IdPackageListBox), RowOf("Alpha"), FALSE);
    Pump();
    EXPECT_EQ(WindowText(Control(IdLabelTotal)), "400 Bytes Selected");
    Click(IdButtonNext);
    EXPECT_EQ(Items(IdDeleteBox), Strings{"alpha"});
    Click(IdButtonBack);
    EXPECT_EQ(WindowText(Control(IdButtonNext)), "&Next  >>");
}

TEST_F(MainFormTest, TheCalculatorBoxShowsWhereSeveralModelsAreServedAndRereadsTheTotals) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    RECT Designed{};
    Start();
    EXPECT_FALSE(IsWindowVisible(Control(IdModelBox))) << "a TI-89 distribution";
    GetWindowRect(Control(IdLabel6), &Designed);

    AddOtherModels();
    Start();
    const HWND Box = Control(IdModelBox);
    EXPECT_TRUE(IsWindowVisible(Box));
    EXPECT_TRUE(IsWindowVisible(Control(IdLabelModel)));
    RECT Heading{}, Label{};
    GetWindowRect(Control(IdLabel6), &Heading);
    GetWindowRect(Control(IdLabelModel), &Label);
    EXPECT_LE(Heading.right, Label.left) << "the heading paints nothing over the box's label";
    EXPECT_GT(Designed.right, Heading.right) << "as designed while the box is hidden";
    Strings Offered;
    for (LRESULT I = 0; I < SendMessageA(Box, CB_GETCOUNT, 0, 0); ++I) {
        char Text[64] = {};
        SendMessageA(Box, CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(Text));
        Offered.push_back(Text);
    }
    EXPECT_EQ(Offered, (Strings{"TI-89", "TI-92 Plus", "Voyage 200"}));

    SendMessageA(Box, CB_SETCURSEL, 1, 0);
    SendMessageA(GetParent(Box), WM_COMMAND, MAKEWPARAM(IdModelBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Box));
    Pump();
    EXPECT_EQ(WindowText(Control(IdLabelTotal)), "340 Bytes Selected");
    EXPECT_EQ(Rows()[RowOf("Alpha")], "Alpha | 220 Bytes | ticked");
    Click(IdButtonNext);
    Click(IdButtonNext);
    EXPECT_EQ(StoredValue(MainKey, CalculatorValue), "ti92+");
    EXPECT_TRUE(std::filesystem::exists(Folder / "dst/alpha.9xp"));
}

TEST_F(MainFormTest, StartedAloneInTheTemporaryFolderItSaysToExtractFirst) {
    // As Explorer runs Setup.exe from inside a zip: alone, in the user's temporary folder.
    std::filesystem::current_path(test::FileSystemPath(Folder.MakeFolder("Temp1_kit.zip")));
    Temporaries = platform::TemporaryFolders();
    std::optional<SeenBox> Seen;
    AcceptNextMessage(Seen);
    Start();
    ASSERT_TRUE(Seen.has_value()) << "the test's folder lies in the temporary folder";
    EXPECT_EQ(Seen->Title, "Setup");
    EXPECT_EQ(Seen->Text, CompressedFolderText);
    EXPECT_EQ(PageShown(), SourcePage);
}

TEST_F(MainFormTest, StartedOnAZipItOpensThereAndOpenZipOpensAnother) {
    std::filesystem::current_path(test::FileSystemPath(Folder / "elsewhere"));
    const auto ZipOf = [this](const std::string& Name) {
        TZipWriter Writer;
        Writer.AddFile(Name + "/Readme.txt", "", platform::FileTimeFromUnix(1700000000));
        return Folder.WriteFile(Name + ".zip", Writer.Finish());
    };
    OpenedFile = ZipOf("First");
    Start();
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Source).Directory(),
              Folder / "cache/Marrowgate/First");
    EXPECT_TRUE(Enabled(IdButtonNext));
    const std::string Second = ZipOf("Second");
    Form->ZipAsker = [&] { return std::optional<std::string>(Second); };
    RECT List, Button;
    GetWindowRect(Control(IdSourceFolderList), &List);
    GetWindowRect(Control(IdButtonOpenZip), &Button);
    EXPECT_GE(Button.top, List.bottom) << "below the list, as New Folder is on the next page";
    Click(IdButtonOpenZip);
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Source).Directory(),
              Folder / "cache/Marrowgate/Second");
}

TEST_F(MainFormTest, AUtf8IndexReachesNotepadAsAMarkedCopyRemovedAtTheEnd) {
    Folder.WriteFile("dist/Additional Packages/Alpha/Index.txt", "Caf\xC3\xA9 Alpha");
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    Start();
    Select(RowOf("Alpha"));
    Click(IdButtonIndex);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_TRUE(Opened.front().ends_with("\\Index.txt")) << Opened.front();
    EXPECT_NE(Opened.front(), Folder / "dist/Additional Packages/Alpha/Index.txt");
    EXPECT_EQ(test::ReadText(Opened.front()),
              "\xEF\xBB\xBF"
              "Caf\xC3\xA9 Alpha");
    Form.reset();
    EXPECT_FALSE(std::filesystem::exists(test::FileSystemPath(Opened.front())))
        << "removed when the wizard ends";
}

TEST_F(MainFormTest, ViewInfoShowsTheIndexOrAnErrorBox) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    Start();
    EXPECT_FALSE(Enabled(IdButtonIndex));
    Select(RowOf("Alpha"));
    EXPECT_TRUE(Enabled(IdButtonIndex));
    Click(IdButtonIndex);
    EXPECT_EQ(Opened, Strings{Folder / "dist/Additional Packages/Alpha/Index.txt"});

    Select(RowOf("Zeta (Required)"));
    EXPECT_FALSE(Enabled(IdButtonIndex)) << "no Index.txt: nothing to view";

    // An index gone since the row was chosen: said so.
    Select(RowOf("Alpha"));
    ASSERT_TRUE(Enabled(IdButtonIndex));
    std::filesystem::remove(Folder / "dist/Additional Packages/Alpha/Index.txt");
    std::optional<SeenBox> Seen;
    AcceptNextMessage(Seen);
    Click(IdButtonIndex);
    ASSERT_TRUE(Seen.has_value());
    EXPECT_EQ(Seen->Title, "File Not Found");
    EXPECT_EQ(Seen->Text,
              "The information is not available. There is no index file for this package.");
    EXPECT_TRUE(Seen->ErrorIcon);
    EXPECT_EQ(Opened.size(), 1u);
}

TEST_F(MainFormTest, NewFolderMakesTheFolderAndRemembersItsName) {
    Start();
    Click(IdButtonNext);
    bool OkWasDisabled = false;
    WindowAnswerer::Next(NewFolderFormClass, [&](HWND Dialog) {
        // Read before the text goes in, since entering a name is what has to enable OK for the
        // click that follows.
        OkWasDisabled = !IsWindowEnabled(GetDlgItem(Dialog, IdNewFolderOK));
        SetWindowTextA(GetDlgItem(Dialog, IdInputBox), "staging");
        SendMessageA(GetDlgItem(Dialog, IdNewFolderOK), BM_CLICK, 0, 0);
    });
    Click(IdButtonNewFolder);
    EXPECT_TRUE(OkWasDisabled);
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "dist/staging"));
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Destination).Directory(), Folder / "dist/staging");
    EXPECT_FALSE(IsWindowVisible(NewFolderForm.Handle()));

    std::string Kept;
    WindowAnswerer::Next(NewFolderFormClass, [&](HWND Dialog) {
        Kept = WindowText(GetDlgItem(Dialog, IdInputBox));
        // Posted to the focused control, so the dialog's own loop handles the key after this
        // callback has returned.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);  // Esc cancels
    });
    Click(IdButtonNewFolder);
    EXPECT_EQ(Kept, "staging");
    // A cancelled dialog leaves the destination where the first one put it.
    EXPECT_EQ(Form->Wizard().Folder(TFolderSide::Destination).Directory(), Folder / "dist/staging");
}

TEST_F(MainFormTest, TheKeyboardAloneLeadsSafelyFromPageToPage) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    Start();  // on the package page
    SetFocus(Control(IdButtonNext));
    Pump();
    EXPECT_TRUE(LooksDefault(IdButtonNext));
    Press(VK_RETURN);
    EXPECT_EQ(PageShown(), TransferPage);
    EXPECT_EQ(GetFocus(), Control(IdReinstallBox)) << "the focus goes to the new page";

    // Tab from the box into the lists: Finish keeps the look of the button Enter presses.
    for (const int Id : {IdDeleteBox, IdNoArchiveBox}) {
        Press(VK_TAB);
        ASSERT_EQ(GetFocus(), Control(Id));
        EXPECT_TRUE(LooksDefault(IdButtonNext)) << Id;
    }

    // "&Complete Reinstallation" and "&Cancel" share a letter: it moves the focus from one to
    // the other, the page's own first, and presses neither.
    SetFocus(Control(IdDeleteBox));
    for (const int Expected : {IdReinstallBox, IdButtonCancel, IdReinstallBox}) {
        PressAlt('c');
        EXPECT_FALSE(Form->Result().has_value()) << "Alt+C never ends the wizard";
        EXPECT_EQ(GetFocus(), Control(Expected));
    }
    EXPECT_EQ(SendMessageA(Control(IdReinstallBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Press(VK_SPACE);
    EXPECT_FALSE(Form->Result().has_value()) << "and Space after it ticks the box";

    // The default look follows the button Enter presses, also when Tab moves the focus.
    SetFocus(Control(IdButtonNext));
    Pump();
    Press(VK_TAB);
    ASSERT_EQ(GetFocus(), Control(IdButtonCancel));
    EXPECT_TRUE(LooksDefault(IdButtonCancel));
    EXPECT_FALSE(LooksDefault(IdButtonNext));
    SetFocus(Control(IdDeleteBox));
    Pump();
    EXPECT_TRUE(LooksDefault(IdButtonNext));
    EXPECT_FALSE(LooksDefault(IdButtonCancel));

    // On the destination page Alt+N reaches New Folder, then Next, which Space then presses.
    Click(IdButtonBack);
    Click(IdButtonBack);
    ASSERT_EQ(PageShown(), DestinationPage);
    for (const int Expected : {IdButtonNewFolder, IdButtonNext, IdButtonNewFolder, IdButtonNext}) {
        PressAlt('n');
        EXPECT_EQ(GetFocus(), Control(Expected));
    }
    EXPECT_EQ(PageShown(), DestinationPage) << "Alt+N presses neither";
    Press(VK_SPACE);
    EXPECT_EQ(PageShown(), PackagePage);
}

/// Lists folders slowly, as a large distribution is scanned: the progress window shows.
class SlowFolders : public test::ForwardingFileSystem {
    std::optional<std::vector<platform::TSearchRec>> ListEntries(const std::string& Pattern,
                                                                 std::uint32_t Attr) override {
        Sleep(150);
        return ForwardingFileSystem::ListEntries(Pattern, Attr);
    }
};

TEST_F(MainFormTest, RestoredAfterALongScanTheWindowOpensActive) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    SlowFolders Slow;
    Form = std::make_unique<TMainForm>(Slow, *Registry, '.', TMachine{});
    EXPECT_NE(GetActiveWindow(), Form->Handle())
        << "made active while hidden, the window would be drawn inactive once shown";
    Form->Show(SW_SHOWNORMAL);
    for (int Wait = 0; Wait < 100 && GetActiveWindow() != Form->Handle(); ++Wait) {
        Pump();
        Sleep(20);
    }
    EXPECT_EQ(PageShown(), PackagePage);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(GetFocus(), Control(IdPackageListBox));
}

TEST_F(MainFormTest, TheFocusComesBackAfterAnotherWindowWasActive) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    Start();
    SetFocus(Control(IdPackageListBox));
    Pump();
    // Belongs to the same thread, so activating it takes the activation and the focus away from
    // the form, as switching windows would.
    const HWND Other =
        CreateWindowExA(0, "STATIC", "another window", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetActiveWindow(Other);
    Pump();
    DestroyWindow(Other);
    SetActiveWindow(Form->Handle());
    Pump();
    EXPECT_EQ(GetFocus(), Control(IdPackageListBox));
}

/// What a screen reader asking through Active Accessibility hears of `Control` (or of its
/// child `Child`): its name, its description, and whether it is ticked and focused.
struct THeard {
    std::string Name;
    bool Ticked = false;
    std::string Description = {};
    bool Focused = false;
};
THeard Heard(HWND Control, long Child = CHILDID_SELF) {
    IAccessible* Object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Control, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&Object))))
        return {"(no accessible object)"};
    VARIANT Id;
    VariantInit(&Id);
    Id.vt = VT_I4;
    Id.lVal = Child;
    THeard Result;
    BSTR Name = nullptr;
    if (Object->get_accName(Id, &Name) == S_OK && Name != nullptr) {
        Result.Name = platform::Narrow(Name);
        SysFreeString(Name);
    }
    VARIANT State;
    VariantInit(&State);
    if (Object->get_accState(Id, &State) == S_OK && State.vt == VT_I4) {
        Result.Ticked = (State.lVal & STATE_SYSTEM_CHECKED) != 0;
        Result.Focused = (State.lVal & STATE_SYSTEM_FOCUSED) != 0;
    }
    BSTR Description = nullptr;
    if (Object->get_accDescription(Id, &Description) == S_OK && Description != nullptr) {
        Result.Description = platform::Narrow(Description);
        SysFreeString(Description);
    }
    Object->Release();
    return Result;
}

TEST_F(MainFormTest, ScreenReadersHearEveryControlByItsNameAndEveryRowWithItsTick) {
    CoInitialize(nullptr);
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
    Start();
    const std::pair<int, std::string> Names[] = {
        {IdButtonBack, "Back"},
        {IdButtonNext, "Next"},
        {IdButtonCancel, "Cancel"},
        {IdButtonNewFolder, "New Folder"},
        {IdButtonIndex, "View Info"},
        {IdSourceFolderList, "Folder of the extracted files"},
        {IdDestinationFolderList, "Destination folder"},
        {IdSourceDriveBox, "Drive"},
        {IdDestinationDriveBox, "Drive"},
        {IdPackageListBox, AccessibleCaption(PageDesign::Label6Caption)},
        {IdDeleteBox, "Delete the following variables"},
        {IdNoArchiveBox, "Do not archive these variables"},
        {IdCableBox, "Cable"},
        {IdPortBox, "Port"},
        {IdCalculatorBox, "Calculator"}};
    for (const auto& [Id, Said] : Names)
        EXPECT_EQ(Heard(Control(Id)).Name, Said) << Id;
    EXPECT_EQ(Heard(Control(IdSourceFolderList)).Description, PageDesign::Label5Caption);
    // The list has the focus at the start, and so has its first row: the first Space ticks it.
    ASSERT_EQ(GetFocus(), Control(IdPackageListBox));
    EXPECT_TRUE(Heard(Control(IdPackageListBox), 1).Focused);
    EXPECT_FALSE(Heard(Control(IdPackageListBox), 2).Focused);
    EXPECT_TRUE(Heard(Control(IdPackageListBox), 1).Ticked);
    Press(VK_SPACE);
    EXPECT_FALSE(Heard(Control(IdPackageListBox), 1).Ticked) << "Space unticks the first row";
    Press(VK_SPACE);
    const int Alpha = RowOf("Alpha") + 1;  // children count from 1
    EXPECT_EQ(Heard(Control(IdPackageListBox), Alpha).Name, "Alpha, ticked, 200 Bytes");
    EXPECT_TRUE(Heard(Control(IdPackageListBox), Alpha).Ticked);
    ListView_SetCheckState(Control(IdPackageListBox), Alpha - 1, FALSE);
    EXPECT_EQ(Heard(Control(IdPackageListBox), Alpha).Name, "Alpha, not ticked, 200 Bytes");
    EXPECT_FALSE(Heard(Control(IdPackageListBox), Alpha).Ticked);
    Click(IdButtonNext);
    EXPECT_EQ(Heard(Control(IdButtonNext)).Name, "Finish");
    CoUninitialize();
}

TEST_F(MainFormTest, EachListIsNamedByTheLabelCreatedJustBeforeIt) {
    Start();
    const std::pair<int, const char*> Lists[] = {
        {IdSourceFolderList, PageDesign::Label5Caption},
        {IdDestinationFolderList, PageDesign::Label7Caption},
        {IdPackageListBox, PageDesign::Label6Caption},
        {IdDeleteBox, PageDesign::Label9Caption},
        {IdNoArchiveBox, PageDesign::Label10Caption}};
    for (const auto& [Id, Caption] : Lists) {
        // Siblings keep their order of creation here, so the previous window is the one made just
        // before the list. Screen readers take a list's name from that label.
        const HWND Before = GetWindow(Control(Id), GW_HWNDPREV);
        // Starts zeroed, so if there is no previous window the comparison sees an empty name and
        // fails.
        char Class[16] = {};
        GetClassNameA(Before, Class, sizeof Class);
        EXPECT_EQ(lstrcmpiA(Class, "Static"), 0) << Caption;
        EXPECT_EQ(WindowText(Before), Caption);
    }
}

TEST_F(MainFormTest, TheLayoutGrowsWithTheDesktopsFontSize) {
    NONCLIENTMETRICSW Desktop{};
    Desktop.cbSize = sizeof Desktop;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Desktop, &Desktop, 0));
    NONCLIENTMETRICSW Large = Desktop;
    // A negative height counts the pixels of the characters themselves, without the extra leading
    // of the cell.
    Large.lfMessageFont.lfHeight = -22;  // twice the design's 11 pixels
    // The final 0 neither saves the change to the user's profile nor announces it to other
    // windows.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof Large, &Large, 0));
    Start();
    // Put back right after Start, since the form takes its font while it is being created and the
    // whole desktop shares the setting.
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof Desktop, &Desktop, 0);
    RECT Client;
    GetClientRect(Form->Handle(), &Client);
    // The design is 425 wide. This asks for at least 850 at 96 DPI and 566 at 144 DPI: the font is
    // set in pixels, so its factor shrinks as the DPI grows.
    EXPECT_GE(Client.right, 425 * 2 * 96 / ScreenScale().Dpi()) << "one factor for all of it";
    LOGFONTA Font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Control(IdButtonNext), WM_GETFONT, 0, 0)),
               sizeof Font, &Font);
    EXPECT_EQ(std::abs(Font.lfHeight), 22);
}

TEST_F(MainFormTest, MovedToAScreenOfAnotherScaleTheWindowLaysItselfOutAgain) {
    StoreValue(MainKey, SourceFolderValue, Dist());
    StoreValue(MainKey, DestinationFolderValue, Dst());
    Start();  // on the package page
    const auto Size = [this](int Id) {
        RECT At;
        GetWindowRect(Control(Id), &At);
        return std::pair{At.right - At.left, At.bottom - At.top};
    };
    SetFocus(Control(IdButtonCancel));
    Pump();
    RECT Suggested{10, 20, 1200, 900};
    SendMessageA(Form->Handle(), WM_DPICHANGED, MAKEWPARAM(2 * 96, 2 * 96),
                 reinterpret_cast<LPARAM>(&Suggested));
    Pump();
    // Twice the design's dots an inch: twice its size, or more where the captions need it.
    EXPECT_GE(Size(IdButtonNext).first, 2 * MainDesign::ButtonNext.Width);
    EXPECT_GE(Size(IdPackageListBox).second, 2 * PageDesign::PackageListBox.Height);
    EXPECT_GE(ListView_GetColumnWidth(Control(IdPackageListBox), 0),
              2 * PageDesign::NameColumnWidth);
    RECT Grown;
    GetClientRect(Form->Handle(), &Grown);
    EXPECT_GE(Grown.right, 2 * MainDesign::ClientWidth);
    RECT Window;
    GetWindowRect(Form->Handle(), &Window);
    EXPECT_EQ(Window.left, 10) << "where the system suggests";
    EXPECT_EQ(PageShown(), PackagePage);
    EXPECT_EQ(GetFocus(), Control(IdButtonCancel)) << "the focus stays where it was";
}

TEST_F(MainFormTest, TheProgressWindowCannotBeClosedWhileTheWorkGoesOn) {
    Start();
    TWindowProgress Progress(Form->Handle(), "Copying files...", false);
    Sleep(600);
    Progress.Advance(1, 10);
    ASSERT_NE(Progress.Window(), nullptr);
    EXPECT_EQ(WindowText(Progress.Window()), Caption()) << "named as the window it works for";
    SendMessageA(Progress.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageA(Progress.Window(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(IsWindow(Progress.Window()));
}

TEST_F(MainFormTest, EscCancelsAndWritesNothing) {
    Start();
    Click(IdButtonNext);
    OpenEntry(IdDestinationFolderList, std::filesystem::path(Folder.Path()).filename().string());
    OpenEntry(IdDestinationFolderList, "dst");
    Click(IdButtonNext);
    Press(VK_ESCAPE);
    // Compared with false, which an empty result would not equal: the wizard has ended, and ended
    // by a cancel.
    EXPECT_EQ(Form->Result(), false);
    TStore Store(*Registry, '.');
    // Reading folders from a store that has none throws, so the exception shows that the cancelled
    // run wrote none, even though a destination had been chosen.
    EXPECT_THROW(Store.ReadFolders([](const std::string&) {}), platform::EAbort);
}

}  // namespace
}  // namespace marrowgate

namespace marrowgate {
namespace {

/// The window where the stand-in link program was found, or no link program.
class SendFormTest : public MainFormTest {
  protected:
    void UseLinkProgram(bool Found) {
        LinkProgram.reset();
        if (Found) LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
    }
    TMainForm& StartRestored() {
        StoreValue(MainKey, SourceFolderValue, Dist());
        StoreValue(MainKey, DestinationFolderValue, Dst());
        return Start();
    }
    bool Visible(int Id) const { return IsWindowVisible(Control(Id)) != FALSE; }
    std::string Chosen(int Id) const {
        const LRESULT Index = SendMessageA(Control(Id), CB_GETCURSEL, 0, 0);
        std::string Text(
            static_cast<std::size_t>(SendMessageA(Control(Id), CB_GETLBTEXTLEN, Index, 0)), '\0');
        SendMessageA(Control(Id), CB_GETLBTEXT, Index, reinterpret_cast<LPARAM>(Text.data()));
        return Text;
    }
    /// Chooses an entry of a drop-down list as the user does, which tells the window.
    void Choose(int Id, int Index) {
        SendMessageA(Control(Id), CB_SETCURSEL, Index, 0);
        SendMessageA(Form->Handle(), WM_COMMAND, MAKEWPARAM(Id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Control(Id)));
        Pump();
    }

    test::TStandInLink StandIn{Folder};
};

TEST_F(SendFormTest, TheSendBoxShowsOnTheTransferPageOnlyWhereALinkProgramIsFound) {
    // The second turn starts a new form, so the search for a link program is made again with the
    // other PATH.
    for (const bool Found : {false, true}) {
        UseLinkProgram(Found);
        StartRestored();
        // Still on the package page, where the send controls stay hidden even if a program was
        // found.
        EXPECT_FALSE(Visible(IdSendBox));
        EXPECT_TRUE(Visible(IdLabel1));
        Click(IdButtonNext);
        ASSERT_EQ(PageShown(), TransferPage);
        EXPECT_EQ(Visible(IdSendBox), Found);
        EXPECT_EQ(Visible(IdCableBox), Found);
        EXPECT_EQ(Visible(IdLabel1), !Found) << "the page as designed without a link program";
        if (!Found) continue;
        EXPECT_EQ(WindowText(Control(IdSendBox)), "&Send the files to the calculator when done");
        EXPECT_EQ(SendMessageA(Control(IdSendBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_FALSE(Enabled(IdCableBox));
        // Puts the focus on another control of the page first, so the letter has to find the box
        // by its mnemonic.
        SetFocus(Control(IdReinstallBox));
        PressAlt('s');  // its mnemonic
        EXPECT_EQ(SendMessageA(Control(IdSendBox), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_TRUE(Enabled(IdCableBox));
        EXPECT_TRUE(Enabled(IdCalculatorBox));
        Click(IdButtonBack);
        EXPECT_FALSE(Visible(IdSendBox));
    }
}

TEST_F(SendFormTest, ATitaniumPluggedInIsChosenAndSaidOnTheTransferPage) {
    UseLinkProgram(true);
    ReadUsb = [] {
        return std::optional<platform::TUsbFacts>(platform::TUsbFacts{
            {{TexasInstrumentsVendor, 0xE004, "USB\\VID_0451&PID_E004\\1", true, false, {}}},
            {},
            false});
    };
    StartRestored();
    Click(IdButtonNext);
    EXPECT_TRUE(Visible(IdLabelFound));
    EXPECT_EQ(WindowText(Control(IdLabelFound)), "TI-89 Titanium found");
    EXPECT_EQ(Chosen(IdCableBox), "DirectLink");
    EXPECT_EQ(Chosen(IdCalculatorBox), "TI-89 Titanium");
    RECT Found{}, Bevel{};
    GetWindowRect(Control(IdLabelFound), &Found);
    GetWindowRect(Control(IdBevel1), &Bevel);
    EXPECT_LE(Found.bottom, Bevel.top) << "above the bevel";
}

TEST_F(SendFormTest, TheChoiceIsRememberedAndAFailedSendRecordsNothingItStaged) {
    UseLinkProgram(true);
    StandIn.Answer(255, "Msg: no calculator.\n");
    StartRestored();
    Click(IdButtonNext);
    Click(IdSendBox);
    Choose(IdCableBox, 5);  // TiEmu
    Choose(IdPortBox, 1);
    Choose(IdCalculatorBox, 1);
    std::optional<SeenBox> Seen;
    AcceptNextMessage(Seen);
    Click(IdButtonNext);
    ASSERT_TRUE(Seen.has_value());
    EXPECT_EQ(Seen->Title, "Send to Calculator");
    EXPECT_NE(Seen->Text.find("TiLP ended with status 255."), std::string::npos) << Seen->Text;
    EXPECT_EQ(Seen->Text.find("Msg:"), std::string::npos) << "never the link program's lines";
    EXPECT_EQ(Form->Result(), true);
    EXPECT_EQ(StandIn.LinkOptions(),
              (std::vector<std::string>{"--calc=ti89t", "--cable=TiEmu", "--port=2"}));
    for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
        EXPECT_TRUE(std::filesystem::exists(Folder / ("dst/" + std::string(Name)))) << Name;

    Start();
    Click(IdButtonNext);
    EXPECT_EQ(SendMessageA(Control(IdSendBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Chosen(IdCableBox), "TiEmu");
    EXPECT_EQ(Chosen(IdPortBox), "Port 2");
    EXPECT_EQ(Chosen(IdCalculatorBox), "TI-89 Titanium");
    EXPECT_NE(WindowText(Control(IdLabel8)).find("the files of 3 packages"), std::string::npos)
        << "nothing arrived, so nothing is recorded as installed: all three are to be sent";
}

}  // namespace
}  // namespace marrowgate
