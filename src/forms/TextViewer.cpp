// A read-only window showing a text document, where the desktop has no viewer for it.
#include "forms/TextViewer.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "forms/QtGlue.h"
#include "platform/DocumentText.h"

namespace marrowgate {

TTextViewer::TTextViewer(const QString& Title, const std::string& Bytes, QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(Title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* Text = new QPlainTextEdit(this);  // owned by the viewer
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    // Index files are laid out for Notepad's fixed-pitch font.
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setPlainText(ToQString(platform::DocumentText(Bytes)));
    auto* Layout = new QVBoxLayout(this);  // owned by the viewer
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Text);
    resize(640, 480);
}

}  // namespace marrowgate
