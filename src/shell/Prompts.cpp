#include "shell/Prompts.h"

#include "shell/ConversionReportDialog.h"
#include "shell/SelectSchema.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

TShellPrompts::TAnswer TDialogPrompts::Ask(QWidget* Parent, const QString& Text, bool WithCancel,
                                           const QString& Title) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (WithCancel) buttons |= QMessageBox::Cancel;
  const auto answer =
      QMessageBox::question(Parent, Title.isEmpty() ? QStringLiteral("Quorvane 7") : Title, Text,
                            buttons, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return Yes;
  if (answer == QMessageBox::No) return No;
  // Closing the box is a cancel; without a Cancel button it answers No.
  return WithCancel ? Cancel : No;
}

QString TDialogPrompts::OpenFileName(QWidget* Parent, const QString& Folder,
                                     const QString& Filter) {
  return QFileDialog::getOpenFileName(Parent, QStringLiteral("Open"), Folder, Filter);
}

QString TDialogPrompts::OpenOrNewFileName(QWidget* Parent, const QString& Proposed,
                                          const QString& Filter) {
  QFileDialog dialog(Parent, QStringLiteral("Open"), QFileInfo(Proposed).path(), Filter);
  // A name that does not exist yet starts a new file.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(QFileInfo(Proposed).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString TDialogPrompts::SaveFileName(QWidget* Parent, const QString& Caption,
                                     const QString& Proposed, const QString& Filter) {
  QFileDialog dialog(Parent, Caption, Proposed, Filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without extension takes that of the first filter.
  static const QRegularExpression firstSuffix(QStringLiteral("\\*\\.(\\w+)"));
  const QRegularExpressionMatch match = firstSuffix.match(Filter);
  dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : QString());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString TDialogPrompts::SelectTarget(QWidget* Parent, const QString& Caption, TConfig& Config) {
  return TfrmSelectSchema::Execute(Parent, Caption, Config);
}

void TDialogPrompts::ShowReport(QWidget* Parent, const TConversionReport& Report) {
  TfrmConversionReport dialog(Parent, Report);
  dialog.exec();
}
