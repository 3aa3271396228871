// The Qt folder list: the chain of folders down to the directory, then its subfolders.
#pragma once

#include <QListWidget>
#include <string>

#include "wizard/FolderList.h"
#include "wizard/LayoutScale.h"

namespace marrowgate {

/// Shows a folder list: the chain of folders from the root down to the directory, then its
/// subfolders, each indented by its depth. Activating an entry (double click or Enter) asks for
/// it through `Opened`; the list changes only when told to show its folder again.
class TFolderListBox : public QListWidget {
    Q_OBJECT

  public:
    TFolderListBox(const TFolderList& Folder, QWidget* Parent = nullptr);

    const std::string& Directory() const { return Folder_.Directory(); }
    /// Rows and indents at the window's layout scale.
    void SetScale(const TLayoutScale& Scale);
    /// Lists the folder's entries again.
    void Fill();

  signals:
    void Opened(const std::string& Path);

  protected:
    /// Enter opens the highlighted folder and nothing else: the window's default button does
    /// not see it.
    void keyPressEvent(QKeyEvent* Event) override;

  private:
    const TFolderList& Folder_;
    TLayoutScale Scale_;
};

}  // namespace marrowgate
