// A read-only window showing a text document, where the desktop has no viewer for it.
#pragma once

#include <QDialog>
#include <string>

namespace marrowgate {

/// A read-only window showing a text document, for desktops that have no viewer for it. It
/// deletes itself when closed.
class TTextViewer : public QDialog {
    Q_OBJECT

  public:
    /// Shows `Bytes`, the contents of the file `Title` names, as Windows shows an 8-bit text.
    TTextViewer(const QString& Title, const std::string& Bytes, QWidget* Parent);
};

}  // namespace marrowgate
