// A progress window for long work in the Win32 wizard, with Cancel where work may stop.
#pragma once

#include <windows.h>

#include <string>

#include "catalogue/Progress.h"

namespace marrowgate {

/// Shows a progress window over `Owner` once an operation has run for half a second, and keeps
/// the program's windows painted meanwhile; quicker operations never see it. While it shows,
/// the owner takes no input. Where `Cancellable`, it has a Cancel button (closing it and Esc are
/// the same); otherwise it cannot be closed. Same thread: the operation calls Advance.
class TWindowProgress : public TProgress {
  public:
    TWindowProgress(HWND Owner, std::string Label, bool Cancellable);
    ~TWindowProgress() override;
    TWindowProgress(const TWindowProgress&) = delete;
    TWindowProgress& operator=(const TWindowProgress&) = delete;

    void Advance(int Done, int Total) override;
    bool Cancelled() const override { return Cancelled_; }

  private:
    static LRESULT CALLBACK ProgressProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    void Create();

    HWND Owner_;
    std::string Label_;
    ULONGLONG Started_;
    ULONGLONG LastEvents_ = 0;

  public:
    /// The window while it shows, for tests.
    HWND Window() const { return Window_; }

  private:
    HWND Window_ = nullptr;
    HWND Bar_ = nullptr;
    HFONT Font_ = nullptr;
    bool OwnerWasEnabled_ = false;
    bool Cancellable_;
    bool Cancelled_ = false;
};

}  // namespace marrowgate
