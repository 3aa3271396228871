// A wizard window that records what the rules show, for the tests of the rules and their faces.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wizard/MessageBoxStyle.h"
#include "wizard/Wizard.h"

namespace marrowgate::test {

/// Progress whose Cancel the user presses after some steps.
class TCancelledProgress : public TProgress {
  public:
    explicit TCancelledProgress(int Steps) : Left_(Steps) {}
    void Advance(int, int) override { --Left_; }
    bool Cancelled() const override { return Left_ <= 0; }

  private:
    int Left_;
};

/// A window that records what the rules show. Like a real list, it reports a change of every
/// row it fills (here, the opposite check mark), which the rules must not take as the user's.
class RecordingView : public TWizardView {
  public:
    void ShowPage(int Index, const TPageLook& Look) override {
        Page = Index;
        this->Look = Look;
    }
    void ShowFolder(TFolderSide Side) override { FoldersShown.push_back(Side); }
    void ShowDrive(TFolderSide Side) override { DrivesShown.push_back(Side); }
    void SetNextEnabled(bool Enabled) override { NextEnabled = Enabled; }
    void SetIndexEnabled(bool Enabled) override { IndexEnabled = Enabled; }
    void ShowPackageRows(const std::vector<TPackageRow>& Rows) override {
        this->Rows = Rows;
        for (const TPackageRow& Row : Rows)
            Wizard->PackageListBoxChange(Row.Package, !Row.Checked);
    }
    void ShowTotals(const std::string& Total, const std::string& Additional) override {
        this->Total = Total;
        this->Additional = Additional;
    }
    void ShowDeleteList(const std::vector<std::string>& Variables) override {
        DeleteList = Variables;
    }
    void ShowTransferText(const std::string& Text) override { TransferText = Text; }
    void ShowNoArchiveList(const std::vector<std::string>& Variables) override {
        NoArchiveList = Variables;
    }
    bool ReinstallChecked() override { return Reinstall; }
    void ShowSendChoice(const TSendChoiceLook& Look) override { Send = Look; }
    void ShowModelChoice(const TModelChoiceLook& Look) override { Model = Look; }
    std::unique_ptr<TProgress> StartProgress(const std::string&, bool Cancellable) override {
        if (!Cancellable || !CancelAfter) return nullptr;
        return std::make_unique<TCancelledProgress>(*CancelAfter);
    }
    bool OpenDocument(const std::string& Path) override {
        Opened.push_back(Path);
        return OpenSucceeds;
    }
    int ShowMessageKind(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                        bool, bool, std::int32_t) override {
        Messages.push_back(Caption + ": " + Text + " (kind " + std::to_string(Kind) + ")");
        if (OnMessage) OnMessage();
        return Answer;
    }
    std::optional<std::string> AskNewFolderName() override { return NewFolderName; }
    std::optional<std::string> AskZipFile() override { return ZipFile; }
    void Close(bool Completed) override { Closed = Completed; }

    TWizard* Wizard = nullptr;
    std::optional<int> Page;
    TPageLook Look;
    std::vector<TFolderSide> FoldersShown, DrivesShown;
    bool NextEnabled = true;  // the design state
    bool IndexEnabled = false;
    std::vector<TPackageRow> Rows;
    std::string Total, Additional;
    std::vector<std::string> DeleteList, NoArchiveList;
    std::string TransferText;
    bool Reinstall = false;
    TSendChoiceLook Send;
    TModelChoiceLook Model;
    /// A progress that may be cancelled is cancelled by the user after this many steps.
    std::optional<int> CancelAfter;
    bool OpenSucceeds = true;
    std::vector<std::string> Opened, Messages;
    std::optional<std::string> NewFolderName;
    /// What AskZipFile answers: nothing, as a user who cancels, unless a test says so.
    std::optional<std::string> ZipFile;
    int Answer = IdOk;                // what every message box answers
    std::function<void()> OnMessage;  // what happens while a message box is up
    std::optional<bool> Closed;
};

}  // namespace marrowgate::test
