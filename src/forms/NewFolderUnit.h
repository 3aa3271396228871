// The Qt new-folder dialog.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace marrowgate {

/// Asks for the name of a new folder. One instance is reused, so the name typed last time is
/// still there the next time.
class TNewFolderForm : public QDialog {
    Q_OBJECT

  public:
    explicit TNewFolderForm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QFrame* Bevel1;
    QLineEdit* InputBox;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

  protected:
    void showEvent(QShowEvent* Event) override;

  private:
    void InputBoxChange();
};

}  // namespace marrowgate
