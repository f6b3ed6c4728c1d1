#include "shell/CsvImportExport.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "shell/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QComboBox* LayoutCombo(QWidget* Parent) {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName(QStringLiteral("cbxLayout"));
  combo->addItem(CsvLayoutName(TCsvLayout::Columns), static_cast<int>(TCsvLayout::Columns));
  combo->addItem(CsvLayoutName(TCsvLayout::Keys), static_cast<int>(TCsvLayout::Keys));
  return combo;
}

TCsvLayout ChosenLayout(const QComboBox* Combo) {
  return static_cast<TCsvLayout>(Combo->currentData().toInt());
}

// Runs a command of the dialog; nothing escapes to the event loop.
template <typename F> void Guarded(F&& Work) {
  try {
    Work();
  } catch (const EAbort&) {
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
  }
}
} // namespace

// ---------------------------------------------------------------- export

TfrmCsvExport::TfrmCsvExport(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder)
    : QDialog(Parent), FPrompts(Prompts), FHolder(Holder) {
  setObjectName(QStringLiteral("frmCsvExport"));
  setWindowTitle(QStringLiteral("Export CSV File"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FLayout = LayoutCombo(this);
  form->addRow(QStringLiteral("&Layout:"), FLayout);
  FPage = new QComboBox(this);
  FPage->setObjectName(QStringLiteral("cbxPage"));
  for (int i = 0; i < FHolder->Pages()->Count(); ++i) {
    TDesignPage* p = FHolder->Pages()->Items(i);
    FPage->addItem(p->Name().isEmpty() ? QStringLiteral("Page %1").arg(p->PageID()) : p->Name(),
                   p->PageID());
  }
  form->addRow(QStringLiteral("&Page:"), FPage);
  FSearch = new QLineEdit(this);
  FSearch->setObjectName(QStringLiteral("edtSearch"));
  FSearch->setPlaceholderText(QStringLiteral("Part of a table name"));
  form->addRow(QStringLiteral("&Search:"), FSearch);
  layout->addLayout(form);

  FTables = new QListWidget(this);
  FTables->setObjectName(QStringLiteral("lstTables"));
  layout->addWidget(FTables, 1);
  auto* ticks = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("Select All"), this);
  all->setObjectName(QStringLiteral("btnSelectAll"));
  auto* none = new QPushButton(QStringLiteral("Unselect All"), this);
  none->setObjectName(QStringLiteral("btnUnselectAll"));
  ticks->addWidget(all);
  ticks->addWidget(none);
  ticks->addStretch();
  layout->addLayout(ticks);

  auto* buttons = new QDialogButtonBox(this);
  FExport = buttons->addButton(QStringLiteral("&Export..."), QDialogButtonBox::AcceptRole);
  FExport->setObjectName(QStringLiteral("btnExport"));
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);

  connect(FTables, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    const int row = FTables->row(Item);
    if (row < 0 || row >= FListed.size()) return;
    if (Item->checkState() == Qt::Checked)
      FChecked.insert(FListed.at(row)->TableData());
    else
      FChecked.remove(FListed.at(row)->TableData());
  });
  connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
  connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
  connect(FPage, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
  connect(FSearch, &QLineEdit::textChanged, this, [this] { Refill(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Guarded([this] {
      if (Export()) accept();
    });
  });
  // Every table starts ticked.
  for (TDbTable* t : CsvExportTables(*FHolder))
    FChecked.insert(t->TableData());
  Refill();
  resize(480, 560);
}

void TfrmCsvExport::Refill() {
  FListed = CsvExportTables(*FHolder, FPage->currentData().toInt(), FSearch->text());
  const QSignalBlocker block(FTables);
  FTables->clear();
  for (TDbTable* t : std::as_const(FListed)) {
    auto* item = new QListWidgetItem(t->Name(), FTables);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(FChecked.contains(t->TableData()) ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmCsvExport::SetAllChecked(bool Value) {
  for (int i = 0; i < FTables->count(); ++i)
    FTables->item(i)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

QList<TDbTable*> TfrmCsvExport::CheckedTables() const {
  QList<TDbTable*> result;
  for (TDbTable* t : FListed)
    if (FChecked.contains(t->TableData())) result.append(t);
  return result;
}

bool TfrmCsvExport::Export() {
  const QList<TDbTable*> tables = CheckedTables();
  if (tables.isEmpty()) {
    ReportError(QStringLiteral("No tables selected"));
    return false;
  }
  const QString name = FPrompts.SaveFileName(this, QStringLiteral("Export CSV File"), QString(),
                                             QString::fromLatin1(kCsvFilter));
  if (name.isEmpty()) return false;
  ExportCsvFile(tables, ChosenLayout(FLayout), name);
  return true;
}

// ---------------------------------------------------------------- import

TfrmCsvImport::TfrmCsvImport(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder)
    : QDialog(Parent), FPrompts(Prompts), FHolder(Holder) {
  setObjectName(QStringLiteral("frmCsvImport"));
  setWindowTitle(QStringLiteral("Import CSV File"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FLayout = LayoutCombo(this);
  form->addRow(QStringLiteral("&Layout:"), FLayout);
  auto* fileRow = new QHBoxLayout;
  FFile = new QLineEdit(this);
  FFile->setObjectName(QStringLiteral("edtFile"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  fileRow->addWidget(FFile, 1);
  fileRow->addWidget(browse);
  form->addRow(QStringLiteral("&File:"), fileRow);
  layout->addLayout(form);
  FLog = new QPlainTextEdit(this);
  FLog->setObjectName(QStringLiteral("memLog"));
  FLog->setReadOnly(true);
  layout->addWidget(FLog, 1);
  auto* buttons = new QDialogButtonBox(this);
  FStart = buttons->addButton(QStringLiteral("Start Import >>"), QDialogButtonBox::ActionRole);
  FStart->setObjectName(QStringLiteral("btnStartImport"));
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);

  connect(browse, &QPushButton::clicked, this, [this] {
    const QString name = FPrompts.OpenFileName(this, QFileInfo(FFile->text()).absolutePath(),
                                               QString::fromLatin1(kCsvFilter));
    if (name.isEmpty()) return;
    FFile->setText(name);
    QString text;
    // The first line tells the layout; the user may still change it.
    try {
      if (DecodeCsvBytes(ReadWholeFile(name), text))
        FLayout->setCurrentIndex(static_cast<int>(DetectCsvLayout(text)));
    } catch (const EQvError&) {
    }
  });
  connect(FStart, &QPushButton::clicked, this, [this] { Guarded([this] { StartImport(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] {
    if (FImported)
      accept();
    else
      reject();
  });
  resize(560, 480);
}

bool TfrmCsvImport::StartImport() {
  FLog->clear();
  if (FFile->text().trimmed().isEmpty()) {
    ReportError(QStringLiteral("No file specified"));
    return false;
  }
  const bool changed = ImportCsvFile(FHolder, FFile->text().trimmed(), ChosenLayout(FLayout),
                                     [this](const QString& Line) { FLog->appendPlainText(Line); });
  FImported = FImported || changed;
  return changed;
}
