#pragma once

#include <QListWidget>
#include <string>

#include "platform/FileSystem.h"

namespace marrowgate {

/// A folder list: the chain of folders from the root down to the current directory, then the
/// current directory's subfolders. Activating an entry (double click or Enter) makes it the
/// directory. `DirectoryChanged` is emitted only when the directory really changes.
class TFolderListBox : public QListWidget {
    Q_OBJECT

  public:
    /// Starts out showing the process's current directory.
    TFolderListBox(platform::FileSystem& Files, QWidget* Parent = nullptr);

    const std::string& Directory() const { return Directory_; }
    /// Shows `Path` (made absolute, without a trailing separator except at the root) and makes
    /// it the process's current directory. Throws EInOutError when it is not a folder.
    void SetDirectory(const std::string& Path);
    /// Lists the directory again, to show folders made since.
    void Refresh();

  signals:
    void DirectoryChanged();

  private:
    void Fill();
    void Open(QListWidgetItem* Item);

    platform::FileSystem& Files_;
    std::string Directory_;
};

}  // namespace marrowgate
