#include "schemasmith/DataTypeMappingCompare.h"

#include "foundation/Errors.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDTMCompare::TfrmDTMCompare(QWidget* Parent, const QString& TemplateFolder)
    : QDialog(Parent), FTemplateFolder(TemplateFolder) {
  setObjectName(QStringLiteral("frmDTMCompare"));
  setWindowTitle(QStringLiteral("Test Mapping Definition"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  FSelect = new QPushButton(QStringLiteral("Select Schema File"), this);
  FSelect->setObjectName(QStringLiteral("btnSelectSchemaFile"));
  FSwitch = new QPushButton(QStringLiteral("Switch"), this);
  FSwitch->setObjectName(QStringLiteral("btnSwitch"));
  FSwitch->setEnabled(false);
  FLabel = new QLabel(QStringLiteral("<Filename>"), this);
  FLabel->setObjectName(QStringLiteral("lblFileName"));
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setMinimumWidth(80);
  FLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  top->addWidget(FSelect);
  top->addWidget(FSwitch);
  top->addWidget(FLabel, 1);
  layout->addLayout(top);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName(QStringLiteral("grdCompare"));
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->setVisible(false);
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 8);
  FGrid->setHorizontalHeaderLabels({QString(), QString()});
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(FGrid);
  connect(FSelect, &QPushButton::clicked, this, &TfrmDTMCompare::SelectFile);
  connect(FSwitch, &QPushButton::clicked, this, &TfrmDTMCompare::Switch);
  resize(520, 480);
}

void TfrmDTMCompare::Execute(TSchema* ASchema) {
  FSchema = ASchema;
  EditorPrompts().Run(this);
}

bool TfrmDTMCompare::LoadFile(const QString& File) {
  // A new object each time: a load that fails half-way never reaches the grid.
  auto loaded = std::make_unique<TSchema>();
  try {
    loaded->LoadFromFile(File);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  FDTMSchema = std::move(loaded);
  FLabel->setText(fontMetrics().elidedText(File, Qt::ElideMiddle, FLabel->width()));
  FLabel->setToolTip(File);
  Fill();
  FSwitch->setEnabled(true);
  return true;
}

void TfrmDTMCompare::SelectFile() {
  const QString file =
      EditorPrompts().OpenFile(this, FTemplateFolder, QString::fromLatin1(kIniFilter));
  if (!file.isEmpty()) LoadFile(file);
}

void TfrmDTMCompare::Switch() {
  FSource2Target = !FSource2Target;
  Fill();
}

void TfrmDTMCompare::Fill() {
  if (!FSchema || !FDTMSchema) return;
  const TMappingTest test = MappingTestRows(*FSchema, *FDTMSchema, FSource2Target);
  FGrid->setHorizontalHeaderLabels({test.SourceTitle, test.TargetTitle});
  FGrid->setRowCount(static_cast<int>(test.Rows.size()));
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    FGrid->setItem(r, 0, new QTableWidgetItem(test.Rows[static_cast<size_t>(r)].Key));
    FGrid->setItem(r, 1, new QTableWidgetItem(test.Rows[static_cast<size_t>(r)].Value));
  }
}
