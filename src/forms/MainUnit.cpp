// The Qt wizard window: a thin view that draws what the wizard's rules decide.
#include "forms/MainUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <tuple>

#include "forms/CalculatorPicture.h"
#include "forms/Collation.h"
#include "forms/DriveComboBox.h"
#include "forms/FolderListBox.h"
#include "forms/FormLook.h"
#include "forms/NewFolderUnit.h"
#include "forms/OpenDocument.h"
#include "forms/PackageList.h"
#include "forms/QtGlue.h"
#include "forms/TextViewer.h"
#include "forms/UtilsWin.h"
#include "forms/WindowProgress.h"
#include "wizard/CalculatorScreen.h"

namespace marrowgate {

namespace {

/// Names a new widget, places it at its design place, and returns it.
template <typename Widget>
Widget* Place(Widget* Created, const char* Name, const TPlace& At) {
    // The design place is remembered with the widget, so FitLayoutToCaptions can scale it later. A
    // widget made without this function keeps whatever size it has when the layout grows.
    Created->setObjectName(QString::fromLatin1(Name));
    PlaceAtDesign(*Created, At);
    return Created;
}

QLabel* Label(const char* Caption, QWidget* Parent) {
    return new QLabel(ToQString(Caption), Parent);  // owned by Parent
}

/// A label whose text wraps within its width, from the top left.
QLabel* WrappedLabel(const char* Caption, QWidget* Parent) {
    QLabel* Wrapped = Label(Caption, Parent);
    Wrapped->setWordWrap(true);
    Wrapped->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Wrapped;
}

QPushButton* Button(const char* Caption, QWidget* Parent) {
    return new QPushButton(ToQString(Caption), Parent);  // owned by Parent
}

QFrame* Rule(QWidget* Parent, QFrame::Shape Shape) {
    auto* Line = new QFrame(Parent);  // owned by Parent
    Line->setFrameShape(Shape);
    Line->setFrameShadow(QFrame::Sunken);
    return Line;
}

QListWidget* VariableList(QWidget* Parent) {
    auto* List = new QListWidget(Parent);  // owned by Parent
    // The view may then measure one row and use its height for the others, so rows must be equally
    // high, as FillListBox makes them.
    List->setUniformItemSizes(true);
    return List;
}

/// Fills a list box in one batch, in the order of `Collator`.
void FillListBox(QListWidget& List, const std::vector<std::string>& Items, int ItemHeight,
                 const QCollator& Collator) {
    QStringList Texts;
    Texts.reserve(static_cast<qsizetype>(Items.size()));
    for (const std::string& Item : Items)
        Texts << ToQString(Item);
    const TUpdatesSuspended Batch(List);
    List.clear();
    // Creating a row with the list as its parent appends it, so the rows must be made in sorted
    // order. For "B", "A" the indexes come as 1, 0. Equal texts each get a row.
    for (const qsizetype I : CollatedOrder(Texts, Collator)) {
        auto* Row = new QListWidgetItem(Texts[I], &List);  // the list owns it
        Row->setSizeHint(QSize(0, ItemHeight));
    }
}

void ShowSizedText(QLabel& Label, const std::string& Text) {
    Label.setText(ToQString(Text));
    // A label does not grow with its text by itself, so a longer total would be cut off without
    // this.
    Label.adjustSize();
}

/// Offers `Models` in `Box` by their captions, `Chosen` chosen; the box keeps its items while
/// they stay the same, so that an open drop-down is not closed under the user.
void ShowModels(QComboBox& Box, const std::vector<TModel>& Models, TModel Chosen) {
    const QSignalBlocker Quiet(Box);
    bool Same = Box.count() == static_cast<int>(Models.size());
    for (int I = 0; Same && I < Box.count(); ++I)
        Same = Box.itemData(I).toInt() == Models[static_cast<std::size_t>(I)];
    if (!Same) {
        Box.clear();
        for (const TModel Model : Models)
            Box.addItem(ToQString(ModelCaption(Model)), int(Model));
    }
    Box.setCurrentIndex(std::max(0, Box.findData(int(Chosen))));
}

/// The model `Box` shows chosen (a TI-89 when it offers none).
TModel ModelShown(const QComboBox& Box) {
    return Box.currentIndex() < 0 ? mdTi89 : static_cast<TModel>(Box.currentData().toInt());
}

}  // namespace

TMainForm::TMainForm(platform::TFileSystem& Files, platform::TRegistry& Registry,
                     char DecimalSeparator, TMachine Machine, QWidget* Parent)
    : QDialog(Parent),
      DocumentOpener(marrowgate::OpenDocument),
      Files_(Files),
      Collator_(CaptionCollator(QLocale())),
      Wizard_(*this, Files, Registry, DecimalSeparator, std::move(Machine)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ToQString(MainDesign::Caption));
    ApplyDialogLook(*this, QSize(MainDesign::ClientWidth, MainDesign::ClientHeight));
    CreateControls();
    CreateSendChoice();
    CreatePages();
    ApplyScale(FitLayoutToCaptions(*this));
    ConnectHandlers();
    Wizard_.FormCreate();
}

void TMainForm::showEvent(QShowEvent* Event) {
    CentreOnScreen(*this);
    QDialog::showEvent(Event);
    FocusFirstControlOf(*PageController->currentWidget());
}

// The focus chain is a ring through the whole window, so the loop ends when it comes back to Page,
// and isAncestorOf skips controls outside the page. If the page has no enabled control that takes
// Tab, the focus stays where it was.
void TMainForm::FocusFirstControlOf(QWidget& Page) {
    // The first control of the page in tab order, not the default button.
    for (QWidget* Next = Page.nextInFocusChain(); Next != &Page; Next = Next->nextInFocusChain()) {
        if (Page.isAncestorOf(Next) && Next->isEnabled() && (Next->focusPolicy() & Qt::TabFocus)) {
            Next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

TMainForm::~TMainForm() {
    // The focus moves while QDialog's destructor takes the widgets down: by then this window is
    // half destroyed, and its handler must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TMainForm::ApplyScale(const TLayoutScale& Scale) {
    // What the layout holds besides the controls' places.
    Scale_ = Scale;
    // The pixmap keeps the calculator's own resolution, so it has to be stretched to fill the
    // label once the layout has grown.
    Image1->setScaledContents(true);
    PackageListBox->setColumnWidth(0, Scale_(PageDesign::NameColumnWidth));
    PackageListBox->setColumnWidth(1, Scale_(PageDesign::SizeColumnWidth));
    SourceFolderList->SetScale(Scale_);
    DestinationFolderList->SetScale(Scale_);
}

void TMainForm::CreateControls() {
    using namespace MainDesign;
    Bevel1 = Place(Rule(this, QFrame::HLine), "Bevel1", MainDesign::Bevel1);
    Bevel2 = Place(Rule(this, QFrame::VLine), "Bevel2", MainDesign::Bevel2);

    Panel1 = Place(new QFrame(this), "Panel1", MainDesign::Panel1);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setAutoFillBackground(true);
    QPalette White = Panel1->palette();
    // The automatic fill paints with the palette's Window colour, so this is the role to turn
    // white.
    White.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(White);
    // Inside the panel's one-pixel border, which Qt draws within the panel.
    Image1 = Place(new QLabel(Panel1), "Image1",
                   {1, 1, CalculatorPictureWidth, CalculatorPictureHeight});
    Image1->setPixmap(CalculatorScreenPicture());

    auto Centred = [this](const char* Name, const char* Caption, const TPlace& At) {
        QLabel* Centred = Place(Label(Caption, this), Name, At);
        Centred->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return Centred;
    };
    Label1 = Centred("Label1", Label1Caption, MainDesign::Label1);
    Label2 = Centred("Label2", Label2Caption, MainDesign::Label2);
    Label3 = Centred("Label3", Label3Caption, MainDesign::Label3);

    ButtonBack = Place(Button(BackCaption, this), "ButtonBack", MainDesign::ButtonBack);
    ButtonBack->setEnabled(false);
    ButtonNext = Place(Button(NextCaption, this), "ButtonNext", MainDesign::ButtonNext);
    ButtonNext->setDefault(true);
    ButtonCancel = Place(Button(CancelCaption, this), "ButtonCancel", MainDesign::ButtonCancel);

    PageController = Place(new QStackedWidget(this), "PageController", MainDesign::PageController);
    PageController->raise();  // above the picture panel where they overlap
}

void TMainForm::CreateSendChoice() {
    using namespace MainDesign;
    SendBox = Place(new QCheckBox(this), "SendBox", MainDesign::SendBox);
    SetWrappedCaption(*SendBox, ToQString(SendCaption));
    SendBox->setAccessibleName(ToQString(AccessibleCaption(SendCaption)));
    // Each box has its label, which names it to screen readers (the labelled-by relation).
    auto Choices = [this](const char* Name, const TPlace& At, QLabel*& Caption,
                          const char* LabelName, const TPlace& LabelAt, const char* Text) {
        QComboBox* Box = Place(new QComboBox(this), Name, At);
        Caption = Place(Label(Text, this), LabelName, LabelAt);
        Caption->setBuddy(Box);
        Box->setAccessibleName(ToQString(AccessibleCaption(Text)));
        return Box;
    };
    CableBox = Choices("CableBox", MainDesign::CableBox, LabelCable, "LabelCable",
                       MainDesign::LabelCable, CableLabelCaption);
    for (const char* Cable : LinkCables)
        CableBox->addItem(ToQString(Cable));
    PortBox = Choices("PortBox", MainDesign::PortBox, LabelPort, "LabelPort", MainDesign::LabelPort,
                      PortLabelCaption);
    for (int Port = 1; Port <= LinkPortCount; ++Port)
        PortBox->addItem(ToQString(PortCaption(Port)));
    CalculatorBox = Choices("CalculatorBox", MainDesign::CalculatorBox, LabelCalculator,
                            "LabelCalculator", MainDesign::LabelCalculator, CalculatorLabelCaption);
    LabelFound = Place(new QLabel(this), "LabelFound", MainDesign::LabelFound);
    ShowSendChoice(TSendChoiceLook());
}

void TMainForm::CreatePages() {
    using namespace PageDesign;
    auto NewPage = [this] {
        auto* Page = new QWidget(PageController);  // owned by the notebook
        Page->setAutoFillBackground(true);         // covers the picture where it lies over it
        PageController->addWidget(Page);
        return Page;
    };

    QWidget* Page = NewPage();
    Label4 = Place(Label(Label4Caption, Page), "Label4", PageDesign::Label4);
    Label5 = Place(WrappedLabel(Label5Caption, Page), "Label5", PageDesign::Label5);
    SourceFolderList = Place(new TFolderListBox(Wizard_.Folder(TFolderSide::Source), Page),
                             "SourceFolderList", PageDesign::SourceFolderList);
    ButtonOpenZip = Place(Button(OpenZipCaption, Page), "ButtonOpenZip", PageDesign::ButtonOpenZip);
    SourceDriveBox = Place(new TDriveComboBox(Page), "SourceDriveBox", PageDesign::SourceDriveBox);
    SourceDriveBox->SelectDriveOf(SourceFolderList->Directory());

    Page = NewPage();
    Label7 = Place(WrappedLabel(Label7Caption, Page), "Label7", PageDesign::Label7);
    DestinationFolderList =
        Place(new TFolderListBox(Wizard_.Folder(TFolderSide::Destination), Page),
              "DestinationFolderList", PageDesign::DestinationFolderList);
    ButtonNewFolder =
        Place(Button(NewFolderCaption, Page), "ButtonNewFolder", PageDesign::ButtonNewFolder);
    DestinationDriveBox =
        Place(new TDriveComboBox(Page), "DestinationDriveBox", PageDesign::DestinationDriveBox);
    DestinationDriveBox->SelectDriveOf(DestinationFolderList->Directory());

    Page = NewPage();
    Label6 = Place(Label(Label6Caption, Page), "Label6", PageDesign::Label6);
    PackageListBox = Place(new QTreeWidget(Page), "PackageListBox", PageDesign::PackageListBox);
    PackageListBox->setColumnCount(2);
    PackageListBox->setHeaderLabels({ToQString(NameColumn), ToQString(SizeColumn)});
    PackageListBox->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    PackageListBox->setRootIsDecorated(false);
    PackageListBox->setUniformRowHeights(true);
    PackageListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PackageListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A long name keeps its end (" (Required)") in sight; the tooltip shows it whole.
    PackageListBox->setTextElideMode(Qt::ElideMiddle);
    FrameCheckBoxes(*PackageListBox);
    ButtonIndex = Place(Button(IndexCaption, Page), "ButtonIndex", PageDesign::ButtonIndex);
    ButtonIndex->setEnabled(false);
    LabelTotal = Place(new QLabel(Page), "LabelTotal", PageDesign::LabelTotal);
    LabelAdditional = Place(new QLabel(Page), "LabelAdditional", PageDesign::LabelAdditional);
    ModelBox = Place(new QComboBox(Page), "ModelBox", PageDesign::ModelBox);
    LabelModel = Place(Label(CalculatorLabelCaption, Page), "LabelModel", PageDesign::LabelModel);
    LabelModel->setBuddy(ModelBox);
    ModelBox->setAccessibleName(ToQString(AccessibleCaption(CalculatorLabelCaption)));
    ShowModelChoice({});

    Page = NewPage();
    Label8 = Place(WrappedLabel(Label8Caption, Page), "Label8", PageDesign::Label8);
    ReinstallBox = Place(new QCheckBox(ToQString(ReinstallCaption), Page), "ReinstallBox",
                         PageDesign::ReinstallBox);
    Label9 = Place(Label(Label9Caption, Page), "Label9", PageDesign::Label9);
    DeleteBox = Place(VariableList(Page), "DeleteBox", PageDesign::DeleteBox);
    Label10 = Place(Label(Label10Caption, Page), "Label10", PageDesign::Label10);
    NoArchiveBox = Place(VariableList(Page), "NoArchiveBox", PageDesign::NoArchiveBox);

    // Screen readers name each list after its label, and each button without its decorations;
    // a folder list has a short name, the paragraph above it its description.
    const std::pair<QWidget*, QLabel*> Labelled[] = {
        {PackageListBox, Label6}, {DeleteBox, Label9}, {NoArchiveBox, Label10}};
    for (const auto& [List, Caption] : Labelled)
        List->setAccessibleName(Caption->text());
    const std::tuple<QWidget*, QLabel*, const char*> Folders[] = {
        {SourceFolderList, Label5, SourceFolderListName},
        {DestinationFolderList, Label7, DestinationFolderListName}};
    for (const auto& [List, Caption, Name] : Folders) {
        List->setAccessibleName(ToQString(Name));
        List->setAccessibleDescription(Caption->text());
    }
    for (QWidget* Drive : {SourceDriveBox, DestinationDriveBox})
        Drive->setAccessibleName(ToQString(DriveBoxName));
    for (QPushButton* Button :
         {ButtonBack, ButtonNext, ButtonCancel, ButtonOpenZip, ButtonNewFolder, ButtonIndex})
        Button->setAccessibleName(ToQString(AccessibleCaption(FromQString(Button->text()))));

    QWidget* const TabOrder[] = {SourceFolderList, ButtonOpenZip,
                                 SourceDriveBox,   DestinationFolderList,
                                 ButtonNewFolder,  DestinationDriveBox,
                                 PackageListBox,   ButtonIndex,
                                 ModelBox,         ReinstallBox,
                                 DeleteBox,        NoArchiveBox,
                                 SendBox,          CableBox,
                                 PortBox,          CalculatorBox,
                                 ButtonBack,       ButtonNext,
                                 ButtonCancel};
    for (std::size_t I = 1; I < std::size(TabOrder); ++I)
        setTabOrder(TabOrder[I - 1], TabOrder[I]);
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    // A letter that several controls share moves the focus from one to the next, the page's
    // first, and presses none, as Windows does: Alt+N on the destination page reaches New
    // Folder, then Next.
    if (Event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(Event)->isAmbiguous()) {
        const std::vector<QWidget*> Sharing =
            ControlsOfMnemonic(static_cast<QShortcutEvent*>(Event)->key());
        if (!Sharing.empty()) {
            const auto Focused = std::find(Sharing.begin(), Sharing.end(), focusWidget());
            QWidget* Next = Focused == Sharing.end() || Focused + 1 == Sharing.end()
                                ? Sharing.front()
                                : *(Focused + 1);
            Next->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

std::vector<QWidget*> TMainForm::ControlsOfMnemonic(const QKeySequence& Letter) const {
    std::vector<QWidget*> Page, Window;
    for (QWidget* Control : findChildren<QWidget*>()) {
        const auto* Button = qobject_cast<QAbstractButton*>(Control);
        const auto* Caption = qobject_cast<QLabel*>(Control);
        const QString Text = Button ? Button->text() : Caption ? Caption->text() : QString();
        QWidget* Target = Caption ? Caption->buddy() : Control;
        if (Text.isEmpty() || Target == nullptr || QKeySequence::mnemonic(Text) != Letter ||
            !Target->isVisible() || !Target->isEnabled())
            continue;
        (PageController->isAncestorOf(Target) ? Page : Window).push_back(Target);
    }
    Page.insert(Page.end(), Window.begin(), Window.end());
    return Page;
}

void TMainForm::ConnectHandlers() {
    for (QWidget* Control : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(Control) || qobject_cast<QLabel*>(Control))
            Control->installEventFilter(this);
    }
    // In a folder list Enter opens the highlighted folder: meanwhile Next does not look like the
    // button Enter presses.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        const auto InFolderList = [this](QWidget* Widget) {
            return Widget == SourceFolderList || Widget == DestinationFolderList;
        };
        if (InFolderList(Now)) {
            ButtonNext->setDefault(false);
        } else if (InFolderList(Old)) {
            ButtonNext->setDefault(true);
        }
    });
    connect(ButtonNext, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonNextClick(); }));
    connect(ButtonBack, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonBackClick(); }));
    connect(ButtonCancel, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonCancelClick(); }));
    const std::pair<TFolderSide, TFolderListBox*> Lists[] = {
        {TFolderSide::Source, SourceFolderList}, {TFolderSide::Destination, DestinationFolderList}};
    const std::pair<TFolderSide, TDriveComboBox*> Drives[] = {
        {TFolderSide::Source, SourceDriveBox}, {TFolderSide::Destination, DestinationDriveBox}};
    for (const auto& [Side, List] : Lists) {
        connect(List, &TFolderListBox::Opened, this,
                Guarded([this, Side = Side](const std::string& Path) {
                    Wizard_.OpenFolder(Side, Path);
                }));
    }
    for (const auto& [Side, Drive] : Drives) {
        connect(Drive, &TDriveComboBox::DriveChosen, this,
                Guarded([this, Side = Side](const std::string& Root) {
                    Wizard_.DriveBoxChange(Side, Root);
                }));
    }
    connect(PackageListBox, &QTreeWidget::itemSelectionChanged, this, Guarded([this] {
                Wizard_.PackageListBoxSelectItem(SelectedPackage(*PackageListBox));
            }));
    connect(PackageListBox, &QTreeWidget::itemChanged, this,
            Guarded([this](QTreeWidgetItem* Item, int) {
                const bool Checked = Item->checkState(0) == Qt::Checked;
                Wizard_.PackageListBoxChange(PackageOf(*Item), Checked);
                SayCheckState(*Item, Checked);
            }));
    connect(ButtonIndex, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonIndexClick(SelectedPackage(*PackageListBox)); }));
    connect(ButtonNewFolder, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonNewFolderClick(); }));
    connect(ButtonOpenZip, &QPushButton::clicked, this,
            Guarded([this] { Wizard_.ButtonOpenZipClick(); }));
    connect(ReinstallBox, &QCheckBox::clicked, this,
            Guarded([this] { Wizard_.ReinstallBoxClick(); }));
    connect(SendBox, &QCheckBox::clicked, this,
            Guarded([this](bool Checked) { Wizard_.SendBoxClick(Checked); }));
    for (QComboBox* Box : {CableBox, PortBox, CalculatorBox}) {
        connect(Box, &QComboBox::activated, this,
                Guarded([this](int) { Wizard_.LinkChoiceChange(LinkChoiceShown()); }));
    }
    connect(ModelBox, &QComboBox::activated, this,
            Guarded([this](int) { Wizard_.ModelBoxChange(ModelShown(*ModelBox)); }));
}

void TMainForm::ShowPage(int Index, const TPageLook& Look) {
    PageController->setCurrentIndex(Index);
    // Wherever the focus was (on Next, most often), it goes to the new page: left on the buttons,
    // an arrow key would move it on to Cancel.
    FocusFirstControlOf(*PageController->currentWidget());
    PlaceAtScaled(*PageController, Scale_(Look.PageController));
    setWindowTitle(ToQString(Look.Caption));
    ButtonBack->setEnabled(Look.BackEnabled);
    ButtonNext->setText(ToQString(Look.NextCaption));
    ButtonNext->setAccessibleName(ToQString(AccessibleCaption(Look.NextCaption)));
}

void TMainForm::ShowFolder(TFolderSide Side) {
    (Side == TFolderSide::Source ? SourceFolderList : DestinationFolderList)->Fill();
    ShowDrive(Side);
}

void TMainForm::ShowDrive(TFolderSide Side) {
    (Side == TFolderSide::Source ? SourceDriveBox : DestinationDriveBox)
        ->SelectDriveOf(Wizard_.Folder(Side).Directory());
}

void TMainForm::SetNextEnabled(bool Enabled) {
    ButtonNext->setEnabled(Enabled);
}

void TMainForm::SetIndexEnabled(bool Enabled) {
    ButtonIndex->setEnabled(Enabled);
}

void TMainForm::ShowPackageRows(const std::vector<TPackageRow>& Rows) {
    // The same collator sorts the packages and both variable lists. It is made once in the
    // constructor, so a later change of the default locale does not reach it.
    FillPackageList(*PackageListBox, Rows, Collator_);
}

void TMainForm::ShowTotals(const std::string& Total, const std::string& Additional) {
    ShowSizedText(*LabelTotal, Total);
    ShowSizedText(*LabelAdditional, Additional);
}

void TMainForm::ShowDeleteList(const std::vector<std::string>& Variables) {
    FillListBox(*DeleteBox, Variables, Scale_(PageDesign::VariableItemHeight), Collator_);
}

void TMainForm::ShowTransferText(const std::string& Text) {
    Label8->setText(ToQString(Text));
}

void TMainForm::ShowNoArchiveList(const std::vector<std::string>& Variables) {
    FillListBox(*NoArchiveBox, Variables, Scale_(PageDesign::VariableItemHeight), Collator_);
}

bool TMainForm::ReinstallChecked() {
    return ReinstallBox->isChecked();
}

void TMainForm::ShowSendChoice(const TSendChoiceLook& Look) {
    for (QWidget* Control : std::initializer_list<QWidget*>{
             SendBox, LabelCable, CableBox, LabelPort, PortBox, LabelCalculator, CalculatorBox})
        Control->setVisible(Look.Shown);
    for (QLabel* Label : {Label1, Label2, Label3})
        Label->setVisible(!Look.Shown);
    SendBox->setChecked(Look.Checked);
    for (QComboBox* Box : {CableBox, PortBox, CalculatorBox})
        Box->setEnabled(Look.Enabled);
    CableBox->setCurrentText(ToQString(Look.Choice.Cable));
    PortBox->setCurrentIndex(Look.Choice.Port - 1);
    ShowModels(*CalculatorBox, Look.Calculators, Look.Choice.Calculator);
    // One line: what does not fit is in the tooltip, and read out whole.
    const QString Found = ToQString(Look.Found);
    LabelFound->setVisible(Look.Shown && !Found.isEmpty());
    LabelFound->setText(
        LabelFound->fontMetrics().elidedText(Found, Qt::ElideRight, LabelFound->width()));
    LabelFound->setToolTip(Found);
    LabelFound->setAccessibleName(Found);
}

void TMainForm::ShowModelChoice(const TModelChoiceLook& Look) {
    LabelModel->setVisible(Look.Shown);
    ModelBox->setVisible(Look.Shown);
    ShowModels(*ModelBox, Look.Models, Look.Chosen);
}

TLinkChoice TMainForm::LinkChoiceShown() const {
    return {FromQString(CableBox->currentText()), PortBox->currentIndex() + 1,
            ModelShown(*CalculatorBox)};
}

std::unique_ptr<TProgress> TMainForm::StartProgress(const std::string& Label, bool Cancellable) {
    return std::make_unique<TWindowProgress>(*this, ToQString(Label), Cancellable);
}

bool TMainForm::OpenDocument(const std::string& Path) {
    // This is the member set in the constructor, which starts as the free function OpenDocument.
    // The method returns true whether this opener or the viewer below shows the document.
    if (DocumentOpener(Path)) return true;
    // The desktop has no viewer for it: show it in our own.
    auto* Viewer = new TTextViewer(ToQString(Path), Files_.ReadFile(Path), this);  // deletes itself
    // Returns at once, so the wizard goes on while the viewer is open.
    Viewer->show();
    return true;
}

int TMainForm::ShowMessageKind(const std::string& Text, const std::string& Caption,
                               std::uint8_t Kind, bool Alternative, bool Help,
                               std::int32_t DefaultButton) {
    // The namespace is spelled out because the bare name would find this method and not the free
    // function.
    return marrowgate::ShowMessageKind(ToQString(Text), ToQString(Caption), Kind, Alternative, Help,
                                       DefaultButton);
}

std::optional<std::string> TMainForm::AskNewFolderName() {
    // Waits until the dialog is closed. No dialog and a cancelled one both give nullopt, while an
    // accepted empty name comes back as an empty string.
    if (NewFolderForm_ == nullptr || NewFolderForm_->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return FromQString(NewFolderForm_->InputBox->text());
}

std::optional<std::string> TMainForm::AskZipFile() {
    if (ZipAsker) return ZipAsker();
    const QString Chosen = QFileDialog::getOpenFileName(this, ToQString(OpenZipTitle),
                                                        QDir::homePath(), ToQString(ZipFilterName));
    if (Chosen.isEmpty()) return std::nullopt;
    return FromQString(Chosen);
}

void TMainForm::Close(bool Completed) {
    // Hides the window and ends a running exec() with this result, which tells the caller whether
    // the wizard completed.
    done(Completed ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace marrowgate
