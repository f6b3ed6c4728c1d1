#include "shell/ConversionReportDialog.h"

#include "model/ConversionReport.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmConversionReport::TfrmConversionReport(QWidget* Parent, const TConversionReport& Report)
    : QDialog(Parent), FList(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("frmConversionReport"));
  setWindowTitle(QStringLiteral("Conversion Report"));
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("No."), QStringLiteral("Page"),
                          QStringLiteral("Object"), QStringLiteral("Message")});
  for (const TConversionReportItem& item : Report.Items())
    new QTreeWidgetItem(FList,
                        {TConversionReport::SeverityName(item.Severity),
                         QString::number(item.Index), item.PageName, item.ObjectName, item.Text});
  for (int c = 0; c < 4; ++c)
    FList->resizeColumnToContents(c);
  auto* summary = new QLabel(QStringLiteral("%1 errors, %2 warnings, %3 hints")
                                 .arg(Report.Errors())
                                 .arg(Report.Warnings())
                                 .arg(Report.Hints()),
                             this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  layout->addWidget(summary);
  layout->addWidget(buttons);
  resize(760, 420);
}
