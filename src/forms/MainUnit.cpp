#include "forms/MainUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>

#include "catalogue/Catalogue.h"
#include "catalogue/Transfer.h"
#include "catalogue/VariableLists.h"
#include "forms/CalculatorPicture.h"
#include "forms/DriveComboBox.h"
#include "forms/FolderListBox.h"
#include "forms/FormLook.h"
#include "forms/NewFolderUnit.h"
#include "forms/OpenDocument.h"
#include "forms/PackageList.h"
#include "forms/QtGlue.h"
#include "forms/WindowProgress.h"
#include "utils/UtilsWin.h"

namespace marrowgate {

namespace {

constexpr int ClientWidth = 425;
constexpr int ClientHeight = 286;
constexpr int PackagePage = 2;

const char* const IndexFileName = "Index.txt";

/// Names a new widget, places it at its design position and size, and returns it.
template <typename Widget>
Widget* Place(Widget* Created, const char* Name, int Left, int Top, int Width = -1,
              int Height = -1) {
    Created->setObjectName(QString::fromLatin1(Name));
    Created->move(Left, Top);
    if (Width >= 0) {
        Created->resize(Width, Height);
    } else {
        SetSizedToText(*Created);
        Created->adjustSize();
    }
    return Created;
}

/// A label whose text wraps within its width, from the top left.
QLabel* WrappedLabel(const QString& Text, QWidget* Parent) {
    auto* Label = new QLabel(Text, Parent);  // owned by Parent
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Label;
}

QFrame* Rule(QWidget* Parent, QFrame::Shape Shape) {
    auto* Line = new QFrame(Parent);  // owned by Parent
    Line->setFrameShape(Shape);
    Line->setFrameShadow(QFrame::Sunken);
    return Line;
}

QListWidget* SortedList(QWidget* Parent) {
    auto* List = new QListWidget(Parent);  // owned by Parent
    List->setSortingEnabled(true);
    List->setUniformItemSizes(true);
    return List;
}

void FillListBox(QListWidget& List, const std::vector<std::string>& Items) {
    UpdatesSuspended Batch(List);
    List.clear();
    QStringList Texts;
    Texts.reserve(static_cast<qsizetype>(Items.size()));
    for (const std::string& Item : Items)
        Texts << ToQString(Item);
    List.addItems(Texts);
}

}  // namespace

TMainForm::TMainForm(platform::FileSystem& Files, platform::TRegistry& Registry,
                     char DecimalSeparator, QWidget* Parent)
    : QDialog(Parent),
      OpenDocument(marrowgate::OpenDocument),
      Files_(Files),
      Store_(Registry, DecimalSeparator) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(tr("Brindlewick Marrowgate"));
    ApplyDialogLook(*this, QSize(ClientWidth, ClientHeight));
    CreateControls();
    CreatePages();
    FitFontToCaptions(*this);
    ConnectHandlers();
    FormCreate();
}

void TMainForm::showEvent(QShowEvent* Event) {
    CentreOnScreen(*this);
    QDialog::showEvent(Event);
}

TMainForm::~TMainForm() {
    // The list's rows refer to the packages: let them go first.
    PackageListBox->clear();
}

void TMainForm::CreateControls() {
    Bevel1 = Place(Rule(this, QFrame::HLine), "Bevel1", 8, 240, 409, 2);
    Bevel2 = Place(Rule(this, QFrame::VLine), "Bevel2", 196, 8, 2, 225);

    Panel1 = Place(new QFrame(this), "Panel1", 16, 16, 166, 106);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setAutoFillBackground(true);
    QPalette White = Panel1->palette();
    White.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(White);
    Image1 =
        Place(new QLabel(Panel1), "Image1", 1, 1, CalculatorPictureWidth, CalculatorPictureHeight);
    Image1->setPixmap(CalculatorScreenPicture());

    auto Centred = [this](const char* Name, const QString& Text, int Top) {
        QLabel* Label = Place(new QLabel(Text, this), Name, 16, Top, 166, 13);
        Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return Label;
    };
    Label1 = Centred("Label1", tr("Marrowgate"), 152);
    Label2 = Centred("Label2", tr("by the Brindlewick developers"), 172);
    Label3 = Centred("Label3", tr("support@brindlewick.example"), 192);

    ButtonBack = Place(new QPushButton(tr("<<  &Back"), this), "ButtonBack", 184, 252, 73, 25);
    ButtonBack->setEnabled(false);
    ButtonNext = Place(new QPushButton(tr("&Next  >>"), this), "ButtonNext", 257, 252, 73, 25);
    ButtonNext->setDefault(true);
    ButtonCancel = Place(new QPushButton(tr("&Cancel"), this), "ButtonCancel", 340, 252, 73, 25);

    PageController = Place(new QStackedWidget(this), "PageController", 208, 8, 209, 225);
    PageController->raise();  // above the picture panel where they overlap
}

void TMainForm::CreatePages() {
    auto NewPage = [this](const QString& Caption) {
        auto* Page = new QWidget(PageController);  // owned by the notebook
        Page->setWindowTitle(Caption);
        Page->setAutoFillBackground(true);  // covers the picture where it lies over it
        PageController->addWidget(Page);
        return Page;
    };

    QWidget* Page = NewPage(tr("Select Source Folder"));
    Label4 = Place(new QLabel(tr("Welcome!"), Page), "Label4", 8, 8);
    Label5 =
        Place(WrappedLabel(tr("This program has been designed to make installing packages easier.  "
                              "In order to install the package, select the folder in which you "
                              "extracted the files:"),
                           Page),
              "Label5", 8, 24, 193, 57);
    SourceFolderList = Place(new TFolderListBox(Files_, Page), "SourceFolderList", 8, 80, 193, 113);
    SourceDriveBox =
        Place(new TDriveComboBox(*SourceFolderList, Page), "SourceDriveBox", 8, 200, 193, 19);

    Page = NewPage(tr("Select Destination Folder"));
    Label7 = Place(
        WrappedLabel(tr("Please select the destination folder in which this program should "
                        "copy the files you have to transfer.  It is recommended that you use "
                        "an empty folder, because all TI-89 files in that folder will be "
                        "deleted:"),
                     Page),
        "Label7", 8, 8, 193, 65);
    DestinationFolderList =
        Place(new TFolderListBox(Files_, Page), "DestinationFolderList", 8, 76, 193, 93);
    ButtonNewFolder =
        Place(new QPushButton(tr("&New Folder..."), Page), "ButtonNewFolder", 112, 172, 89, 25);
    DestinationDriveBox = Place(new TDriveComboBox(*DestinationFolderList, Page),
                                "DestinationDriveBox", 8, 200, 193, 19);

    Page = NewPage(tr("Select Packages"));
    Label6 = Place(new QLabel(tr("Please select the packages you want to install:"), Page),
                   "Label6", 8, 8, 393, 17);
    PackageListBox = Place(new QTreeWidget(Page), "PackageListBox", 8, 32, 393, 153);
    PackageListBox->setColumnCount(2);
    PackageListBox->setHeaderLabels({tr("Name"), tr("Size")});
    PackageListBox->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    PackageListBox->setColumnWidth(0, 273);
    PackageListBox->setColumnWidth(1, 100);
    PackageListBox->setRootIsDecorated(false);
    PackageListBox->setUniformRowHeights(true);
    PackageListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PackageListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    PackageListBox->sortByColumn(0, Qt::AscendingOrder);
    ButtonIndex =
        Place(new QPushButton(tr("View &Info..."), Page), "ButtonIndex", 312, 192, 89, 25);
    ButtonIndex->setEnabled(false);
    LabelTotal = Place(new QLabel(Page), "LabelTotal", 8, 192);
    LabelAdditional = Place(new QLabel(Page), "LabelAdditional", 8, 208);

    Page = NewPage(tr("Transfer Files"));
    Label8 = Place(
        WrappedLabel(tr("All files that have to be installed will now be copied into the folder "
                        "you chose. Check the \"Complete Reinstallation\" box below if you want "
                        "to reinstall all files, for example after a crash."),
                     Page),
        "Label8", 8, 8, 193, 65);
    ReinstallBox =
        Place(new QCheckBox(tr("&Complete Reinstallation"), Page), "ReinstallBox", 8, 80, 129, 17);
    Label9 =
        Place(new QLabel(tr("Delete the following variables:"), Page), "Label9", 8, 104, 193, 13);
    DeleteBox = Place(SortedList(Page), "DeleteBox", 8, 118, 193, 41);
    Label10 = Place(new QLabel(tr("Do not archive these variables:"), Page), "Label10", 8, 160);
    NoArchiveBox = Place(SortedList(Page), "NoArchiveBox", 8, 173, 193, 44);

    QWidget* const TabOrder[] = {SourceFolderList, SourceDriveBox,      DestinationFolderList,
                                 ButtonNewFolder,  DestinationDriveBox, PackageListBox,
                                 ButtonIndex,      ReinstallBox,        DeleteBox,
                                 NoArchiveBox,     ButtonBack,          ButtonNext,
                                 ButtonCancel};
    for (std::size_t I = 1; I < std::size(TabOrder); ++I)
        setTabOrder(TabOrder[I - 1], TabOrder[I]);
}

void TMainForm::ConnectHandlers() {
    // Connected after the pages were added, so that the design caption stays until the first
    // real page change.
    connect(PageController, &QStackedWidget::currentChanged, this,
            Guarded([this](int Index) { PageControllerPageChanged(Index); }));
    connect(ButtonNext, &QPushButton::clicked, this, Guarded([this] { ButtonNextClick(); }));
    connect(ButtonBack, &QPushButton::clicked, this, Guarded([this] { ButtonBackClick(); }));
    connect(ButtonCancel, &QPushButton::clicked, this, Guarded([this] { ButtonCancelClick(); }));
    connect(SourceFolderList, &TFolderListBox::DirectoryChanged, this,
            Guarded([this] { SourceFolderListChange(); }));
    connect(PackageListBox, &QTreeWidget::itemSelectionChanged, this,
            Guarded([this] { PackageListBoxSelectItem(); }));
    connect(PackageListBox, &QTreeWidget::itemChanged, this,
            Guarded([this](QTreeWidgetItem* Item, int) { PackageListBoxChange(Item); }));
    connect(ButtonIndex, &QPushButton::clicked, this, Guarded([this] { ButtonIndexClick(); }));
    connect(ButtonNewFolder, &QPushButton::clicked, this,
            Guarded([this] { ButtonNewFolderClick(); }));
}

void TMainForm::FormCreate() {
    NextCaption_ = FromQString(ButtonNext->text());
    try {
        try {
            const std::string Destination = Store_.ReadFolders([this](const std::string& Source) {
                SourceDriveBox->SelectDriveOf(Source);
                SourceFolderList->SetDirectory(Source);
            });
            DestinationDriveBox->SelectDriveOf(Destination);
            DestinationFolderList->SetDirectory(Destination);
            LoadPackages();
            PageController->setCurrentIndex(PackagePage);
        } catch (const std::exception&) {
            // No last run to restore (or not all of it): start where a first run starts.
            SourceFolderListChange();
        }
    } catch (const std::exception&) {
        // Whatever is left is not worth an error box before the window is even shown.
    }
}

void TMainForm::LoadPackages() {
    const QScopedValueRollback<bool> Filling(FillingList_, true);
    PackageListBox->clear();  // its rows refer to the packages the scan frees
    {
        TWindowProgress Progress(*this, tr("Looking for packages..."));
        ScanPackages(Packages_, SourceFolderList->Directory(), Files_, Store_, &Progress);
    }
    FillPackageList(*PackageListBox, Packages_);
    UpdateTotals();
}

void TMainForm::UpdateTotals() {
    LabelTotal->setText(QString::number(SelectedBytes(Packages_)) + tr(" Bytes Selected"));
    LabelTotal->adjustSize();
    const std::int32_t Additional = AdditionalBytes(Packages_);
    LabelAdditional->setText(Additional > 0 ? QString::number(Additional) +
                                                  tr(" Bytes Additional Space Needed")
                                            : QString());
    LabelAdditional->adjustSize();
}

void TMainForm::PageControllerPageChanged(int Index) {
    if (Index == PackagePage) {
        PageController->setGeometry(8, 8, ClientWidth - 16, PageController->height());
    } else {
        PageController->setGeometry(208, 8, ClientWidth - 224, PageController->height());
    }
    setWindowTitle(PageController->widget(Index)->windowTitle());
    ButtonBack->setEnabled(Index > 0);
    ButtonNext->setText(Index == PageController->count() - 1 ? tr("&Finish")
                                                             : ToQString(NextCaption_));
}

void TMainForm::ButtonNextClick() {
    switch (PageController->currentIndex()) {
        case 1:
            LoadPackages();
            break;
        case 2:
            FillListBox(*DeleteBox, BuildDeleteList(Packages_));
            FillListBox(*NoArchiveBox,
                        BuildNoArchiveList(SourceFolderList->Directory(), Packages_, Files_));
            break;
        case 3:
            TransferAndClose();
            return;
        default:
            break;
    }
    PageController->setCurrentIndex(PageController->currentIndex() + 1);
}

void TMainForm::TransferAndClose() {
    try {
        TWindowProgress Progress(*this, tr("Copying files..."));
        TransferFiles(Packages_, SourceFolderList->Directory(), DestinationFolderList->Directory(),
                      ReinstallBox->isChecked(), Files_, Store_, &Progress);
    } catch (const std::exception&) {
        // The wizard stays on its last page; Finish runs the whole transfer again.
        return;
    }
    accept();
}

void TMainForm::ButtonBackClick() {
    PageController->setCurrentIndex(PageController->currentIndex() - 1);
}

void TMainForm::ButtonCancelClick() {
    reject();
}

void TMainForm::SourceFolderListChange() {
    ButtonNext->setEnabled(IsDistributionFolder(Files_, SourceFolderList->Directory()));
}

void TMainForm::PackageListBoxSelectItem() {
    ButtonIndex->setEnabled(!PackageListBox->selectedItems().isEmpty());
}

void TMainForm::PackageListBoxChange(QTreeWidgetItem* Item) {
    if (FillingList_) return;
    PackageOf(*Item).Selected = Item->checkState(0) == Qt::Checked;
    UpdateTotals();
}

void TMainForm::ButtonIndexClick() {
    const QList<QTreeWidgetItem*> Selected = PackageListBox->selectedItems();
    if (Selected.isEmpty()) return;
    const TFilePackage& Package = PackageOf(*Selected.front());
    const std::string Path = PathOfFixedName(Files_, Package.Directory(), IndexFileName);
    if (!Files_.FileExists(Path) || !OpenDocument(Path)) {
        ShowMessageKind(
            tr("The information is not available. There is no index file for this package."),
            tr("File Not Found"), 4, false, false, 0);
    }
}

void TMainForm::ButtonNewFolderClick() {
    if (NewFolderForm_ == nullptr || NewFolderForm_->exec() != QDialog::Accepted) return;
    const std::string Path = AddBackslash(DestinationFolderList->Directory()) +
                             FromQString(NewFolderForm_->InputBox->text());
    Files_.CreateDirectory(Path);
    DestinationFolderList->Refresh();
    DestinationFolderList->SetDirectory(Path);
}

}  // namespace marrowgate
