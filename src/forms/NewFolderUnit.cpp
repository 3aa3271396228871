#include "forms/NewFolderUnit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "forms/FormLook.h"

namespace marrowgate {

TNewFolderForm::TNewFolderForm(QWidget* Parent)
    : QDialog(Parent),
      Label1(new QLabel(tr("&Folder Name:"), this)),  // children are owned by the dialog
      Bevel1(new QFrame(this)),
      InputBox(new QLineEdit(this)),
      ButtonOK(new QPushButton(tr("&OK"), this)),
      ButtonCancel(new QPushButton(tr("&Cancel"), this)) {
    setObjectName(QStringLiteral("NewFolderForm"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    InputBox->setObjectName(QStringLiteral("InputBox"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    setWindowTitle(tr("New Folder"));
    ApplyDialogLook(*this, QSize(265, 118));

    // As wide as there is room before the edit box, so that the font is fitted to it.
    Label1->setGeometry(16, 20, 70, 13);
    Label1->setBuddy(InputBox);
    Bevel1->setGeometry(8, 56, 249, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    InputBox->setGeometry(88, 16, 161, 21);
    ButtonOK->setGeometry(40, 76, 81, 25);
    ButtonOK->setDefault(true);
    ButtonOK->setEnabled(false);
    ButtonCancel->setGeometry(144, 76, 81, 25);

    FitFontToCaptions(*this);
    setTabOrder(InputBox, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    InputBox->setFocus();

    connect(InputBox, &QLineEdit::textChanged, this, [this] { InputBoxChange(); });
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewFolderForm::InputBoxChange() {
    ButtonOK->setEnabled(!InputBox->text().isEmpty());
}

void TNewFolderForm::showEvent(QShowEvent* Event) {
    CentreOnScreen(*this);
    QDialog::showEvent(Event);
}

}  // namespace marrowgate
