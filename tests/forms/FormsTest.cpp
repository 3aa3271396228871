#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "catalogue/Store.h"
#include "catalogue/ZipArchive.h"
#include "forms/Collation.h"
#include "forms/FolderListBox.h"
#include "forms/MainUnit.h"
#include "forms/NewFolderUnit.h"
#include "forms/QtGlue.h"
#include "forms/UtilsWin.h"
#include "forms/WindowProgress.h"
#include "support/ChildProcess.h"
#include "support/RawZip.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"
#include "support/TestDistribution.h"
#include "wizard/TextOrder.h"

using namespace marrowgate;

namespace {

/// What a modal box said before the test closed it.
struct SeenBox {
    // Copies, because the box they came from is gone by the time a test compares them.
    QString Title, Text;
    QMessageBox::Icon Icon;
};

/// Answers the next modal dialog as soon as it is up: `Answer` gets it, and must close it.
void WhenModal(std::function<void(QDialog&)> Answer) {
    // A zero timer fires on the next turn of the event loop, which is normally the loop the modal
    // dialog itself runs. Hence the order in the tests: queue the answer, then click. The function
    // is moved into the timer, but whatever it captures by reference must still exist when the
    // dialog opens.
    QTimer::singleShot(0, [Answer = std::move(Answer)] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The cast also gives null for a modal widget that is no QDialog. Looking goes on for as
        // long as the loop turns, so queue an answer only where a dialog is sure to come; one left
        // over would take the next dialog to appear.
        if (Dialog == nullptr) {
            WhenModal(Answer);  // not up yet: look again on the next turn of the loop
            return;
        }
        Answer(*Dialog);
    });
}

/// Closes the next message box with OK and records what it said.
void AcceptNextMessage(std::optional<SeenBox>& Seen) {
    // `Seen` is held by reference and stays empty when no box appears, which is why tests check
    // has_value() before reading it. The cast below is unchecked: the next modal dialog must be a
    // message box.
    WhenModal([&Seen](QDialog& Dialog) {
        auto& Box = static_cast<QMessageBox&>(Dialog);
        // Read before accept(), since closing lets the blocked caller go on and destroy the box.
        Seen = SeenBox{Box.windowTitle(), Box.text(), Box.icon()};
        Box.accept();
    });
}

/// Shows a window and makes it the active one, as the user's click would; false when the
/// window system never activates it.
bool ShownActive(QWidget& Form) {
    Form.show();
    // QApplication::focusWidget() is null while none of the application's windows is active, and
    // shortcuts go to the active window, so tests of focus or mnemonics must pass through here or
    // do the same themselves.
    QApplication::setActiveWindow(&Form);
    return QTest::qWaitForWindowActive(&Form);
}

}  // namespace

class FormsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<test::TestDistribution> Setup;
    std::unique_ptr<test::ScopedEnvironment> Config;
    // The parts of Setup that every test uses.
    test::TempFolder* Folder = nullptr;
    /// The link program the next window finds: none, unless a test says so.
    std::optional<TLinkProgram> LinkProgram;
    /// What the system says of its USB devices: nothing detected, unless a test says so.
    TUsbReader ReadUsb;
    platform::TFileSystem* Files = nullptr;

    std::string Dist() const { return Setup->Dist(); }
    std::string Dst() const { return Setup->Dst(); }
    std::string StorePath() const { return test::StoreFilePath(*Folder); }

    // An empty `Destination` leaves that value unwritten rather than storing an empty text.
    void StoreFolders(const std::string& Source, const std::string& Destination) {
        Setup->StoreValue(MainKey, SourceFolderValue, Source);
        if (!Destination.empty()) Setup->StoreValue(MainKey, DestinationFolderValue, Destination);
    }

    // A stamp marks a package as installed by an earlier run: unticking a stamped package puts its
    // files in the delete list, as ListsAreBuiltWhenLeavingThePackagePage shows.
    void StoreStamp(const char* Package, const char* Stamp) {
        Setup->StoreValue(PackagesKey, Package, Stamp);
    }

    std::unique_ptr<TMainForm> NewForm() {
        return std::make_unique<TMainForm>(*Files, *Setup->Registry, '.',
                                           TMachine{LinkProgram,
                                                    *Folder / "Marrowgate.log",
                                                    {},
                                                    ReadUsb,
                                                    "marrowgate",
                                                    *Folder / "cache/Marrowgate"});
    }

    // Stores both folders before building the form, which then opens on the package page (index 2)
    // instead of the source page (index 0).
    std::unique_ptr<TMainForm> RestoredForm() {
        StoreFolders(Dist(), Dst());
        return NewForm();
    }

    // Searches the whole tree under `Form`. A missing name, or a widget of another type under that
    // name, ends the entire run through qFatal, so callers use the result without a null check.
    template <typename Widget>
    static Widget* Find(QWidget& Form, const char* Name) {
        auto* Found = Form.findChild<Widget*>(QString::fromLatin1(Name));
        if (Found == nullptr) qFatal("no widget %s", Name);
        return Found;
    }

    /// Opens `Path` in the folder list `List`, as a double click on it would.
    static void OpenFolder(QWidget& Form, const char* List, const std::string& Path) {
        // Raises the list's signal directly, so what is connected to it runs although the folder
        // need not be among the rows shown.
        emit Find<TFolderListBox>(Form, List)->Opened(Path);
    }

    // The event is delivered at once, not queued: when the click opens a modal dialog, this
    // returns only after that dialog has closed. A disabled button ignores the click.
    static void Click(QWidget& Form, const char* Button) {
        QTest::mouseClick(Find<QPushButton>(Form, Button), Qt::LeftButton);
    }

    static QStringList Captions(QTreeWidget& List) {
        QStringList Texts;
        for (int I = 0; I < List.topLevelItemCount(); ++I)
            Texts << List.topLevelItem(I)->text(0);
        return Texts;
    }

    // The match is exact, including a suffix such as "Zeta (Required)". qFatal does not return, so
    // no value is needed after the loop.
    static QTreeWidgetItem* Row(QWidget& Form, const QString& Caption) {
        auto* List = Find<QTreeWidget>(Form, "PackageListBox");
        for (int I = 0; I < List->topLevelItemCount(); ++I) {
            if (List->topLevelItem(I)->text(0) == Caption) return List->topLevelItem(I);
        }
        qFatal("no row %s", qPrintable(Caption));
    }

    /// A design rectangle in the form's scaled layout.
    static QRect Scaled(const TMainForm& Form, const TPlace& At) {
        // Going through the form's own scale lets tests give design coordinates that hold at
        // whatever font size the form was built with.
        const TPlace Place = Form.LayoutScale()(At);
        return {Place.Left, Place.Top, Place.Width, Place.Height};
    }

    static QStringList Items(QListWidget& List) {
        QStringList Texts;
        for (int I = 0; I < List.count(); ++I)
            Texts << List.item(I)->text();
        return Texts;
    }

    /// Whether every line of a button's caption fits its width, and all of them its height.
    static bool CaptionFits(const QAbstractButton& Button, const QFontMetrics& Metrics) {
        // The ampersand only marks the mnemonic and is not drawn, so it must not count towards the
        // width: "&Next  >>" is measured as "Next  >>". The copy is needed because remove()
        // changes the string it is called on.
        const QStringList Lines = QString(Button.text()).remove('&').split('\n');
        // Height is checked only for captions of two or more lines; a single line is judged by its
        // width alone.
        if (Lines.size() > 1 && Lines.size() * Metrics.lineSpacing() > Button.height())
            return false;
        return std::all_of(Lines.begin(), Lines.end(), [&](const QString& Line) {
            return Metrics.horizontalAdvance(Line) < Button.width();
        });
    }

    /// Makes the desktop's font `Pixels` high, as a desktop's settings do.
    static void SetDesktopFontSize(int Pixels) {
        // Changes the application's font for forms built from now on;
        // TheLayoutGrowsWithTheDesktopsFontSize relies on a form keeping the size it was built
        // with. The setting outlives the test, so a test that changes it must put it back.
        QFont Font = QApplication::font();
        Font.setPixelSize(Pixels);
        QApplication::setFont(Font);
    }

  private slots:
    void initTestCase() { SetDesktopFontSize(11); }  // a desktop at the design's own size

    void init() {
        LinkProgram.reset();
        Setup = std::make_unique<test::TestDistribution>();
        Folder = &Setup->Folder;
        Files = Setup->Files.get();
        // Whatever a window might open itself stays inside the test's folder too.
        Config = std::make_unique<test::ScopedEnvironment>("XDG_CONFIG_HOME", *Folder / "config");
    }

    void cleanup() {
        Config.reset();
        Setup.reset();
        QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window was left behind");
    }

    void FirstRunInADistributionOpensOnTheSourcePage() {
        const auto Form = NewForm();
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 0);
        QCOMPARE(Form->windowTitle(), QStringLiteral("Brindlewick Marrowgate"));
        QVERIFY(Find<QPushButton>(*Form, "ButtonNext")->isEnabled());
        QVERIFY(!Find<QPushButton>(*Form, "ButtonBack")->isEnabled());
        QCOMPARE(Find<TFolderListBox>(*Form, "SourceFolderList")->Directory(), Dist());
    }

    void OpenZipBesideTheSourceListOpensADistributionsZip() {
        std::filesystem::current_path(*Folder / "elsewhere");
        TZipWriter Writer;
        Writer.AddFile("Kit/Readme.txt", "", platform::FileTimeFromUnix(1700000000));
        const std::string Zip = Folder->WriteFile("kit.zip", Writer.Finish());
        const auto Form = NewForm();
        Form->ZipAsker = [&] { return std::optional<std::string>(Zip); };
        auto* Open = Find<QPushButton>(*Form, "ButtonOpenZip");
        QCOMPARE(Open->parentWidget(),
                 Find<QStackedWidget>(*Form, "PageController")->widget(SourcePage));
        QCOMPARE(Open->accessibleName(), QStringLiteral("Open Zip"));
        // Beside the list, below it, as New Folder is on the next page.
        auto* List = Find<TFolderListBox>(*Form, "SourceFolderList");
        QVERIFY(Open->geometry().top() >= List->geometry().bottom());
        QVERIFY(Open->geometry().bottom() <
                Find<QWidget>(*Form, "SourceDriveBox")->geometry().top());
        QVERIFY(!Find<QPushButton>(*Form, "ButtonNext")->isEnabled());
        Click(*Form, "ButtonOpenZip");
        QCOMPARE(List->Directory(), *Folder / "cache/Marrowgate/Kit");
        QVERIFY(Find<QPushButton>(*Form, "ButtonNext")->isEnabled());
    }

    void FirstRunElsewhereWaitsForAReadme() {
        // Must come before the form is built, since with nothing stored the form starts from the
        // current folder.
        std::filesystem::current_path(*Folder / "elsewhere");
        const auto Form = NewForm();
        auto* Next = Find<QPushButton>(*Form, "ButtonNext");
        QVERIFY(!Next->isEnabled());

        auto* List = Find<TFolderListBox>(*Form, "SourceFolderList");
        // The list shows a parent folder by the last part of its path: for "/tmp/abc" the text
        // looked for is "abc".
        const auto Parent = List->findItems(QString::fromStdString(Folder->Path()).section('/', -1),
                                            Qt::MatchExactly);
        QCOMPARE(Parent.size(), 1);
        List->setCurrentItem(Parent.front());
        QTest::keyClick(List, Qt::Key_Return);  // up to the parent folder
        // Looked up only now, because Return has refilled the list with the parent's folders and
        // the rows found earlier no longer count.
        const auto Dist = List->findItems(QStringLiteral("dist"), Qt::MatchExactly);
        QCOMPARE(Dist.size(), 1);
        List->setCurrentItem(Dist.front());
        QTest::keyClick(List, Qt::Key_Return);
        // `this->` is needed because the local `Dist` hides the helper of the same name.
        QCOMPARE(List->Directory(), this->Dist());
        QVERIFY(Next->isEnabled());
    }

    void ASecondRunOpensOnThePackagePage() {
        // Away from the distribution, so the package page can only come from the stored folders
        // and not from the current one.
        std::filesystem::current_path(*Folder / "elsewhere");
        const auto Form = RestoredForm();
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 2);
        QCOMPARE(Form->windowTitle(), QStringLiteral("Select Packages"));
        QVERIFY(Find<QPushButton>(*Form, "ButtonBack")->isEnabled());
        QCOMPARE(Find<QTreeWidget>(*Form, "PackageListBox")->topLevelItemCount(), 3);
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->geometry(),
                 Scaled(*Form, {8, 8, 409, 225}));
    }

    void EveryCaptionFitsAtTheDesignFontSize() {
        const auto Form = RestoredForm();
        QCOMPARE(Form->font().pixelSize(), 11);
        QCOMPARE(Form->size(), Scaled(*Form, {0, 0, 425, 286}).size());
        const QFontMetrics Metrics(Form->font());
        for (const QLabel* Label : Form->findChildren<QLabel*>()) {
            if (Label->text().isEmpty()) continue;
            // The text is laid out in the label's real width but with 1000 pixels of height, so a
            // wrapped caption can grow past its label and be caught by the height comparison
            // below.
            const QRect Needed = Metrics.boundingRect(
                QRect(0, 0, Label->width(), 1000),
                Label->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine), Label->text());
            QVERIFY2(Needed.width() <= Label->width() && Needed.height() <= Label->height(),
                     qPrintable(Label->objectName()));
        }
        for (const QAbstractButton* Button : Form->findChildren<QAbstractButton*>())
            QVERIFY2(CaptionFits(*Button, Metrics), qPrintable(Button->objectName()));
        const auto* Folders = Find<TFolderListBox>(*Form, "SourceFolderList");
        QCOMPARE(Folders->item(0)->sizeHint().height(), Form->LayoutScale()(16));
    }

    void TheLayoutGrowsWithTheDesktopsFontSize_data() {
        QTest::addColumn<int>("Pixels");
        QTest::newRow("12 pt") << 16;
        QTest::newRow("14 pt") << 19;
        QTest::newRow("18 pt") << 24;
    }

    void TheLayoutGrowsWithTheDesktopsFontSize() {
        QFETCH(int, Pixels);
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        SetDesktopFontSize(Pixels);
        const auto Form = RestoredForm();
        SetDesktopFontSize(11);
        QCOMPARE(Form->font().pixelSize(), Pixels);
        QVERIFY2(Form->LayoutScale().Dpi() >= 96 * Pixels / 11, "one factor for the whole layout");
        QCOMPARE(Form->size(), Scaled(*Form, {0, 0, 425, 286}).size());
        const QFontMetrics Metrics(Form->font());
        for (const QAbstractButton* Button : Form->findChildren<QAbstractButton*>())
            QVERIFY2(CaptionFits(*Button, Metrics), qPrintable(Button->objectName()));
        for (const QLabel* Label : Form->findChildren<QLabel*>()) {
            if (Label->text().isEmpty() || Label->wordWrap()) continue;
            QVERIFY2(Metrics.horizontalAdvance(Label->text().remove('&')) <= Label->width(),
                     qPrintable(Label->objectName()));
        }
    }

    void FocusStartsOnTheFirstControlOfTheShowingPage() {
        // Covers both ways of opening: page 0 with nothing stored, then page 2 once RestoredForm
        // has stored the folders. The order matters, because the stored values last until the end
        // of the test.
        for (const bool Restored : {false, true}) {
            const auto Form = Restored ? RestoredForm() : NewForm();
            QVERIFY(ShownActive(*Form));
            const char* First = Restored ? "PackageListBox" : "SourceFolderList";
            QCOMPARE(QApplication::focusWidget(), Find<QWidget>(*Form, First));
            Form->close();
        }
    }

    void AfterEveryPageChangeTheFocusIsOnTheNewPagesFirstControl() {
        StoreFolders(Dist(), Dst());
        const auto Form = RestoredForm();
        QVERIFY(ShownActive(*Form));
        auto* Next = Find<QPushButton>(*Form, "ButtonNext");
        // Starts with the focus on a button outside the pages, so it can reach ReinstallBox only
        // if the page change moves it there.
        Next->setFocus();
        QTest::keyClick(Next, Qt::Key_Space);  // Next, pressed where the focus is
        QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(*Form, "ReinstallBox"));
        // Space presses whatever the arrow moved to. Had that been Cancel, the window would have
        // closed and the next check would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY2(Form->isVisible(), "an arrow and Space never reach Cancel");
        Find<QPushButton>(*Form, "ButtonBack")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(QApplication::focusWidget(), Find<QWidget>(*Form, "PackageListBox"));
        Form->close();
    }

    void ALetterTwoControlsShareOnlyMovesTheFocus() {
        StoreFolders(Dist(), Dst());
        const auto Form = RestoredForm();
        QVERIFY(ShownActive(*Form));
        Click(*Form, "ButtonNext");  // the last page: "&Complete Reinstallation" and "&Cancel"
        auto* Reinstall = Find<QCheckBox>(*Form, "ReinstallBox");
        Find<QWidget>(*Form, "DeleteBox")->setFocus();
        auto* Cancel = Find<QWidget>(*Form, "ButtonCancel");
        // The page's own first, then the window's, then round again; none is pressed.
        for (QWidget* Expected :
             {static_cast<QWidget*>(Reinstall), Cancel, static_cast<QWidget*>(Reinstall)}) {
            QTest::keyClick(Form.get(), Qt::Key_C, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), Expected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY2(Form->isVisible(), "Alt+C and Space never end the wizard");
        QVERIFY(Reinstall->isChecked());
        Click(*Form, "ButtonBack");
        Click(*Form, "ButtonBack");  // "&New Folder..." and "&Next  >>"
        auto* Pages = Find<QStackedWidget>(*Form, "PageController");
        for (const char* Expected : {"ButtonNewFolder", "ButtonNext", "ButtonNewFolder"}) {
            QTest::keyClick(Form.get(), Qt::Key_N, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), Find<QWidget>(*Form, Expected));
        }
        QCOMPARE(Pages->currentIndex(), 1);
        QTest::keyClick(Form.get(), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // Next, from the keyboard
        QTRY_COMPARE(Pages->currentIndex(), 2);
        Form->close();
    }

    void AnUntickedBoxKeepsAFrameThatShowsInADarkTheme() {
        StoreStamp("Alpha", "0");  // declined: its row is unticked
        const auto Form = RestoredForm();
        Form->show();
        auto* List = Find<QTreeWidget>(*Form, "PackageListBox");
        QPalette Dark = List->palette();
        const QColor Base(45, 45, 45);
        for (const auto Role : {QPalette::Base, QPalette::Window, QPalette::Button})
            Dark.setColor(Role, Base);
        for (const auto Role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            Dark.setColor(Role, QColor(224, 224, 224));
        List->setPalette(Dark);
        QTreeWidgetItem* Alpha = Row(*Form, QStringLiteral("Alpha"));
        QCOMPARE(Alpha->checkState(0), Qt::Unchecked);
        List->clearSelection();
        List->setCurrentItem(nullptr);
        // The square at the start of the row, where the box is drawn, before the caption.
        const QRect At = List->visualItemRect(Alpha);
        const QImage Shot = List->viewport()->grab().toImage();
        int Brightest = 0;
        for (int X = At.left(); X < At.left() + At.height(); ++X) {
            for (int Y = At.top(); Y <= At.bottom(); ++Y)
                Brightest = std::max(Brightest, qGray(Shot.pixel(X, Y)));
        }
        QVERIFY2(Brightest > qGray(Base.rgb()) + 80, qPrintable(QString::number(Brightest)));
        Form->close();
    }

    void ScreenReadersHearEveryListByItsLabelAndEveryRowWithItsState() {
        const auto Form = RestoredForm();
        const std::pair<const char*, QString> Names[] = {
            {"SourceFolderList", QStringLiteral("Folder of the extracted files")},
            {"DestinationFolderList", QStringLiteral("Destination folder")},
            {"SourceDriveBox", QStringLiteral("Drive")},
            {"DestinationDriveBox", QStringLiteral("Drive")},
            {"PackageListBox", ToQString(PageDesign::Label6Caption)},
            {"DeleteBox", ToQString(PageDesign::Label9Caption)},
            {"NoArchiveBox", ToQString(PageDesign::Label10Caption)},
            {"ButtonBack", QStringLiteral("Back")},
            {"ButtonNext", QStringLiteral("Next")},
            {"ButtonCancel", QStringLiteral("Cancel")},
            {"ButtonNewFolder", QStringLiteral("New Folder")},
            {"ButtonIndex", QStringLiteral("View Info")}};
        for (const auto& [Name, Said] : Names)
            QCOMPARE(Find<QWidget>(*Form, Name)->accessibleName(), Said);
        QCOMPARE(Find<QWidget>(*Form, "SourceFolderList")->accessibleDescription(),
                 ToQString(PageDesign::Label5Caption));
        QTreeWidgetItem* Alpha = Row(*Form, QStringLiteral("Alpha"));
        QCOMPARE(Alpha->data(0, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Alpha, ticked, 200 Bytes"));
        Alpha->setCheckState(0, Qt::Unchecked);
        QCOMPARE(Alpha->data(0, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Alpha, not ticked, 200 Bytes"));
        Click(*Form, "ButtonNext");
        QCOMPARE(Find<QWidget>(*Form, "ButtonNext")->accessibleName(), QStringLiteral("Finish"));
    }

    void TheLinkChoiceBoxesAreNamedByTheirLabels() {
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        const auto Form = RestoredForm();
        const std::pair<const char*, QString> Boxes[] = {
            {"CableBox", QStringLiteral("Cable:")},
            {"PortBox", QStringLiteral("Port:")},
            {"CalculatorBox", QStringLiteral("Calculator:")}};
        for (const auto& [Name, Said] : Boxes) {
            // What screen readers read as the box's name: the label it is labelled by.
            QAccessibleInterface* Box =
                QAccessible::queryAccessibleInterface(Find<QWidget>(*Form, Name));
            const auto Labels = Box->relations(QAccessible::Label);
            QCOMPARE(Labels.size(), 1);
            QCOMPARE(Labels.front().first->text(QAccessible::Name), Said);
        }
    }

    void CancelWhileSendingStopsTheLinkProgramAtOnceAndSaysSo() {
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        test::TStandInLink StandIn(*Folder);
        StandIn.SleepFor(60);
        const auto Form = RestoredForm();
        QVERIFY(ShownActive(*Form));
        Click(*Form, "ButtonNext");
        QTest::mouseClick(Find<QCheckBox>(*Form, "SendBox"), Qt::LeftButton);
        QElapsedTimer SinceCancel;
        std::optional<SeenBox> Seen;
        WhenModal([&](QDialog& Sending) {
            QCOMPARE(Sending.windowModality(), Qt::WindowModal);
            auto* Cancel = Sending.findChild<QPushButton*>();
            QVERIFY(Cancel != nullptr);
            QCOMPARE(Cancel->text(), QStringLiteral("&Cancel"));
            AcceptNextMessage(Seen);
            SinceCancel.start();
            QTest::mouseClick(Cancel, Qt::LeftButton);
        });
        Click(*Form, "ButtonNext");  // Finish: copies, then sends until cancelled
        QVERIFY(SinceCancel.isValid());
        QVERIFY2(SinceCancel.elapsed() < 1000, "stopped within a second");
        QVERIFY(Seen.has_value());
        QVERIFY2(Seen->Text.contains(QStringLiteral("You stopped sending.")),
                 qPrintable(Seen->Text));
        QCOMPARE(StandIn.ProcessNumbers().size(), std::size_t(1));
        QVERIFY2(!test::ProcessRuns(StandIn.ProcessNumbers().front()), "the link program is gone");
    }

    void EnterInAFolderListOpensTheFolderAndNothingElse() {
        const auto Form = NewForm();
        QVERIFY(ShownActive(*Form));
        auto* Next = Find<QPushButton>(*Form, "ButtonNext");
        QVERIFY2(!Next->isDefault(), "Enter in the source list opens a folder, not Next");
        Next->setFocus();
        QTest::keyClick(Next, Qt::Key_Space);  // Next
        auto* List = Find<TFolderListBox>(*Form, "DestinationFolderList");
        QTRY_COMPARE(QApplication::focusWidget(), List);  // it was on the old page: it moves along
        QVERIFY(!Next->isDefault());
        Find<QWidget>(*Form, "ButtonNewFolder")->setFocus();
        Find<QWidget>(*Form, "DestinationDriveBox")->setFocus();
        QVERIFY2(Next->isDefault(), "out of the list, Enter presses Next again");
        List->setFocus();
        List->setCurrentItem(
            List->findItems(QStringLiteral("Required Packages"), Qt::MatchExactly).front());
        QTest::keyClick(List, Qt::Key_Return);
        QCOMPARE(List->Directory(), Dist() + "/Required Packages");
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 1);
        Form->close();
    }

    void RowsShowTheirWholeCaptionAndStateAsATooltip() {
        const auto Form = RestoredForm();
        auto* List = Find<QTreeWidget>(*Form, "PackageListBox");
        QCOMPARE(Row(*Form, QStringLiteral("Zeta (Required)"))->toolTip(0),
                 QStringLiteral("Zeta (Required): new"));
        QCOMPARE(List->textElideMode(), Qt::ElideMiddle);
    }

    void NextBecomesFinishOnTheLastPage() {
        const auto Form = RestoredForm();
        auto* Next = Find<QPushButton>(*Form, "ButtonNext");
        Click(*Form, "ButtonNext");
        QCOMPARE(Next->text(), QStringLiteral("&Finish"));
        QCOMPARE(Form->windowTitle(), QStringLiteral("Transfer Files"));
        // The page area moves from left 8, width 409 in design units to left 208, width 201 on the
        // last page.
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->geometry(),
                 Scaled(*Form, {208, 8, 201, 225}));
        Click(*Form, "ButtonBack");
        QCOMPARE(Next->text(), QStringLiteral("&Next  >>"));
    }

    void TicksUpdateBothTotals() {
        const auto Form = RestoredForm();
        auto* Total = Find<QLabel>(*Form, "LabelTotal");
        auto* Additional = Find<QLabel>(*Form, "LabelAdditional");
        QCOMPARE(Total->text(), QStringLiteral("600 Bytes Selected"));
        QCOMPARE(Additional->text(), QStringLiteral("600 Bytes Additional Space Needed"));

        Row(*Form, QStringLiteral("Zeta (Required)"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(Total->text(), QStringLiteral("500 Bytes Selected"));
        QCOMPARE(Additional->text(), QStringLiteral("500 Bytes Additional Space Needed"));
        Row(*Form, QStringLiteral("Alpha"))->setCheckState(0, Qt::Unchecked);
        Row(*Form, QStringLiteral("Group\\Beta"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(Total->text(), QStringLiteral("0 Bytes Selected"));
        QCOMPARE(Additional->text(), QString());
        QVERIFY(!Form->Wizard().Packages().front()->Selected);
    }

    void TheCalculatorBoxShowsWhereSeveralModelsAreServedAndRereadsTheTotals() {
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        {
            const auto Form = RestoredForm();
            QVERIFY2(Find<QComboBox>(*Form, "ModelBox")->isHidden(), "a TI-89 distribution");
            QVERIFY(Find<QLabel>(*Form, "LabelModel")->isHidden());
        }
        Setup->AddOtherModels();
        const auto Form = RestoredForm();
        auto* Box = Find<QComboBox>(*Form, "ModelBox");
        QVERIFY(!Box->isHidden());
        QCOMPARE(Box->geometry(), Scaled(*Form, PageDesign::ModelBox));
        // Right of the page's heading, clear of its text.
        const auto* Heading = Find<QLabel>(*Form, "Label6");
        QVERIFY(Heading->x() + Heading->fontMetrics().horizontalAdvance(Heading->text()) <
                Find<QLabel>(*Form, "LabelModel")->x());
        QStringList Offered;
        for (int I = 0; I < Box->count(); ++I)
            Offered << Box->itemText(I);
        QCOMPARE(Offered, (QStringList{"TI-89", "TI-92 Plus", "Voyage 200"}));
        QCOMPARE(Box->currentText(), QStringLiteral("TI-89"));
        QCOMPARE(Box->accessibleName(), QStringLiteral("Calculator"));

        QVERIFY(ShownActive(*Form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Box);  // after the list: View Info is disabled
        Find<QWidget>(*Form, "PackageListBox")->setFocus();
        QTest::keyClick(Form.get(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Box);
        Box->setCurrentIndex(1);
        emit Box->activated(1);
        QCOMPARE(Find<QLabel>(*Form, "LabelTotal")->text(), QStringLiteral("340 Bytes Selected"));
        QCOMPARE(Row(*Form, QStringLiteral("Alpha"))->text(1), QStringLiteral("220 Bytes"));
        Click(*Form, "ButtonNext");
        auto* Calculator = Find<QComboBox>(*Form, "CalculatorBox");
        QCOMPARE(Calculator->count(), 1);
        QCOMPARE(Calculator->currentText(), QStringLiteral("TI-92 Plus"));
        Form->close();
    }

    void PackagesAreListedByCaption() {
        const auto Form = RestoredForm();
        QCOMPARE(Captions(*Find<QTreeWidget>(*Form, "PackageListBox")),
                 (QStringList{"Alpha", "Group\\Beta", "Zeta (Required)"}));
        QCOMPARE(Row(*Form, QStringLiteral("Alpha"))->text(1), QStringLiteral("200 Bytes"));
        QCOMPARE(Form->Wizard().Packages().front()->Name, "Zeta");
    }

    void ListsSortLinguisticallyEvenInTheCLocale() {
        // Applies only while the form is built and sorted, and is undone before the first check
        // that could return early. Plain byte order would put "YAK" before "aardvark", as capitals
        // have the lower codes.
        QLocale::setDefault(QLocale::c());
        Folder->WriteFile("dist/Additional Packages/aardvark/aardvark.89p", "a");
        Folder->WriteFile("dist/Additional Packages/YAK/yak.89p", "y");
        const auto Form = RestoredForm();
        QLocale::setDefault(QLocale::system());
        QCOMPARE(Captions(*Find<QTreeWidget>(*Form, "PackageListBox")),
                 (QStringList{"aardvark", "Alpha", "Group\\Beta", "YAK", "Zeta (Required)"}));
        const QCollator German = CaptionCollator(QLocale(QLocale::German));
        QVERIFY(German.compare(QStringLiteral("\u00e4rger"), QStringLiteral("Zorn")) < 0);
    }

    void TheCommandLineSortsAsTheWindowDoesWithoutALocale() {
        // What lists hold: variable names and lines of NoArchive.txt, in any case.
        const QCollator English = CaptionCollator(QLocale::c());
        const std::string Alphabet = "abzABZ0129 ._-\\";
        // The fixed seed repeats the same texts on each run, so a mismatch can be reproduced.
        std::mt19937 Random(20261214);
        // Both bounds are inclusive, hence the size minus one for the letters. Lengths from 0 to 6
        // give empty texts and duplicates as well, which the two sorts must also place alike.
        std::uniform_int_distribution<std::size_t> Length(0, 6), Letter(0, Alphabet.size() - 1);
        std::vector<std::string> Texts;
        for (int I = 0; I < 3000; ++I) {
            std::string Text;
            for (std::size_t N = Length(Random); N > 0; --N)
                Text += Alphabet[Letter(Random)];
            Texts.push_back(Text);
        }
        QStringList Shown;
        for (const std::string& Text : Texts)
            Shown << QString::fromStdString(Text);
        std::vector<std::string> ByTheWindow;
        // CollatedOrder yields positions in `Shown`, which match those in `Texts` only until the
        // next sort reorders `Texts` in place. This loop has to come first.
        for (const qsizetype I : CollatedOrder(Shown, English))
            ByTheWindow.push_back(Texts[static_cast<std::size_t>(I)]);
        SortAsTheWizardDoes(Texts);
        // Compares the exact texts, so two that differ only in case must also come out in the same
        // order from both sorts.
        for (std::size_t I = 0; I < Texts.size(); ++I)
            QCOMPARE(QString::fromStdString(Texts[I]), QString::fromStdString(ByTheWindow[I]));
    }

    void ViewInfoOpensTheIndexOrSaysThereIsNone() {
        const auto Form = RestoredForm();
        std::vector<std::string> Opened;
        Form->DocumentOpener = [&](const std::string& Path) {
            Opened.push_back(Path);
            return true;
        };
        auto* List = Find<QTreeWidget>(*Form, "PackageListBox");
        auto* Info = Find<QPushButton>(*Form, "ButtonIndex");
        QVERIFY(!Info->isEnabled());

        List->setCurrentItem(Row(*Form, QStringLiteral("Alpha")));
        QVERIFY(Info->isEnabled());
        Click(*Form, "ButtonIndex");
        QCOMPARE(Opened, std::vector<std::string>{Dist() + "/Additional Packages/Alpha/Index.txt"});

        List->setCurrentItem(Row(*Form, QStringLiteral("Group\\Beta")));
        QVERIFY2(!Info->isEnabled(), "a package without Index.txt has no info to view");

        // An index gone since the row was chosen: said so.
        List->setCurrentItem(Row(*Form, QStringLiteral("Alpha")));
        QVERIFY(Info->isEnabled());
        std::filesystem::remove(Dist() + "/Additional Packages/Alpha/Index.txt");
        std::optional<SeenBox> Seen;
        AcceptNextMessage(Seen);
        Click(*Form, "ButtonIndex");
        QVERIFY(Seen.has_value());
        QCOMPARE(Seen->Title, QStringLiteral("File Not Found"));
        QCOMPARE(Seen->Text, QStringLiteral("The information is not available. There is no index "
                                            "file for this package."));
        QCOMPARE(Seen->Icon, QMessageBox::Critical);
        QCOMPARE(Opened.size(), std::size_t(1));
    }

    void WithoutADesktopViewerTheIndexShowsInOurs() {
        const auto Form = RestoredForm();
        // Bytes 0x93 and 0x94 are the curly quotes of Windows-1252 and must appear as U+201C and
        // U+201D, with CR LF turned into single line ends. The escape \x93 stops at "K" because
        // that is no hex digit; a word starting with A to F would be read into it.
        Folder->WriteFile("dist/Additional Packages/Alpha/Index.txt",
                          "Alpha\r\n\r\n\x93Keys\x94\r\n");
        Form->DocumentOpener = [](const std::string&) { return false; };
        Find<QTreeWidget>(*Form, "PackageListBox")
            ->setCurrentItem(Row(*Form, QStringLiteral("Alpha")));
        Click(*Form, "ButtonIndex");
        // The viewer is not modal: the click has already returned while it is still open, so no
        // answer had to be queued.
        const auto Viewers = Form->findChildren<QDialog*>(QStringLiteral("TextViewer"));
        QCOMPARE(Viewers.size(), 1);
        QVERIFY(Viewers.front()->isVisible());
        auto* Text = Find<QPlainTextEdit>(*Viewers.front(), "Text");
        QVERIFY(Text->isReadOnly());
        QCOMPARE(Text->toPlainText(), QString::fromUtf8("Alpha\n\n\u201cKeys\u201d\n"));
        Viewers.front()->close();  // and it goes
        // The closed viewer is deleted a little later from the event loop, so the check repeats
        // until it has gone.
        QTRY_VERIFY(Form->findChildren<QDialog*>(QStringLiteral("TextViewer")).isEmpty());
    }

    void NewFolderDialogCreatesAndRemembers() {
        const auto Form = NewForm();
        // The same dialog object serves both openings below, and so the second one can still show
        // the name typed in the first.
        TNewFolderForm NewFolder;
        Form->SetNewFolderForm(NewFolder);
        Click(*Form, "ButtonNext");

        bool OkWasDisabled = false;
        WhenModal([&](QDialog& Dialog) {
            OkWasDisabled = !Find<QPushButton>(Dialog, "ButtonOK")->isEnabled();
            QTest::keyClick(&Dialog, Qt::Key_Return);  // does nothing while OK is disabled
            QTest::keyClicks(Find<QLineEdit>(Dialog, "InputBox"), QStringLiteral("staging"));
            Click(Dialog, "ButtonOK");
        });
        Click(*Form, "ButtonNewFolder");
        QVERIFY(OkWasDisabled);
        QCOMPARE(Find<TFolderListBox>(*Form, "DestinationFolderList")->Directory(),
                 Dist() + "/staging");
        QVERIFY(std::filesystem::is_directory(Dist() + "/staging"));

        // The same name again: the folder exists, so the error reaches the standard display.
        auto* List = Find<TFolderListBox>(*Form, "DestinationFolderList");
        const auto Parent = List->findItems(QStringLiteral("dist"), Qt::MatchExactly);
        QCOMPARE(Parent.size(), 1);
        List->setCurrentItem(Parent.front());
        QTest::keyClick(List, Qt::Key_Return);
        QCOMPARE(List->Directory(), Dist());
        QString Kept;
        std::optional<SeenBox> Error;
        WhenModal([&](QDialog& Dialog) {
            Kept = Find<QLineEdit>(Dialog, "InputBox")->text();
            // Queued from inside the first answer, because the error box opens during the click on
            // OK. Queued earlier, it would meet the folder dialog and treat that as the message
            // box.
            AcceptNextMessage(Error);
            Click(Dialog, "ButtonOK");
        });
        Click(*Form, "ButtonNewFolder");
        QCOMPARE(Kept, QStringLiteral("staging"));
        QVERIFY(Error.has_value());
        QCOMPARE(Error->Title, QStringLiteral("Setup"));
        QCOMPARE(Find<TFolderListBox>(*Form, "DestinationFolderList")->Directory(), Dist());
    }

    void ListsAreBuiltWhenLeavingThePackagePage() {
        StoreFolders(Dist(), Dst());
        // The stamp has to be there before the form is built. Stamped and then unticked, Beta
        // becomes something to delete; without a stamp there would be nothing to remove.
        StoreStamp("Group\\Beta", "45000");
        const auto Form = NewForm();
        Row(*Form, QStringLiteral("Group\\Beta"))->setCheckState(0, Qt::Unchecked);
        Click(*Form, "ButtonNext");
        auto* Delete = Find<QListWidget>(*Form, "DeleteBox");
        // The list holds the variable's name, "beta", and not the package caption "Group\\Beta".
        QCOMPARE(Items(*Delete), QStringList{"beta"});
        QCOMPARE(Items(*Find<QListWidget>(*Form, "NoArchiveBox")), QStringList{"zeta"});
        QCOMPARE(Delete->visualItemRect(Delete->item(0)).height(), Form->LayoutScale()(13));
    }

    void TheTransferPageSaysWhatIsPluggedInAndRefusesASendThatCannotWork() {
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        ReadUsb = [] {
            // A SilverLink that no rule gives the user.
            return std::optional<platform::TUsbFacts>(platform::TUsbFacts{
                {{TexasInstrumentsVendor, 0xE001, "/dev/bus/usb/001/003", false, false, {}}},
                {},
                true});
        };
        const auto Form = RestoredForm();
        Click(*Form, "ButtonNext");
        auto* Found = Find<QLabel>(*Form, "LabelFound");
        QVERIFY(!Found->isHidden());
        QCOMPARE(Found->toolTip(), QStringLiteral("SilverLink found, but you may not use it"));
        QVERIFY(Found->fontMetrics().horizontalAdvance(Found->text()) <= Found->width());
        QCOMPARE(Found->geometry(), Scaled(*Form, MainDesign::LabelFound));
        Find<QCheckBox>(*Form, "SendBox")->click();
        std::optional<SeenBox> Refused;
        AcceptNextMessage(Refused);
        Click(*Form, "ButtonNext");
        QVERIFY(Refused.has_value());
        QVERIFY2(Refused->Text.contains(QStringLiteral("libticables2-8")),
                 qPrintable(Refused->Text));
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 3);
        QVERIFY(std::filesystem::is_empty(Dst()));
    }

    void TheSendBoxShowsOnTheTransferPageOnlyWhereALinkProgramIsFound() {
        for (const bool Found : {false, true}) {
            if (Found) LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
            const auto Form = RestoredForm();
            Form->show();
            auto* Send = Find<QCheckBox>(*Form, "SendBox");
            QVERIFY(!Send->isVisible());
            QVERIFY(Find<QLabel>(*Form, "Label1")->isVisible());
            Click(*Form, "ButtonNext");
            QCOMPARE(Send->isVisible(), Found);
            QCOMPARE(Find<QLabel>(*Form, "Label1")->isVisible(), !Found);
            QCOMPARE(Find<QComboBox>(*Form, "CableBox")->isVisible(), Found);
            if (!Found) continue;
            QVERIFY(!Send->isChecked());
            QVERIFY(!Find<QComboBox>(*Form, "CableBox")->isEnabled());
            QCOMPARE(Send->accessibleName(),
                     QStringLiteral("Send the files to the calculator when done"));
            QApplication::setActiveWindow(Form.get());
            QVERIFY(QTest::qWaitForWindowActive(Form.get()));
            QTest::keyClick(Form.get(), Qt::Key_S, Qt::AltModifier);  // its mnemonic
            QTRY_VERIFY(Send->isChecked());  // a mnemonic clicks as the mouse would, a moment on
            QVERIFY(Find<QComboBox>(*Form, "CableBox")->isEnabled());
            Click(*Form, "ButtonBack");
            QVERIFY(!Send->isVisible());
        }
    }

    void TheSendChoiceIsRememberedAndAFailedSendRecordsNothingItStaged() {
        LinkProgram = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
        test::TStandInLink StandIn(*Folder);
        StandIn.Answer(255, "Msg: no calculator.\n");
        {
            const auto Form = RestoredForm();
            Form->show();
            Click(*Form, "ButtonNext");
            QTest::mouseClick(Find<QCheckBox>(*Form, "SendBox"), Qt::LeftButton);
            // Chosen as the user chooses, from the keyboard: TiEmu is the last cable.
            QTest::keyClick(Find<QComboBox>(*Form, "CableBox"), Qt::Key_End);
            QTest::keyClick(Find<QComboBox>(*Form, "PortBox"), Qt::Key_Down);
            std::optional<SeenBox> Seen;
            AcceptNextMessage(Seen);
            Click(*Form, "ButtonNext");
            QVERIFY(Seen.has_value());
            QCOMPARE(Seen->Title, QStringLiteral("Send to Calculator"));
            QCOMPARE(Seen->Icon, QMessageBox::Warning);
            QVERIFY2(Seen->Text.contains(QStringLiteral("TiLP ended with status 255.")) &&
                         !Seen->Text.contains(QStringLiteral("Msg:")),
                     qPrintable(Seen->Text));
            QCOMPARE(Form->result(), int(QDialog::Accepted));
        }
        for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
            QVERIFY2(std::filesystem::exists(Dst() + "/" + Name), Name);
        const auto Again = NewForm();
        Click(*Again, "ButtonNext");
        QVERIFY(Find<QCheckBox>(*Again, "SendBox")->isChecked());
        QCOMPARE(Find<QComboBox>(*Again, "CableBox")->currentText(), QStringLiteral("TiEmu"));
        QCOMPARE(Find<QComboBox>(*Again, "PortBox")->currentText(), QStringLiteral("Port 2"));
        QCOMPARE(StandIn.LinkOptions(),
                 (std::vector<std::string>{"--calc=ti89", "--cable=TiEmu", "--port=2"}));
        // Nothing arrived, so nothing is recorded as installed: Finish stages them again.
        QVERIFY2(Find<QLabel>(*Again, "Label8")
                     ->text()
                     .contains(QStringLiteral("the files of 3 packages")),
                 qPrintable(Find<QLabel>(*Again, "Label8")->text()));
    }

    void FinishTransfersAndCloses() {
        const auto Form = RestoredForm();
        Form->show();
        // Alpha is unticked, yet the complete reinstallation chosen below copies all three files.
        // The store still gets "Alpha"="0", so the reinstallation does not turn the tick back on.
        Row(*Form, QStringLiteral("Alpha"))->setCheckState(0, Qt::Unchecked);
        Click(*Form, "ButtonNext");
        QTest::mouseClick(Find<QCheckBox>(*Form, "ReinstallBox"), Qt::LeftButton);
        Click(*Form, "ButtonNext");

        QCOMPARE(Form->result(), int(QDialog::Accepted));
        QVERIFY(!Form->isVisible());
        for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"}) {
            QVERIFY2(std::filesystem::exists(Dst() + "/" + Name), Name);
        }
        const std::string Store = test::ReadText(StorePath());
        QVERIFY(Store.find("\"Alpha\"=\"0\"") != std::string::npos);
        QVERIFY(Store.find("\"Destination Folder\"=\"" + Dst() + "\"") != std::string::npos);
    }

    void AFailedTransferStaysOnTheLastPage() {
        const auto Form = RestoredForm();
        Form->show();
        Click(*Form, "ButtonNext");
        // Done only now, after the form has read its folders from the store and reached the last
        // page, so that the failure strikes at Finish.
        std::filesystem::remove_all(*Folder / "config/Brindlewick");
        Folder->WriteFile("config/Brindlewick", "");  // the store's folder cannot be made now
        std::optional<SeenBox> Error;
        AcceptNextMessage(Error);
        Click(*Form, "ButtonNext");
        QVERIFY(Form->isVisible());
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 3);
        QVERIFY2(Error && Error->Title == QStringLiteral("Setup") &&
                     Error->Text.contains(QStringLiteral("cannot be stored")) &&
                     Error->Icon == QMessageBox::Critical,
                 "the window says why");
        // Fixes the order of the transfer: the store is tried before the first file is copied, so
        // a failure there leaves the destination untouched.
        QVERIFY2(!std::filesystem::exists(Dst() + "/zeta.89p"),
                 "nothing is copied when it could not be recorded");
    }

    void CancelWritesNothing() {
        // Nothing may be stored beforehand, as RestoredForm would itself create the config folder
        // whose absence is checked at the end.
        const auto Form = NewForm();
        Form->show();
        Click(*Form, "ButtonNext");
        OpenFolder(*Form, "DestinationFolderList", Dst());
        Click(*Form, "ButtonNext");
        Click(*Form, "ButtonNext");
        Click(*Form, "ButtonCancel");
        QCOMPARE(Form->result(), int(QDialog::Rejected));
        QVERIFY(!Form->isVisible());
        QVERIFY(!std::filesystem::exists(*Folder / "config"));
    }

    void EscAndTheCloseButtonWriteNothing() {
        const std::pair<const char*, std::function<void(TMainForm&)>> Ways[] = {
            {"Esc", [](TMainForm& Form) { QTest::keyClick(&Form, Qt::Key_Escape); }},
            {"close button", [](TMainForm& Form) { Form.close(); }}};
        for (const auto& [Way, CloseIt] : Ways) {
            const auto Form = NewForm();
            Form->show();
            // Esc is sent as a key press to the window, so the test waits until the window is
            // really on the screen.
            QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
            Click(*Form, "ButtonNext");
            OpenFolder(*Form, "DestinationFolderList", Dst());
            Click(*Form, "ButtonNext");  // the package page, folders chosen
            CloseIt(*Form);
            QVERIFY2(!Form->isVisible(), Way);
            QCOMPARE(Form->result(), int(QDialog::Rejected));
            QVERIFY2(!std::filesystem::exists(*Folder / "config"), Way);
        }
    }

    void BackIsEnabledFromTheSecondPage() {
        const auto Form = NewForm();
        auto* Back = Find<QPushButton>(*Form, "ButtonBack");
        QVERIFY(!Back->isEnabled());
        Click(*Form, "ButtonNext");
        QVERIFY(Back->isEnabled());
        Click(*Form, "ButtonBack");
        QVERIFY(!Back->isEnabled());
    }

    void ARestoredSourceWithoutAReadmeOpensOnThePackagePageWithNextDisabled() {
        // An empty folder, so the stored source has no readme. It is restored all the same and the
        // package page shows, but Next stays disabled.
        Folder->MakeFolder("old");
        std::filesystem::current_path(*Folder / "elsewhere");
        StoreFolders(*Folder / "old", Dst());
        const auto Form = NewForm();
        QCOMPARE(Find<QStackedWidget>(*Form, "PageController")->currentIndex(), 2);
        QVERIFY(!Find<QPushButton>(*Form, "ButtonNext")->isEnabled());
    }

    void TheAdditionalLabelIsEmptyWhenSpaceIsFreed() {
        StoreFolders(Dist(), Dst());
        // With Alpha already installed, unticking all three frees its space. The change is then
        // below zero, and the label is left empty instead of showing a negative size.
        StoreStamp("Alpha", "45000");
        const auto Form = NewForm();
        for (const char* Caption : {"Zeta (Required)", "Group\\Beta", "Alpha"})
            Row(*Form, QString::fromLatin1(Caption))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(Find<QLabel>(*Form, "LabelTotal")->text(), QStringLiteral("0 Bytes Selected"));
        QCOMPARE(Find<QLabel>(*Form, "LabelAdditional")->text(), QString());
    }

    void ProgressShowsOnlyWhenWorkTakesLong() {
        QWidget Parent;
        Parent.setWindowTitle(QStringLiteral("Transfer Files"));
        {
            TWindowProgress Progress(Parent, QStringLiteral("Copying files..."), false);
            Progress.Advance(1, 10);
            QVERIFY(Parent.findChildren<QProgressDialog*>().isEmpty());
            QTest::qWait(600);
            Progress.Advance(5, 10);
            const auto Dialogs = Parent.findChildren<QProgressDialog*>();
            QCOMPARE(Dialogs.size(), 1);
            QVERIFY(Dialogs.front()->isVisible());
            QCOMPARE(Dialogs.front()->value(), 5);
            QCOMPARE(Dialogs.front()->windowTitle(), QStringLiteral("Transfer Files"));
            // The window it belongs to is not up yet: it shows where that window will be.
            const QPoint Centre = Parent.screen()->availableGeometry().center();
            QVERIFY((Dialogs.front()->frameGeometry().center() - Centre).manhattanLength() <= 8);
        }
        QVERIFY2(Parent.findChildren<QProgressDialog*>().isEmpty(), "gone with the work");
    }

    void MessageBoxesShowWhatTheirStyleSays_data() {
        QTest::addColumn<uint>("Flags");
        QTest::addColumn<QList<int>>("Buttons");
        QTest::addColumn<int>("Icon");
        QTest::addColumn<int>("Default");
        using B = QMessageBox;
        // The flags follow the Windows message box style: the lowest hex digit picks the buttons,
        // the next the icon and the third the default button, counted from 0. So 0x141 is OK and
        // Cancel (1), information (4), second button (1), and 0x4000 adds Help.
        QTest::newRow("OK, error") << 0x10u << QList<int>{B::Ok} << int(B::Critical) << int(B::Ok);
        QTest::newRow("OK Cancel, 2nd")
            << 0x141u << QList<int>{B::Ok, B::Cancel} << int(B::Information) << int(B::Cancel);
        QTest::newRow("Yes No") << 0x24u << QList<int>{B::Yes, B::No} << int(B::Question)
                                << int(B::Yes);
        QTest::newRow("Yes No Cancel, 3rd")
            << 0x233u << QList<int>{B::Yes, B::No, B::Cancel} << int(B::Warning) << int(B::Cancel);
        QTest::newRow("Retry Cancel")
            << 0x05u << QList<int>{B::Retry, B::Cancel} << int(B::NoIcon) << int(B::Retry);
        QTest::newRow("Abort Retry Ignore, help")
            << 0x4012u << QList<int>{B::Abort, B::Retry, B::Ignore, B::Help} << int(B::Critical)
            << int(B::Abort);
        // 0x300 asks for the fourth button where only OK exists, so the default falls back to the
        // first.
        QTest::newRow("default past the last button")
            << 0x300u << QList<int>{B::Ok} << int(B::NoIcon) << int(B::Ok);
    }

    void MessageBoxesShowWhatTheirStyleSays() {
        QFETCH(uint, Flags);
        QFETCH(QList<int>, Buttons);
        QFETCH(int, Icon);
        QFETCH(int, Default);
        const auto Box = CreateMessageBox(QStringLiteral("text"), QStringLiteral("caption"), Flags);
        QList<int> Shown;
        for (QAbstractButton* Button : Box->buttons())
            Shown << Box->standardButton(Button);
        // The order of the buttons depends on the platform's style, so both lists are sorted and
        // only the set is compared.
        std::sort(Shown.begin(), Shown.end());
        std::sort(Buttons.begin(), Buttons.end());
        QCOMPARE(Shown, Buttons);
        QCOMPARE(int(Box->icon()), Icon);
        QCOMPARE(int(Box->standardButton(Box->defaultButton())), Default);
        QCOMPARE(Box->windowTitle(), QStringLiteral("caption"));
    }

    void MessageKindsPickButtonsAndReturnWhatWasPressed() {
        struct Case {
            int Kind;
            // Selects the kind's second set of buttons: kind 2 is answered with No in the plain
            // form and with Cancel in the alternative one.
            bool Alternative;
            QMessageBox::StandardButton Press;
            int Expected;
            QMessageBox::Icon Icon;
        };
        const Case Cases[] = {
            {4, false, QMessageBox::Ok, IdOk, QMessageBox::Critical},
            {2, false, QMessageBox::No, IdNo, QMessageBox::Question},
            {2, true, QMessageBox::Cancel, IdCancel, QMessageBox::Question},
            {5, false, QMessageBox::Ignore, IdIgnore, QMessageBox::Critical},
            {5, true, QMessageBox::Retry, IdRetry, QMessageBox::Critical},
            {1, true, QMessageBox::Cancel, IdCancel, QMessageBox::Information},
            {0, false, QMessageBox::Ok, IdOk, QMessageBox::NoIcon},
        };
        for (const Case& C : Cases) {
            QMessageBox::Icon Shown = QMessageBox::NoIcon;
            WhenModal([&](QDialog& Dialog) {
                auto& Box = static_cast<QMessageBox&>(Dialog);
                Shown = Box.icon();
                // button() gives null for a button the box does not have, so pressing it also
                // relies on the kind having offered it.
                Box.button(C.Press)->click();
            });
            // Blocks until the queued answer has pressed the button, so `Shown` is filled in by
            // the time it is compared below.
            QCOMPARE(ShowMessageKind(QStringLiteral("t"), QStringLiteral("c"), std::uint8_t(C.Kind),
                                     C.Alternative, false, 0),
                     C.Expected);
            QCOMPARE(Shown, C.Icon);
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The generated moc code is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormsTest)
#include "FormsTest.moc"
