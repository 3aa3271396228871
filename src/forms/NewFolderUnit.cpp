// The Qt new-folder dialog.
#include "forms/NewFolderUnit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "forms/FormLook.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

TNewFolderForm::TNewFolderForm(QWidget* Parent)
    : QDialog(Parent),
      // Children are owned by the dialog.
      Label1(new QLabel(QString::fromLatin1(NewFolderDesign::Label1Caption), this)),
      Bevel1(new QFrame(this)),
      InputBox(new QLineEdit(this)),
      ButtonOK(new QPushButton(QString::fromLatin1(NewFolderDesign::OKCaption), this)),
      ButtonCancel(new QPushButton(QString::fromLatin1(NewFolderDesign::CancelCaption), this)) {
    setObjectName(QStringLiteral("NewFolderForm"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    InputBox->setObjectName(QStringLiteral("InputBox"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    setWindowTitle(QString::fromLatin1(NewFolderDesign::Caption));
    ApplyDialogLook(*this, QSize(NewFolderDesign::ClientWidth, NewFolderDesign::ClientHeight));

    // As wide as there is room before the edit box, so that the font is fitted to it.
    const TPlace& LabelAt = NewFolderDesign::Label1;
    // The label gets all the room up to 2 short of the edit box: with the label at 8 and the box
    // at 80, it is 70 wide.
    PlaceAtDesign(*Label1, {LabelAt.Left, LabelAt.Top,
                            NewFolderDesign::InputBox.Left - 2 - LabelAt.Left, 13});
    Label1->setBuddy(InputBox);
    PlaceAtDesign(*Bevel1, NewFolderDesign::Bevel1);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    PlaceAtDesign(*InputBox, NewFolderDesign::InputBox);
    PlaceAtDesign(*ButtonOK, NewFolderDesign::ButtonOK);
    ButtonOK->setDefault(true);
    // The box starts empty and textChanged reports only changes, so the first state is set by
    // hand.
    ButtonOK->setEnabled(false);
    PlaceAtDesign(*ButtonCancel, NewFolderDesign::ButtonCancel);

    FitLayoutToCaptions(*this);
    setTabOrder(InputBox, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    InputBox->setFocus();

    connect(InputBox, &QLineEdit::textChanged, this, [this] { InputBoxChange(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewFolderForm::InputBoxChange() {
    // Clearing the box disables OK again, and Enter in the box then does nothing.
    ButtonOK->setEnabled(!InputBox->text().isEmpty());
}

void TNewFolderForm::showEvent(QShowEvent* Event) {
    // Done at each showing, as the dialog is reused.
    CentreOnScreen(*this);
    QDialog::showEvent(Event);
}

}  // namespace marrowgate
