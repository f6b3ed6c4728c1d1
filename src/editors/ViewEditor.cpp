#include "editors/ViewEditor.h"

#include "editors/EditorSupport.h"
#include "foundation/Errors.h"
#include "model/DbView.h"
#include "schema/Schema2.h"
#include "script/DDL.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
// The view's own values while its DDL is built from the edited ones; put
// back however the building ends.
class TViewValuesScope {
public:
  explicit TViewValuesScope(TDbView* AView)
      : FView(AView), FName(AView->ViewData()->Name()), FSQL(AView->ViewData()->FSQL),
        FComment(AView->ViewData()->Comment()) {}
  ~TViewValuesScope() {
    TViewData* d = FView->ViewData();
    d->FSQL = FSQL;
    d->SetComment(FComment);
    if (d->Name() != FName) FView->SetName(FName);
  }
  TViewValuesScope(const TViewValuesScope&) = delete;
  TViewValuesScope& operator=(const TViewValuesScope&) = delete;

private:
  TDbView* FView;
  QString FName;
  QString FSQL;
  QString FComment;
};
} // namespace

TfrmViewEditor::TfrmViewEditor(TDbView* AView, int Format, QWidget* Parent)
    : TObjectEditorDialog(AView, Parent), FView(AView), FOriginalSQL(AView->ViewData()->FSQL),
      FTabs(new QTabWidget(this)), FName(new QLineEdit(AView->Name(), this)),
      FSQL(CreateCodeEditor(this)), FTemplates(nullptr), FColumns(new QTableWidget(0, 2, this)),
      FComment(new QPlainTextEdit(AView->ViewData()->Comment(), this)),
      FGenerate(new QCheckBox(QStringLiteral("Generate"), this)) {
  setObjectName(QStringLiteral("frmViewEditor"));
  setWindowTitle(QStringLiteral("View"));
  resize(760, 560);
  FName->setObjectName(QStringLiteral("edName"));
  FSQL->setObjectName(QStringLiteral("edSQL"));
  FColumns->setObjectName(QStringLiteral("grdColumns"));
  FComment->setObjectName(QStringLiteral("edComment"));
  FSQL->setText(FOriginalSQL);
  FGenerate->setChecked(AView->FGenerateDB);
  const TSchema2* schema = AView->DesignerSchema();
  FTemplates = new TTemplateList(this, schema ? schema->TemplateFile() : QString(),
                                 QStringLiteral("VIEWS"), FSQL);

  TViewData* d = AView->ViewData();
  QStringList names, comments;
  for (int i = 0; i < d->Columns()->Count(); ++i) {
    names.append(d->Columns()->Items(i)->Name());
    comments.append(d->Columns()->Items(i)->FComment);
  }
  FColumns->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Comment")});
  FColumns->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FColumns->verticalHeader()->hide();
  LoadColumns(names, comments);
  connect(FSQL, &QsciScintilla::textChanged, this,
          [this] { RunEditorCommand([this] { RefreshColumns(); }); });

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  auto* split = new QSplitter(Qt::Horizontal, general);
  split->addWidget(FSQL);
  split->addWidget(FTemplates);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  form->addRow(split);
  form->addRow(FGenerate);
  FTabs->addTab(general, QStringLiteral("General"));
  FTabs->addTab(FColumns, QStringLiteral("Columns"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  FDDL = AddDDLPage(FTabs, [this] { RefreshDDL(); });
  if (Format > 0 && Format < FTabs->count()) FTabs->setCurrentIndex(Format);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  layout->addWidget(buttons);
}

void TfrmViewEditor::LoadColumns(const QStringList& Names, const QStringList& Comments) {
  FColumns->setRowCount(Names.size());
  for (int row = 0; row < Names.size(); ++row) {
    auto* name = new QTableWidgetItem(Names.at(row));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    FColumns->setItem(row, 0, name);
    FColumns->setItem(row, 1, new QTableWidgetItem(Comments.value(row)));
  }
}

void TfrmViewEditor::RefreshColumns() {
  // Comments are remembered by column name for the whole session: a column
  // that drops out of the statement while it is typed gets its comment back
  // when it returns.
  for (int row = 0; row < FColumns->rowCount(); ++row)
    FKnownComments.insert(FColumns->item(row, 0)->text().toLower(), FColumns->item(row, 1)->text());
  const QStringList names = ExtractSelectColumns(FSQL->text());
  QStringList comments;
  for (const QString& n : names)
    comments.append(FKnownComments.value(n.toLower()));
  LoadColumns(names, comments);
}

void TfrmViewEditor::RefreshDDL() {
  ShowDDL(FDDL, [this] {
    TViewValuesScope scope(FView);
    TViewData* d = FView->ViewData();
    if (d->Name() != FName->text()) FView->SetName(FName->text());
    d->FSQL = FSQL->text();
    d->SetComment(FComment->toPlainText());
    return ObjectDDLText(FView);
  });
}

void TfrmViewEditor::Commit() {
  TViewData* d = FView->ViewData();
  FView->SetName(FName->text());
  d->SetComment(FComment->toPlainText());
  FView->FGenerateDB = FGenerate->isChecked();
  const QString sql = FSQL->text();
  // Columns are read from the statement when it changed; an unchanged one
  // keeps the columns it has (reverse engineering may have named them).
  if (sql != FOriginalSQL) {
    d->FSQL = sql;
    d->SQLExtractColumns();
  }
  for (int row = 0; row < FColumns->rowCount() && row < d->Columns()->Count(); ++row)
    d->Columns()->Items(row)->FComment = FColumns->item(row, 1)->text();
}

bool EditView(TDbView* AView, int Format, QWidget* Parent) {
  if (!AView || !AView->ViewData()) return false;
  TfrmViewEditor dialog(AView, Format, Parent);
  return RunEditorDialog(&dialog);
}
