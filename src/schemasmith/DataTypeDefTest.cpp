#include "schemasmith/DataTypeDefTest.h"

#include "editors/PropertyEditor.h"
#include "foundation/Errors.h"
#include "schemasmith/EditorPrompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDataTypeDefTest::TfrmDataTypeDefTest(QWidget* Parent, TDataTypeDef* ADataTypeDef)
    : QDialog(Parent), FDataTypeDef(ADataTypeDef) {
  setObjectName(QStringLiteral("frmDataTypeDefTest"));
  setWindowTitle(QStringLiteral("Testing: ") + ADataTypeDef->Name());
  auto* layout = new QVBoxLayout(this);
  FDataTypePropertyEditor = new TPropertyEditor(this);
  ADataTypeDef->InputFields().GetDefaultValues(FValues);
  FDataTypePropertyEditor->Load(ADataTypeDef->InputFields(), FValues);
  layout->addWidget(FDataTypePropertyEditor);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* test = new QPushButton(QStringLiteral("Test"), this);
  test->setObjectName(QStringLiteral("btnTest"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  row->addWidget(test);
  row->addWidget(close);
  layout->addLayout(row);
  connect(test, &QPushButton::clicked, this, &TfrmDataTypeDefTest::Test);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 300);
}

void TfrmDataTypeDefTest::Execute() {
  EditorPrompts().Run(this);
}

QString TfrmDataTypeDefTest::TestText() {
  FDataTypePropertyEditor->Save(FValues);
  return ExpandTemplate(FDataTypeDef->AsScript(), FValues, false);
}

void TfrmDataTypeDefTest::Test() {
  try {
    EditorPrompts().Inform(this, TestText());
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}
