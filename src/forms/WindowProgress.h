#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "catalogue/Progress.h"

class QProgressDialog;
class QWidget;

namespace marrowgate {

/// Shows Qt's progress dialog over `Parent` once an operation has run for half a second, and
/// keeps the window painted meanwhile; quicker operations never see it. Same thread: the
/// operation calls Advance, which lets Qt process its events.
class TWindowProgress : public TProgress {
  public:
    TWindowProgress(QWidget& Parent, QString Label);
    ~TWindowProgress() override;

    void Advance(int Done, int Total) override;

  private:
    QWidget& Parent_;
    QString Label_;
    QElapsedTimer Started_;
    qint64 LastEvents_ = 0;
    std::unique_ptr<QProgressDialog> Dialog_;
};

}  // namespace marrowgate
