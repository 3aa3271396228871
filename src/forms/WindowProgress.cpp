// A progress window for long work in the Qt wizard, with Cancel where work may stop.
#include "forms/WindowProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "forms/FormLook.h"

namespace marrowgate {

namespace {

constexpr qint64 ShowAfterMs = 500;
constexpr qint64 EventsEveryMs = 50;

}  // namespace

TWindowProgress::TWindowProgress(QWidget& Parent, QString Label, bool Cancellable)
    : Parent_(Parent), Label_(std::move(Label)), Cancellable_(Cancellable) {
    Started_.start();
}

TWindowProgress::~TWindowProgress() = default;

void TWindowProgress::Advance(int Done, int Total) {
    const qint64 Elapsed = Started_.elapsed();
    if (Elapsed < ShowAfterMs || Elapsed - LastEvents_ < EventsEveryMs) return;
    LastEvents_ = Elapsed;
    if (!Dialog_) {
        Dialog_ = std::make_unique<QProgressDialog>(Label_, QString(), 0, 0, &Parent_);
        Dialog_->setWindowModality(Qt::WindowModal);
        // Named as the window it works for, not after the program's internal name.
        Dialog_->setWindowTitle(Parent_.windowTitle());
        if (Cancellable_) {
            Dialog_->setCancelButtonText(QStringLiteral("&Cancel"));
            QObject::connect(Dialog_.get(), &QProgressDialog::canceled,
                             [this] { Cancelled_ = true; });
        } else {
            Dialog_->setCancelButton(nullptr);  // the operation cannot be stopped half-way
        }
        Dialog_->setMinimumDuration(0);
        Dialog_->setAutoClose(false);
        Dialog_->setAutoReset(false);
        // Before the window it belongs to is up (a restore at start-up), where that window will
        // be rather than alone in a corner of the screen.
        if (!Parent_.isVisible()) {
            Dialog_->adjustSize();
            CentreOnScreen(*Dialog_);
        }
        Dialog_->show();
    }
    Dialog_->setMaximum(Total);
    if (Total > 0) Dialog_->setValue(Done);
    // The dialog is modal: the user's input reaches only its Cancel button, where it has one.
    QCoreApplication::processEvents(Cancellable_ ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace marrowgate
