/*
 * Builds both boxes on the stack and runs each with exec(), so a call returns only after its box
 * closes. Texts go through DisplayedLines before they are shown, and the warning box shows them as
 * plain text.
 */
#include "platform/qt/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/qt/crlf_text.h"

namespace ardvix::platform::qt {

void ShowWarningBox(QWidget* parent, const std::string& utf8) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), DisplayedLines(utf8),
                  QMessageBox::Ok, parent);
  // Plain text always: messages may carry texts that came from the network.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ShowTextDialog(QWidget* parent, const std::string& title, const std::string& utf8) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setWindowModality(Qt::ApplicationModal);
  // The layout, the text and the buttons are parented to the dialog, so they are deleted with it
  // when the function returns.
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(&dialog);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(DisplayedLines(utf8));
  text->setObjectName(QStringLiteral("text"));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  // OK accepts the dialog, which ends exec().
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(640, 400);
  dialog.exec();
}

}  // namespace ardvix::platform::qt
