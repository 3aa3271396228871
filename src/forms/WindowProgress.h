// A progress window for long work in the Qt wizard, with Cancel where work may stop.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "catalogue/Progress.h"

class QProgressDialog;
class QWidget;

namespace marrowgate {

/// Shows Qt's progress dialog over `Parent` once an operation has run for half a second, and
/// keeps the window painted meanwhile; quicker operations never see it. Where `Cancellable`, the
/// dialog has a Cancel button (closing it is the same); otherwise it has none and cannot be
/// closed. Same thread: the operation calls Advance, which lets Qt process its events.
class TWindowProgress : public TProgress {
  public:
    TWindowProgress(QWidget& Parent, QString Label, bool Cancellable);
    ~TWindowProgress() override;

    void Advance(int Done, int Total) override;
    bool Cancelled() const override { return Cancelled_; }

  private:
    QWidget& Parent_;
    QString Label_;
    QElapsedTimer Started_;
    qint64 LastEvents_ = 0;
    std::unique_ptr<QProgressDialog> Dialog_;
    bool Cancellable_;
    bool Cancelled_ = false;
};

}  // namespace marrowgate
