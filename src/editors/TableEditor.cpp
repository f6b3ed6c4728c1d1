#include "editors/TableEditor.h"

#include "editors/ObjectEditorParts.h"
#include "editors/PropertyEditor.h"
#include "foundation/Colors.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/Model.h"
#include "schema/Schema2.h"
#include "script/DDL.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
// Program-wide store of copied columns, shared by every table editor.
QString& ColumnStore() {
  static QString store;
  return store;
}

const QString kAsc = QStringLiteral("ASC");
const QString kDesc = QStringLiteral("DESC");

// The data type cell: a type of the target or a domain of the model, or any
// text typed with its properties such as DECIMAL(10,2).
class TDataTypeDelegate : public QStyledItemDelegate {
public:
  TDataTypeDelegate(QObject* Parent, QStringList Choices)
      : QStyledItemDelegate(Parent), FChoices(std::move(Choices)) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* box = new QComboBox(Parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(FChoices);
    // No inline completion: "INT" typed must not silently become "INT8".
    box->setCompleter(nullptr);
    // Enter in the text confirms the cell, as in a plain text cell.
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] {
      emit const_cast<TDataTypeDelegate*>(this)->commitData(box);
      emit const_cast<TDataTypeDelegate*>(this)->closeEditor(box);
    });
    return box;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* box = static_cast<QComboBox*>(Editor);
    box->setCurrentText(Index.data(Qt::EditRole).toString());
    // Typing replaces the type, as in a plain text cell.
    box->lineEdit()->selectAll();
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                    const QModelIndex& Index) const override {
    Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText(), Qt::EditRole);
  }

private:
  QStringList FChoices;
};

QPushButton* Button(QWidget* Parent, QLayout* Layout, const QString& Name, const QString& Text) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  Layout->addWidget(b);
  return b;
}

QString ScriptText(const QsciScintilla* Editor) {
  return Editor->text();
}

// Runs a slot body; a failure is reported once and the editor stays usable.
template <typename F> void Guarded(F&& Body) {
  try {
    Body();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
  }
}
} // namespace

bool EditTable(TDbTable* Table, int Format, QWidget* Parent) {
  if (!Table || !Table->TableData()) return false;
  TfrmTableEditor dialog(Table, Parent, Format);
  return RunEditorDialog(&dialog);
}

TfrmTableEditor::TfrmTableEditor(TDbTable* Table, QWidget* Parent, int Format)
    : QDialog(Parent), FTable(Table), FSnapshot(Table), FGenerateDB(Table->FGenerateDB),
      FOpenName(Table->Name()) {
  {
    TXMLDocument doc(QStringLiteral("QUORVANE"));
    Table->WriteFormatXML(doc.Root()->AddChild(QStringLiteral("FORMAT")));
    FFormatXML = doc.GetXML();
  }
  setObjectName(QStringLiteral("frmTableEditor"));
  setWindowTitle(QStringLiteral("Table Editor - ") + Table->Name());
  setSizeGripEnabled(true);
  resize(900, 620);
  for (int i = 0; i < Data()->Columns()->Count(); ++i)
    FForeignKeyCounts.insert(Data()->Columns()->Items(i)->ObjectID(),
                             Data()->Columns()->Items(i)->FForeignKeyCnt);
  // Renames are found at commit against the names the editor started with.
  Data()->Columns()->BackupNames();
  Data()->IndexKeys()->BackupNames();

  auto* layout = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  FSchema = new QLineEdit(Data()->SchemaName(), this);
  FSchema->setObjectName(QStringLiteral("edSchema"));
  FName = new QLineEdit(Data()->ObjectName(), this);
  FName->setObjectName(QStringLiteral("edName"));
  head->addRow(QStringLiteral("Schema"), FSchema);
  head->addRow(QStringLiteral("Name"), FName);
  layout->addLayout(head);

  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("tabsTable"));
  layout->addWidget(FTabs, 1);
  BuildColumnsPage();
  BuildKeysPage();
  BuildChecksPage();
  BuildTriggersPage();
  BuildScriptsPages();
  BuildVariablesPage();
  FComment = new QPlainTextEdit(Data()->Comment(), this);
  FComment->setObjectName(QStringLiteral("edComment"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  FDDL = CreateCodeEditor(this, true);
  FDDL->setObjectName(QStringLiteral("edDDL"));
  FTabs->addTab(FDDL, QStringLiteral("DDL"));
  BuildAppearancePage();
  if (Format == kTableAppearanceFormat) FTabs->setCurrentWidget(FAppearance);
  connect(FTabs, &QTabWidget::currentChanged, this, [this](int Index) {
    if (FTabs->widget(Index) == FDDL) RefreshDDL();
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmTableEditor::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmTableEditor::reject);
  layout->addWidget(buttons);

  LoadColumns();
  LoadKeys();
  LoadChecks();
  LoadTriggers();
  // The name is what is typed first; the schema is one Shift+Tab away.
  FName->setFocus();
  FName->selectAll();
}

void TfrmTableEditor::AddColumnAndEdit() {
  TColumn* c = AddColumn();
  const int row = Data()->Columns()->IndexOf(c);
  if (row < 0 || !FColumnGrid->item(row, cfName)) return;
  FColumnGrid->setFocus();
  FColumnGrid->setCurrentCell(row, cfName);
  FColumnGrid->editItem(FColumnGrid->item(row, cfName));
}

TTableData* TfrmTableEditor::Data() const {
  return FTable->TableData();
}

// ---------------------------------------------------------------- columns

void TfrmTableEditor::BuildColumnsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* split = new QSplitter(Qt::Vertical, page);
  FColumnGrid = new QTableWidget(0, cfCount, split);
  FColumnGrid->setObjectName(QStringLiteral("gridColumns"));
  FColumnGrid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Data Type"),
                                          QStringLiteral("PK"), QStringLiteral("Required"),
                                          QStringLiteral("Auto Inc."), QStringLiteral("Default"),
                                          QStringLiteral("Check"), QStringLiteral("Description")});
  FColumnGrid->horizontalHeader()->setStretchLastSection(true);
  FColumnGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  QStringList types;
  if (TSchema2* s = FTable->DesignerSchema()) s->GetDataTypeDefs(types);
  if (TDomains* domains = FTable->Designer()->Domains())
    for (int i = 0; i < domains->Count(); ++i)
      types.append(QLatin1Char('@') + domains->Items(i)->Name());
  FColumnGrid->setItemDelegateForColumn(cfDataType, new TDataTypeDelegate(FColumnGrid, types));
  FColumnProps = new TPropertyEditor(split);
  FColumnProps->setObjectName(QStringLiteral("ColumnProperties"));
  split->addWidget(FColumnGrid);
  split->addWidget(FColumnProps);
  layout->addWidget(split, 1);

  auto* bar = new QHBoxLayout;
  // Columns are typed in one go: Insert adds a row and opens its name, Tab
  // walks the cells (Space ticks PK, Required and Auto Inc.), Ctrl+Delete
  // removes the row and Ctrl+Up/Down move it.
  FColumnGrid->setEditTriggers(
      QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  const auto gridKey = [this](const QKeySequence& Key, std::function<void()> Work) {
    auto* shortcut = new QShortcut(Key, FColumnGrid);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [Work] { Guarded(Work); });
  };
  gridKey(QKeySequence(Qt::Key_Insert), [this] { AddColumnAndEdit(); });
  gridKey(QKeySequence(Qt::CTRL | Qt::Key_Delete),
          [this] { DeleteColumn(FColumnGrid->currentRow()); });
  gridKey(QKeySequence(Qt::CTRL | Qt::Key_Up),
          [this] { MoveColumn(FColumnGrid->currentRow(), -1); });
  gridKey(QKeySequence(Qt::CTRL | Qt::Key_Down),
          [this] { MoveColumn(FColumnGrid->currentRow(), 1); });
  connect(Button(page, bar, QStringLiteral("btnAddColumn"), QStringLiteral("&Add")),
          &QPushButton::clicked, this, [this] { Guarded([this] { AddColumnAndEdit(); }); });
  connect(Button(page, bar, QStringLiteral("btnDeleteColumn"), QStringLiteral("&Delete")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { DeleteColumn(FColumnGrid->currentRow()); }); });
  connect(Button(page, bar, QStringLiteral("btnColumnUp"), QStringLiteral("Move &Up")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { MoveColumn(FColumnGrid->currentRow(), -1); }); });
  connect(Button(page, bar, QStringLiteral("btnColumnDown"), QStringLiteral("Move Do&wn")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { MoveColumn(FColumnGrid->currentRow(), 1); }); });
  connect(Button(page, bar, QStringLiteral("btnCopyColumns"), QStringLiteral("Copy")),
          &QPushButton::clicked, this, [this] {
            Guarded([this] {
              QList<int> rows;
              for (const QModelIndex& i : FColumnGrid->selectionModel()->selectedRows())
                rows.append(i.row());
              std::sort(rows.begin(), rows.end());
              CopyColumns(rows);
            });
          });
  connect(Button(page, bar, QStringLiteral("btnPasteColumns"), QStringLiteral("Paste")),
          &QPushButton::clicked, this, [this] { Guarded([this] { PasteColumns(); }); });
  bar->addStretch();
  layout->addLayout(bar);
  FTabs->addTab(page, QStringLiteral("Columns"));

  connect(FColumnGrid, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* Item) { Guarded([this, Item] { ColumnItemChanged(Item); }); });
  connect(FColumnGrid, &QTableWidget::currentCellChanged, this, [this](int Row, int, int Previous) {
    if (Row != Previous) LoadColumnProperties();
  });
  connect(FColumnProps, &TPropertyEditor::ValueChanged, this,
          [this] { Guarded([this] { ColumnPropertyChanged(); }); });
}

TColumn* TfrmTableEditor::ColumnAt(int Row) const {
  TColumns* cols = Data()->Columns();
  return Row >= 0 && Row < cols->Count() ? cols->Items(Row) : nullptr;
}

void TfrmTableEditor::LoadColumns() {
  const int current = FColumnGrid->currentRow();
  {
    const QSignalBlocker block(FColumnGrid);
    FColumnGrid->setRowCount(Data()->Columns()->Count());
  }
  for (int row = 0; row < Data()->Columns()->Count(); ++row)
    LoadColumnRow(row);
  if (current >= 0 && current < FColumnGrid->rowCount()) FColumnGrid->setCurrentCell(current, 0);
  LoadColumnProperties();
}

void TfrmTableEditor::LoadColumnRow(int Row) {
  TColumn* c = ColumnAt(Row);
  if (!c) return;
  FUpdating = true;
  const QSignalBlocker block(FColumnGrid);
  // Items are kept and refreshed: this runs while one of them reports a change.
  const auto cell = [this, Row](int Col) {
    QTableWidgetItem* item = FColumnGrid->item(Row, Col);
    if (!item) {
      item = new QTableWidgetItem;
      FColumnGrid->setItem(Row, Col, item);
    }
    return item;
  };
  const auto text = [&cell](int Col, const QString& Text, bool Editable) {
    QTableWidgetItem* item = cell(Col);
    item->setText(Text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Editable) f |= Qt::ItemIsEditable;
    item->setFlags(f);
  };
  const auto check = [&cell](int Col, bool Value, bool Editable) {
    QTableWidgetItem* item = cell(Col);
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (Editable) f |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    item->setFlags(f);
    item->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
  };
  const TInputFieldValues& values = c->GetDataTypeDefValues();
  const TDataTypeDef* own = c->DataTypeDefObject();
  const TInputFields* fields = c->GetDataTypeDefInputFields();
  const auto property = [&](int Col, const QString& Name) {
    const bool has = fields && fields->FindField(Name);
    text(Col, has ? values.GetValue(Name) : QString(),
         has && own && own->InputFields().FindField(Name));
  };
  text(cfName, c->Name(), true);
  text(cfDataType, c->DataTypeText(true), true);
  check(cfPrimaryKey, c->PrimaryKey(), true);
  check(cfRequired, c->Required(), !c->PrimaryKey());
  check(cfAutoIncrement, c->AutoIncrement(), c->AllowAutoIncrement() && !c->SerialType());
  property(cfDefault, QStringLiteral("Default"));
  property(cfCheck, QStringLiteral("Check"));
  text(cfDescription, c->Description(), true);
  FUpdating = false;
}

void TfrmTableEditor::LoadColumnProperties() {
  TColumn* c = ColumnAt(FColumnGrid->currentRow());
  const TInputFields* fields = c ? c->GetDataTypeDefInputFields() : nullptr;
  if (!fields) {
    FColumnProps->Clear();
    return;
  }
  FColumnProps->SetReadOnly(c->IsDomain());
  FColumnProps->Load(*fields, c->GetDataTypeDefValues());
}

void TfrmTableEditor::SelectColumn(int Row) {
  FColumnGrid->setCurrentCell(Row, cfName);
}

bool TfrmTableEditor::SetColumnText(int Row, TColumnField Field, const QString& Text) {
  QTableWidgetItem* item = FColumnGrid->item(Row, Field);
  if (!item || !(item->flags() & Qt::ItemIsEditable)) return false;
  if (item->text() == Text) return true;
  FLastAccepted = false;
  item->setText(Text); // runs the in-place editing checks
  return FLastAccepted;
}

void TfrmTableEditor::SetColumnCheck(int Row, TColumnField Field, bool Value) {
  if (QTableWidgetItem* item = FColumnGrid->item(Row, Field))
    if (item->flags() & Qt::ItemIsUserCheckable)
      item->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

void TfrmTableEditor::ColumnItemChanged(QTableWidgetItem* Item) {
  if (FUpdating || !Item) return;
  const int row = Item->row();
  TColumn* c = ColumnAt(row);
  if (!c) return;
  const bool checked = Item->checkState() == Qt::Checked;
  bool keys = false;
  FLastAccepted = true;
  switch (Item->column()) {
  case cfName:
    FLastAccepted = ApplyColumnName(c, Item->text());
    keys = true;
    break;
  case cfDataType:
    FLastAccepted = ApplyDataType(c, Item->text());
    LoadColumnProperties();
    // Typed text that names no type is put back; saying so keeps a slip
    // such as a misspelt type from passing unnoticed.
    if (!FLastAccepted)
      ReportError(QStringLiteral("\"%1\" is not a data type of the target database or a domain "
                                 "of the model.")
                      .arg(Item->text().trimmed()));
    break;
  case cfPrimaryKey:
    c->SetPrimaryKey(checked);
    FTable->UpdatePrimaryKeyConstraint();
    keys = true;
    break;
  case cfRequired:
    c->SetRequired(checked);
    break;
  case cfAutoIncrement:
    c->SetAutoIncrement(checked && c->AllowAutoIncrement());
    break;
  case cfDefault:
  case cfCheck:
    c->UpdateProperty(Item->column() == cfDefault ? QStringLiteral("Default")
                                                  : QStringLiteral("Check"),
                      Item->text());
    LoadColumnProperties();
    break;
  case cfDescription:
    c->SetDescription(Item->text());
    break;
  default:
    break;
  }
  LoadColumnRow(row);
  if (keys) LoadKeyDetails();
}

bool TfrmTableEditor::ApplyColumnName(TColumn* Column, const QString& Text) {
  const QString name = Text.trimmed();
  const QString old = Column->Name();
  if (name == old) return true;
  if (name.isEmpty() || !Data()->Columns()->CheckName(Column, name)) {
    ReportError(QStringLiteral("Column name \"%1\" is not valid or already used.").arg(name));
    return false;
  }
  Column->SetName(name);
  // The table's own references follow at once; relationships at commit.
  Data()->IndexKeys()->RenameColumn(old, name);
  Data()->Triggers()->RenameColumn(old, name);
  Data()->CheckConstraints()->RenameColumn(old, name);
  RenameScriptReferences(old, name);
  LoadCheckDetails();
  LoadTriggerDetails();
  return true;
}

bool TfrmTableEditor::ApplyDataType(TColumn* Column, const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return false;
  if (text.startsWith(QLatin1Char('@'))) {
    // Only a domain of the model; the model would keep any other name as it is.
    TDomainInfo info;
    if (!FTable->Designer()->LocateDomain(text.mid(1).trimmed(), info)) return false;
    Column->SetDataTypeDef(QLatin1Char('@') + info.Name);
    return true;
  }
  TSchema2* schema = FTable->DesignerSchema();
  if (!schema) return false;
  const TParsedDataType parsed = ParseDataTypeText(text, schema->DataTypeDefs());
  if (!parsed.Def) return false; // not a type: nothing changes
  Column->SetDataTypeDef(parsed.Def->Name());
  ApplyParsedDataType(parsed, Column->DataTypeDefValues());
  return true;
}

void TfrmTableEditor::ColumnPropertyChanged() {
  const int row = FColumnGrid->currentRow();
  TColumn* c = ColumnAt(row);
  if (!c || c->IsDomain() || !c->DataTypeDefObject()) return;
  FColumnProps->Save(c->DataTypeDefValues());
  LoadColumnRow(row);
}

TColumn* TfrmTableEditor::AddColumn() {
  TColumns* cols = Data()->Columns();
  TModel* m = FTable->Designer()->Model();
  const QString name =
      cols->GenerateName(m ? m->FTableColumnNameTPL : QStringLiteral("NEW_COLUMN"), 0);
  TSchema2* s = FTable->DesignerSchema();
  TColumn* c = cols->Add(name, s ? s->DefaultDataType() : QString());
  LoadColumns();
  SelectColumn(cols->IndexOf(c));
  return c;
}

void TfrmTableEditor::DeleteColumn(int Row) {
  TColumn* c = ColumnAt(Row);
  if (!c) return;
  const QString name = c->Name();
  Data()->RemoveColumn(c);
  delete c;
  FTable->UpdatePrimaryKeyConstraint();
  RemoveScriptReferences(name);
  LoadColumns();
  LoadKeyDetails();
  LoadCheckDetails();
  LoadTriggerDetails();
}

void TfrmTableEditor::MoveColumn(int Row, int Delta) {
  TColumns* cols = Data()->Columns();
  const int target = Row + Delta;
  if (Row < 0 || Row >= cols->Count() || target < 0 || target >= cols->Count()) return;
  cols->Move(Row, target);
  LoadColumns();
  SelectColumn(target);
}

void TfrmTableEditor::CopyColumns(const QList<int>& Rows) {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  TXMLNode* list = doc.Root()->AddChild(QStringLiteral("COLUMNS"));
  for (int row : Rows)
    if (TColumn* c = ColumnAt(row)) c->WriteXML(list);
  if (list->Count() > 0) ColumnStore() = doc.GetXML();
}

bool TfrmTableEditor::CanPasteColumns() {
  return !ColumnStore().isEmpty();
}

void TfrmTableEditor::PasteColumns() {
  if (ColumnStore().isEmpty()) return;
  TXMLDocument doc;
  doc.SetXML(ColumnStore());
  TXMLNode* list = doc.Root()->Find(u"COLUMNS");
  if (!list) return;
  TColumns* cols = Data()->Columns();
  int at = FColumnGrid->currentRow() < 0 ? cols->Count() : FColumnGrid->currentRow() + 1;
  TInterfaceControl* designer = FTable->Designer();
  // Clipboard state: the pasted columns keep their fresh identifiers.
  const bool wasClipboard = designer->FDesignerState.Contains(dsClipboard);
  designer->FDesignerState.Include(dsClipboard);
  TColumn* last = nullptr;
  try {
    for (int i = 0; i < list->Count(); ++i) {
      TXMLNode* node = list->Items(i);
      const QString name = cols->GenerateName(node->ReadString(u"NAME", QString()), 0);
      auto* c = static_cast<TColumn*>(cols->NewItem());
      c->ReadXML(node);
      c->SetName(name);
      c->FOldName.clear();
      cols->Move(cols->IndexOf(c), at++);
      last = c;
    }
  } catch (...) {
    if (!wasClipboard) designer->FDesignerState.Exclude(dsClipboard);
    throw;
  }
  if (!wasClipboard) designer->FDesignerState.Exclude(dsClipboard);
  FTable->UpdatePrimaryKeyConstraint();
  LoadColumns();
  if (last) SelectColumn(cols->IndexOf(last));
  LoadKeyDetails();
}

void TfrmTableEditor::RenameScriptReferences(const QString& OldName, const QString& NewName) {
  for (QsciScintilla* e : {FBefore, FAfter}) {
    const QString text = e->text();
    const QString renamed = RenameColumnRef(text, OldName, NewName);
    if (renamed != text) e->setText(renamed);
  }
}

void TfrmTableEditor::RemoveScriptReferences(const QString& Name) {
  for (QsciScintilla* e : {FBefore, FAfter}) {
    const QString text = e->text();
    const QString removed = RemoveColumnRef(text, Name);
    if (removed != text) e->setText(removed);
  }
}

// ---------------------------------------------------------------- keys

QLabel* TfrmTableEditor::AddMaskRows(QFormLayout* Form, QLineEdit* Mask,
                                     const QString& NameObject) {
  auto* name = new QLabel(Mask->parentWidget());
  name->setObjectName(NameObject);
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Mask->setToolTip(QStringLiteral("Variables such as %TABLE_NP% follow the table's name"));
  Form->addRow(QStringLiteral("Name"), name);
  Form->addRow(QStringLiteral("Name mask"), Mask);
  // While the mask is typed the name beside it follows.
  connect(Mask, &QLineEdit::textEdited, this, [this, name](const QString& Text) {
    if (!Text.trimmed().isEmpty()) name->setText(Data()->FormatText(Text));
  });
  return name;
}

void TfrmTableEditor::BuildKeysPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  FKeyList = new QListWidget(page);
  FKeyList->setObjectName(QStringLiteral("lstKeys"));
  left->addWidget(FKeyList, 1);
  auto* bar = new QHBoxLayout;
  connect(Button(page, bar, QStringLiteral("btnAddIndex"), QStringLiteral("Add Index")),
          &QPushButton::clicked, this, [this] { Guarded([this] { AddIndex(); }); });
  connect(Button(page, bar, QStringLiteral("btnAddUnique"), QStringLiteral("Add Unique")),
          &QPushButton::clicked, this, [this] { Guarded([this] { AddUniqueConstraint(); }); });
  connect(Button(page, bar, QStringLiteral("btnDeleteKey"), QStringLiteral("Delete")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { DeleteKey(FKeyList->currentRow()); }); });
  left->addLayout(bar);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  FKeyMask = new QLineEdit(page);
  FKeyMask->setObjectName(QStringLiteral("edKeyName"));
  FKeyType = new QLabel(page);
  FKeyType->setObjectName(QStringLiteral("lblKeyType"));
  FKeyUnique = new QCheckBox(QStringLiteral("Unique"), page);
  FKeyUnique->setObjectName(QStringLiteral("cbKeyUnique"));
  FIndexType = new QComboBox(page);
  FIndexType->setObjectName(QStringLiteral("cbIndexType"));
  FIndexType->addItem(QString());
  if (TSchema2* s = FTable->DesignerSchema()) FIndexType->addItems(s->IndexTypes());
  FKeyName = AddMaskRows(form, FKeyMask, QStringLiteral("lblKeyName"));
  form->addRow(QStringLiteral("Type"), FKeyType);
  form->addRow(QString(), FKeyUnique);
  form->addRow(QStringLiteral("Index type"), FIndexType);
  right->addLayout(form);
  FKeyColumns = new QTableWidget(0, 3, page);
  FKeyColumns->setObjectName(QStringLiteral("gridKeyColumns"));
  FKeyColumns->setHorizontalHeaderLabels(
      {QStringLiteral("Column"), QStringLiteral("Order"), QStringLiteral("Length")});
  FKeyColumns->horizontalHeader()->setStretchLastSection(true);
  right->addWidget(FKeyColumns, 1);
  auto* colBar = new QHBoxLayout;
  FKeyColumnChoice = new QComboBox(page);
  FKeyColumnChoice->setObjectName(QStringLiteral("cbKeyColumn"));
  colBar->addWidget(FKeyColumnChoice, 1);
  connect(Button(page, colBar, QStringLiteral("btnAddKeyColumn"), QStringLiteral("Add")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { AddKeyColumn(FKeyColumnChoice->currentText()); }); });
  connect(Button(page, colBar, QStringLiteral("btnRemoveKeyColumn"), QStringLiteral("Remove")),
          &QPushButton::clicked, this,
          [this] { Guarded([this] { RemoveKeyColumn(FKeyColumns->currentRow()); }); });
  connect(Button(page, colBar, QStringLiteral("btnKeyColumnUp"), QStringLiteral("Up")),
          &QPushButton::clicked, this, [this] {
            const int r = FKeyColumns->currentRow();
            Guarded([this, r] { SwapKeyColumns(r, r - 1); });
          });
  connect(Button(page, colBar, QStringLiteral("btnKeyColumnDown"), QStringLiteral("Down")),
          &QPushButton::clicked, this, [this] {
            const int r = FKeyColumns->currentRow();
            Guarded([this, r] { SwapKeyColumns(r, r + 1); });
          });
  right->addLayout(colBar);
  FIndexProps = new TPropertyEditor(page);
  FIndexProps->setObjectName(QStringLiteral("IndexProperties"));
  right->addWidget(FIndexProps, 1);
  auto* form2 = new QFormLayout;
  FKeyStorage = new QPlainTextEdit(page);
  FKeyStorage->setObjectName(QStringLiteral("edKeyStorage"));
  FKeyStorage->setMaximumHeight(QFontMetrics(font()).height() * 4);
  FKeyComment = new QLineEdit(page);
  FKeyComment->setObjectName(QStringLiteral("edKeyComment"));
  form2->addRow(QStringLiteral("Storage"), FKeyStorage);
  form2->addRow(QStringLiteral("Comment"), FKeyComment);
  right->addLayout(form2);
  layout->addLayout(right, 2);
  FTabs->addTab(page, QStringLiteral("Keys and Indexes"));

  connect(FKeyList, &QListWidget::currentRowChanged, this, [this] { LoadKeyDetails(); });
  connect(FKeyMask, &QLineEdit::editingFinished, this,
          [this] { Guarded([this] { SetKeyMask(FKeyMask->text()); }); });
  connect(FKeyUnique, &QCheckBox::toggled, this, [this](bool On) {
    TIndexKey* k = CurrentKey();
    if (FUpdating || !k || !k->Index()) return;
    k->FUnique = On;
    LoadKeys();
  });
  connect(FIndexType, &QComboBox::currentTextChanged, this, [this](const QString& Text) {
    TIndexKey* k = CurrentKey();
    if (FUpdating || !k || !k->Index()) return;
    k->FIndexType = Text;
    LoadKeys();
  });
  connect(FKeyColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (FUpdating || !Item) return;
    Guarded([this, Item] {
      SetKeyColumnText(Item->row(), static_cast<TKeyColumnField>(Item->column()), Item->text());
    });
  });
  connect(FIndexProps, &TPropertyEditor::ValueChanged, this, [this] {
    if (TIndexKey* k = CurrentKey()) FIndexProps->Save(k->FProperties);
  });
  connect(FKeyStorage, &QPlainTextEdit::textChanged, this, [this] {
    if (TIndexKey* k = CurrentKey(); k && !FUpdating) k->FStorage = FKeyStorage->toPlainText();
  });
  connect(FKeyComment, &QLineEdit::textEdited, this, [this](const QString& Text) {
    if (TIndexKey* k = CurrentKey(); k && !FUpdating) k->FComment = Text;
  });
}

TIndexKey* TfrmTableEditor::CurrentKey() const {
  const int row = FKeyList->currentRow();
  TIndexKeys* keys = Data()->IndexKeys();
  return row >= 0 && row < keys->Count() ? keys->Items(row) : nullptr;
}

void TfrmTableEditor::LoadKeys() {
  const int current = FKeyList->currentRow();
  const QSignalBlocker block(FKeyList);
  FKeyList->clear();
  TIndexKeys* keys = Data()->IndexKeys();
  for (int i = 0; i < keys->Count(); ++i)
    FKeyList->addItem(keys->Items(i)->Name() + QStringLiteral(" (") + keys->Items(i)->KeyType() +
                      QLatin1Char(')'));
  FKeyList->setCurrentRow(current >= 0 && current < keys->Count() ? current
                                                                  : (keys->Count() ? 0 : -1));
  LoadKeyDetails();
}

void TfrmTableEditor::SelectKey(int Row) {
  FKeyList->setCurrentRow(Row);
}

void TfrmTableEditor::LoadKeyDetails() {
  TIndexKey* k = CurrentKey();
  TSchema2* s = FTable->DesignerSchema();
  FUpdating = true;
  const QSignalBlocker b1(FKeyColumns);
  FKeyMask->setText(k ? k->NameMask() : QString());
  FKeyName->setText(k ? k->Name() : QString());
  FKeyMask->setEnabled(k);
  FKeyType->setText(k ? k->KeyType() : QString());
  FKeyUnique->setChecked(k && k->FUnique);
  FKeyUnique->setEnabled(k && k->Index());
  const int t = k ? FIndexType->findText(k->FIndexType, Qt::MatchFixedString) : 0;
  if (k && t < 0) FIndexType->addItem(k->FIndexType);
  FIndexType->setCurrentIndex(t < 0 ? FIndexType->count() - 1 : t);
  FIndexType->setEnabled(k && k->Index() && FIndexType->count() > 1);
  FKeyStorage->setPlainText(k ? k->FStorage : QString());
  FKeyComment->setText(k ? k->FComment : QString());
  const bool order = k && s && (k->Index() ? s->IndexKeyOrder() : s->ConstraintKeyOrder());
  const bool length = k && s && s->IndexKeyLength();
  FKeyColumns->setColumnHidden(kcOrder, k && !order);
  FKeyColumns->setColumnHidden(kcLength, k && !length);
  FKeyColumns->setRowCount(k ? k->FColumns.size() : 0);
  for (int i = 0; k && i < k->FColumns.size(); ++i) {
    auto* name = new QTableWidgetItem(k->FColumns.at(i));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FKeyColumns->setItem(i, kcName, name);
    auto* ord = new QTableWidgetItem(k->FKeyOrder.value(i, kAsc));
    ord->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                  (order ? Qt::ItemIsEditable : Qt::NoItemFlags));
    FKeyColumns->setItem(i, kcOrder, ord);
    auto* len = new QTableWidgetItem(k->FKeyLength.value(i));
    len->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                  (length ? Qt::ItemIsEditable : Qt::NoItemFlags));
    FKeyColumns->setItem(i, kcLength, len);
  }
  FKeyColumnChoice->clear();
  for (int i = 0; k && i < Data()->Columns()->Count(); ++i) {
    const QString n = Data()->Columns()->Items(i)->Name();
    if (!k->ContainsColumn(n)) FKeyColumnChoice->addItem(n);
  }
  if (k && s)
    FIndexProps->Load(s->IndexProperties(), k->FProperties);
  else
    FIndexProps->Clear();
  FUpdating = false;
}

TIndexKey* TfrmTableEditor::AddIndex() {
  TIndexKey* k = Data()->IndexKeys()->CreateIndex();
  LoadKeys();
  SelectKey(Data()->IndexKeys()->IndexOf(k));
  return k;
}

TIndexKey* TfrmTableEditor::AddUniqueConstraint() {
  TIndexKey* k = Data()->IndexKeys()->CreateIndex();
  k->FUnique = true;
  k->FConstraint = true;
  LoadKeys();
  SelectKey(Data()->IndexKeys()->IndexOf(k));
  return k;
}

void TfrmTableEditor::DeleteKey(int Row) {
  TIndexKeys* keys = Data()->IndexKeys();
  if (Row < 0 || Row >= keys->Count() || keys->Items(Row)->FPrimary) return;
  delete keys->Items(Row);
  LoadKeys();
}

void TfrmTableEditor::SetKeyMask(const QString& Mask) {
  TIndexKey* k = CurrentKey();
  if (!k || Mask.trimmed().isEmpty() || Mask == k->NameMask()) return;
  k->SetNameMask(Mask.trimmed());
  k->ParentNameChanged();
  LoadKeys();
}

void TfrmTableEditor::KeyColumnsChanged(TIndexKey* Key) {
  if (Key->FPrimary) {
    // The constraint decides the columns' flags.
    FTable->UpdatePrimaryKeyColumns();
    LoadColumns();
  }
  LoadKeyDetails();
}

bool TfrmTableEditor::AddKeyColumn(const QString& Name) {
  TIndexKey* k = CurrentKey();
  TColumn* c = Data()->Columns()->ColumnByName(Name);
  if (!k || !c || k->ContainsColumn(c->Name())) return false;
  k->AddColumn(c->Name(), false);
  KeyColumnsChanged(k);
  return true;
}

void TfrmTableEditor::RemoveKeyColumn(int Row) {
  TIndexKey* k = CurrentKey();
  if (!k || Row < 0 || Row >= k->FColumns.size()) return;
  k->RemoveColumn(k->FColumns.at(Row));
  KeyColumnsChanged(k);
}

void TfrmTableEditor::SwapKeyColumns(int Row, int Other) {
  TIndexKey* k = CurrentKey();
  if (!k || Row < 0 || Other < 0 || Row >= k->FColumns.size() || Other >= k->FColumns.size())
    return;
  k->FColumns.swapItemsAt(Row, Other);
  k->FKeyOrder.swapItemsAt(Row, Other);
  k->FKeyLength.swapItemsAt(Row, Other);
  KeyColumnsChanged(k);
  FKeyColumns->setCurrentCell(Other, kcName);
}

bool TfrmTableEditor::SetKeyColumnText(int Row, TKeyColumnField Field, const QString& Text) {
  TIndexKey* k = CurrentKey();
  if (!k || Row < 0 || Row >= k->FColumns.size()) return false;
  const QString v = Text.trimmed();
  bool ok = false;
  if (Field == kcOrder) {
    ok = v.compare(kAsc, Qt::CaseInsensitive) == 0 || v.compare(kDesc, Qt::CaseInsensitive) == 0;
    if (ok) k->FKeyOrder[Row] = v.toUpper();
  } else if (Field == kcLength) {
    ok = v.isEmpty() || (IsWholeNumber(v) && v.toInt() > 0);
    if (ok) k->FKeyLength[Row] = v;
  }
  LoadKeyDetails();
  return ok;
}

// ---------------------------------------------------------------- checks

void TfrmTableEditor::BuildChecksPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  FCheckList = new QListWidget(page);
  FCheckList->setObjectName(QStringLiteral("lstChecks"));
  left->addWidget(FCheckList, 1);
  auto* bar = new QHBoxLayout;
  connect(Button(page, bar, QStringLiteral("btnAddCheck"), QStringLiteral("Add")),
          &QPushButton::clicked, this, [this] { Guarded([this] { AddCheck(); }); });
  connect(Button(page, bar, QStringLiteral("btnDeleteCheck"), QStringLiteral("Delete")),
          &QPushButton::clicked, this, [this] {
            const int r = FCheckList->currentRow();
            if (r >= 0 && r < Data()->CheckConstraints()->Count()) {
              delete Data()->CheckConstraints()->Items(r);
              LoadChecks();
            }
          });
  left->addLayout(bar);
  layout->addLayout(left, 1);
  auto* form = new QFormLayout;
  FCheckMask = new QLineEdit(page);
  FCheckMask->setObjectName(QStringLiteral("edCheckName"));
  FCheckCondition = new QPlainTextEdit(page);
  FCheckCondition->setObjectName(QStringLiteral("edCheckCondition"));
  FCheckDesc = new QLineEdit(page);
  FCheckDesc->setObjectName(QStringLiteral("edCheckDescription"));
  FCheckComments = new QLineEdit(page);
  FCheckComments->setObjectName(QStringLiteral("edCheckComments"));
  FCheckName = AddMaskRows(form, FCheckMask, QStringLiteral("lblCheckName"));
  form->addRow(QStringLiteral("Condition"), FCheckCondition);
  form->addRow(QStringLiteral("Description"), FCheckDesc);
  form->addRow(QStringLiteral("Comment"), FCheckComments);
  layout->addLayout(form, 2);
  const bool supported =
      !FTable->DesignerSchema() || FTable->DesignerSchema()->UseCheckConstraints();
  FTabs->addTab(page, QStringLiteral("Check Constraints"));
  FTabs->setTabEnabled(FTabs->indexOf(page), supported);

  const auto current = [this]() -> TCheckConstraint* {
    const int r = FCheckList->currentRow();
    TCheckConstraints* l = Data()->CheckConstraints();
    return FUpdating || r < 0 || r >= l->Count() ? nullptr : l->Items(r);
  };
  connect(FCheckList, &QListWidget::currentRowChanged, this, [this] { LoadCheckDetails(); });
  connect(FCheckMask, &QLineEdit::editingFinished, this, [this, current] {
    TCheckConstraint* c = current();
    const QString mask = FCheckMask->text().trimmed();
    if (!c || mask.isEmpty() || mask == c->NameMask()) return;
    Guarded([&] {
      c->SetNameMask(mask);
      c->ParentNameChanged();
    });
    LoadChecks();
  });
  connect(FCheckCondition, &QPlainTextEdit::textChanged, this, [this, current] {
    if (TCheckConstraint* c = current()) c->FCondition = FCheckCondition->toPlainText();
  });
  connect(FCheckDesc, &QLineEdit::textEdited, this, [current](const QString& Text) {
    if (TCheckConstraint* c = current()) c->FDescription = Text;
  });
  connect(FCheckComments, &QLineEdit::textEdited, this, [current](const QString& Text) {
    if (TCheckConstraint* c = current()) c->FComments = Text;
  });
}

void TfrmTableEditor::LoadChecks() {
  const int current = FCheckList->currentRow();
  const QSignalBlocker block(FCheckList);
  FCheckList->clear();
  TCheckConstraints* l = Data()->CheckConstraints();
  for (int i = 0; i < l->Count(); ++i)
    FCheckList->addItem(l->Items(i)->Name());
  FCheckList->setCurrentRow(current >= 0 && current < l->Count() ? current : (l->Count() ? 0 : -1));
  LoadCheckDetails();
}

void TfrmTableEditor::SelectCheck(int Row) {
  FCheckList->setCurrentRow(Row);
}

void TfrmTableEditor::LoadCheckDetails() {
  const int r = FCheckList->currentRow();
  TCheckConstraints* l = Data()->CheckConstraints();
  TCheckConstraint* c = r >= 0 && r < l->Count() ? l->Items(r) : nullptr;
  FUpdating = true;
  FCheckMask->setText(c ? c->NameMask() : QString());
  FCheckName->setText(c ? c->Name() : QString());
  FCheckCondition->setPlainText(c ? c->FCondition : QString());
  FCheckDesc->setText(c ? c->FDescription : QString());
  FCheckComments->setText(c ? c->FComments : QString());
  for (QWidget* w : {static_cast<QWidget*>(FCheckMask), static_cast<QWidget*>(FCheckCondition),
                     static_cast<QWidget*>(FCheckDesc), static_cast<QWidget*>(FCheckComments)})
    w->setEnabled(c);
  FUpdating = false;
}

TCheckConstraint* TfrmTableEditor::AddCheck() {
  TCheckConstraints* l = Data()->CheckConstraints();
  TModel* m = FTable->Designer()->Model();
  auto* c = static_cast<TCheckConstraint*>(l->NewItem());
  c->SetNameMask(
      l->GenerateNameMask(m ? m->FCCConstraintNameTPL : QStringLiteral("CC_%TABLE_NP%"), 1));
  c->ParentNameChanged();
  LoadChecks();
  SelectCheck(l->IndexOf(c));
  return c;
}

// ---------------------------------------------------------------- triggers

void TfrmTableEditor::BuildTriggersPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  FTriggerList = new QListWidget(page);
  FTriggerList->setObjectName(QStringLiteral("lstTriggers"));
  left->addWidget(FTriggerList, 1);
  auto* bar = new QHBoxLayout;
  connect(Button(page, bar, QStringLiteral("btnAddTrigger"), QStringLiteral("Add")),
          &QPushButton::clicked, this, [this] { Guarded([this] { AddTrigger(); }); });
  connect(Button(page, bar, QStringLiteral("btnDeleteTrigger"), QStringLiteral("Delete")),
          &QPushButton::clicked, this, [this] {
            const int r = FTriggerList->currentRow();
            if (r >= 0 && r < Data()->Triggers()->Count()) {
              delete Data()->Triggers()->Items(r);
              LoadTriggers();
            }
          });
  left->addLayout(bar);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  FTriggerMask = new QLineEdit(page);
  FTriggerMask->setObjectName(QStringLiteral("edTriggerName"));
  FTriggerDesc = new QLineEdit(page);
  FTriggerDesc->setObjectName(QStringLiteral("edTriggerDescription"));
  FTriggerExport = new QCheckBox(QStringLiteral("Include in scripts"), page);
  FTriggerExport->setObjectName(QStringLiteral("cbTriggerExport"));
  FTriggerUserDefined = new QCheckBox(QStringLiteral("User defined code"), page);
  FTriggerUserDefined->setObjectName(QStringLiteral("cbTriggerUserDefined"));
  FTriggerName = AddMaskRows(form, FTriggerMask, QStringLiteral("lblTriggerName"));
  form->addRow(QStringLiteral("Description"), FTriggerDesc);
  form->addRow(QString(), FTriggerExport);
  form->addRow(QString(), FTriggerUserDefined);
  right->addLayout(form);
  auto* split = new QSplitter(Qt::Horizontal, page);
  FTriggerCode = CreateCodeEditor(split);
  FTriggerCode->setObjectName(QStringLiteral("edTriggerCode"));
  TSchema2* s = FTable->DesignerSchema();
  FTriggerTemplates = new TTemplateList(split, s ? s->TemplateFile() : QString(),
                                        QStringLiteral("TRIGGERS"), FTriggerCode);
  split->addWidget(FTriggerCode);
  split->addWidget(FTriggerTemplates);
  split->setStretchFactor(0, 3);
  right->addWidget(split, 1);
  layout->addLayout(right, 3);
  FTabs->addTab(page, QStringLiteral("Triggers"));
  FTabs->setTabEnabled(FTabs->indexOf(page), !s || s->UseTriggers());

  const auto current = [this]() -> TTrigger* {
    const int r = FTriggerList->currentRow();
    TTriggers* l = Data()->Triggers();
    return FUpdating || r < 0 || r >= l->Count() ? nullptr : l->Items(r);
  };
  connect(FTriggerList, &QListWidget::currentRowChanged, this, [this] { LoadTriggerDetails(); });
  connect(FTriggerMask, &QLineEdit::editingFinished, this, [this, current] {
    TTrigger* t = current();
    const QString mask = FTriggerMask->text().trimmed();
    if (!t || mask.isEmpty() || mask == t->NameMask()) return;
    Guarded([&] {
      t->SetNameMask(mask);
      t->ParentNameChanged();
    });
    LoadTriggers();
  });
  connect(FTriggerDesc, &QLineEdit::textEdited, this, [current](const QString& Text) {
    if (TTrigger* t = current()) t->FDesc = Text;
  });
  connect(FTriggerExport, &QCheckBox::toggled, this, [current](bool On) {
    if (TTrigger* t = current()) t->FExportScript = On;
  });
  connect(FTriggerUserDefined, &QCheckBox::toggled, this, [current](bool On) {
    if (TTrigger* t = current()) t->FAI_UserDefined = On;
  });
  connect(FTriggerCode, &QsciScintilla::textChanged, this, [this, current] {
    if (TTrigger* t = current()) t->FCode = FTriggerCode->text();
  });
}

QString TfrmTableEditor::TriggerText(const TTrigger* Trigger) {
  return Trigger->FAI_Enabled ? Trigger->Name() + QStringLiteral(" (auto-increment)")
                              : Trigger->Name();
}

void TfrmTableEditor::LoadTriggers() {
  const int current = FTriggerList->currentRow();
  const QSignalBlocker block(FTriggerList);
  FTriggerList->clear();
  TTriggers* l = Data()->Triggers();
  for (int i = 0; i < l->Count(); ++i) {
    auto* item = new QListWidgetItem(TriggerText(l->Items(i)), FTriggerList);
    if (l->Items(i)->FAI_Enabled) {
      QFont f = item->font();
      f.setItalic(true);
      item->setFont(f);
    }
  }
  FTriggerList->setCurrentRow(current >= 0 && current < l->Count() ? current
                                                                   : (l->Count() ? 0 : -1));
  LoadTriggerDetails();
}

void TfrmTableEditor::SelectTrigger(int Row) {
  FTriggerList->setCurrentRow(Row);
}

void TfrmTableEditor::LoadTriggerDetails() {
  const int r = FTriggerList->currentRow();
  TTriggers* l = Data()->Triggers();
  TTrigger* t = r >= 0 && r < l->Count() ? l->Items(r) : nullptr;
  FUpdating = true;
  FTriggerMask->setText(t ? t->NameMask() : QString());
  FTriggerName->setText(t ? t->Name() : QString());
  FTriggerDesc->setText(t ? t->FDesc : QString());
  FTriggerExport->setChecked(t && t->FExportScript);
  FTriggerUserDefined->setChecked(t && t->FAI_UserDefined);
  FTriggerUserDefined->setEnabled(t && t->FAI_Enabled);
  if (FTriggerCode->text() != (t ? t->FCode : QString()))
    FTriggerCode->setText(t ? t->FCode : QString());
  for (QWidget* w : {static_cast<QWidget*>(FTriggerMask), static_cast<QWidget*>(FTriggerDesc),
                     static_cast<QWidget*>(FTriggerExport), static_cast<QWidget*>(FTriggerCode)})
    w->setEnabled(t);
  FUpdating = false;
}

TTrigger* TfrmTableEditor::AddTrigger() {
  TTriggers* l = Data()->Triggers();
  TModel* m = FTable->Designer()->Model();
  auto* t = static_cast<TTrigger*>(l->NewItem());
  t->SetNameMask(l->GenerateNameMask(m ? m->FTriggerNameTPL : QStringLiteral("TR_%TABLE_NP%"), 1));
  t->ParentNameChanged();
  LoadTriggers();
  SelectTrigger(l->IndexOf(t));
  return t;
}

// ---------------------------------------------------------------- scripts

void TfrmTableEditor::BuildScriptsPages() {
  TSchema2* s = FTable->DesignerSchema();
  const QString file = s ? s->TemplateFile() : QString();
  const auto scriptPage = [&](QsciScintilla*& Editor, const QString& Name, const QString& Text,
                              const QString& Catalog) {
    auto* split = new QSplitter(Qt::Horizontal, this);
    Editor = CreateCodeEditor(split);
    Editor->setObjectName(Name);
    Editor->setText(Text);
    split->addWidget(Editor);
    split->addWidget(new TTemplateList(split, file, Catalog, Editor));
    split->setStretchFactor(0, 3);
    return split;
  };
  auto* scripts = new QTabWidget(this);
  scripts->setObjectName(QStringLiteral("tabsScripts"));
  scripts->addTab(scriptPage(FBefore, QStringLiteral("edBeforeScript"), Data()->FScriptBeforeCreate,
                             QStringLiteral("TABLE_SCRIPT")),
                  QStringLiteral("Before Create"));
  scripts->addTab(scriptPage(FAfter, QStringLiteral("edAfterScript"), Data()->FScriptAfterCreate,
                             QStringLiteral("TABLE_SCRIPT")),
                  QStringLiteral("After Create"));
  FTabs->addTab(scripts, QStringLiteral("Scripts"));
  FTabs->addTab(scriptPage(FStorage, QStringLiteral("edStorage"), Data()->FStorage,
                           QStringLiteral("TABLE_STORAGE")),
                QStringLiteral("Storage"));
}

void TfrmTableEditor::BuildVariablesPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  FVariables = new QTableWidget(0, 2, page);
  FVariables->setObjectName(QStringLiteral("gridVariables"));
  FVariables->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  FVariables->horizontalHeader()->setStretchLastSection(true);
  for (const QString& line : Data()->FVariables) {
    const TNameValue nv = TNameValueList::SplitLine(line);
    const int row = FVariables->rowCount();
    FVariables->insertRow(row);
    FVariables->setItem(row, 0, new QTableWidgetItem(nv.Name));
    FVariables->setItem(row, 1, new QTableWidgetItem(nv.Value));
  }
  layout->addWidget(FVariables, 1);
  auto* bar = new QHBoxLayout;
  connect(Button(page, bar, QStringLiteral("btnAddVariable"), QStringLiteral("Add")),
          &QPushButton::clicked, this, [this] {
            const int row = FVariables->rowCount();
            FVariables->insertRow(row);
            FVariables->setItem(row, 0, new QTableWidgetItem);
            FVariables->setItem(row, 1, new QTableWidgetItem);
            FVariables->setCurrentCell(row, 0);
          });
  connect(Button(page, bar, QStringLiteral("btnDeleteVariable"), QStringLiteral("Delete")),
          &QPushButton::clicked, this, [this] {
            if (FVariables->currentRow() >= 0) FVariables->removeRow(FVariables->currentRow());
          });
  bar->addStretch();
  layout->addLayout(bar);
  FTabs->addTab(page, QStringLiteral("Variables"));
}

void TfrmTableEditor::RefreshDDL() {
  ShowDDL(FDDL, [this] {
    StoreFields();
    return TableEditorDDL(FTable);
  });
}

// ---------------------------------------------------------------- appearance

namespace {
// The colours of a table's drawing, in the order of the page.
constexpr TColor TDbTable::*kColors[] = {
    &TDbTable::FCaptionTextColor,     &TDbTable::FCaptionFillColor,
    &TDbTable::FCaptionGradientColor, &TDbTable::FBorderColor,
    &TDbTable::FBackgroundColor,      &TDbTable::FDividerColor,
    &TDbTable::FColumnTextColor,      &TDbTable::FPrimaryKeyTextColor,
    &TDbTable::FIndexKeyTextColor,    &TDbTable::FForeignkeyTextColor};
constexpr QString TDbTable::*kStyles[] = {
    &TDbTable::FHeaderTextStyle, &TDbTable::FPrimaryKeyTextStyle, &TDbTable::FIndexKeyTextStyle,
    &TDbTable::FForeignKeyTextStyle};

void ShowColor(QPushButton* Button, const QColor& Color) {
  QPixmap swatch(QFontMetrics(Button->font()).height(), QFontMetrics(Button->font()).height());
  swatch.fill(Color);
  Button->setIcon(QIcon(swatch));
  Button->setText(Color.name());
}
} // namespace

QStringList TfrmTableEditor::AppearanceColorNames() {
  return {QStringLiteral("Caption text"),     QStringLiteral("Caption fill"),
          QStringLiteral("Caption gradient"), QStringLiteral("Border"),
          QStringLiteral("Background"),       QStringLiteral("Divider"),
          QStringLiteral("Column text"),      QStringLiteral("Primary key text"),
          QStringLiteral("Index key text"),   QStringLiteral("Foreign key text")};
}

void TfrmTableEditor::BuildAppearancePage() {
  FAppearance = new QWidget(this);
  FAppearance->setObjectName(QStringLiteral("pageAppearance"));
  auto* form = new QFormLayout(FAppearance);
  auto* generate = new QCheckBox(QStringLiteral("Include in scripts"), FAppearance);
  generate->setObjectName(QStringLiteral("cbGenerateDB"));
  generate->setChecked(FTable->FGenerateDB);
  connect(generate, &QCheckBox::toggled, this, [this](bool On) { FTable->FGenerateDB = On; });
  form->addRow(QString(), generate);
  auto* align = new QComboBox(FAppearance);
  align->setObjectName(QStringLiteral("cbCaptionAlignment"));
  align->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Centre")});
  align->setCurrentIndex(qBound(0, FTable->FCaptionAlignment, 2));
  connect(align, &QComboBox::currentIndexChanged, this,
          [this](int Index) { FTable->FCaptionAlignment = Index; });
  form->addRow(QStringLiteral("Caption alignment"), align);
  const QStringList names = AppearanceColorNames();
  for (int i = 0; i < names.size(); ++i) {
    auto* button = new QPushButton(FAppearance);
    button->setObjectName(QStringLiteral("btnColor%1").arg(i));
    ShowColor(button, ToQColor(FTable->*kColors[i]));
    connect(button, &QPushButton::clicked, this, [this, i] {
      const QColor c = QColorDialog::getColor(AppearanceColor(i), this);
      if (c.isValid()) SetAppearanceColor(i, c);
    });
    FColorButtons.append(button);
    form->addRow(names.at(i), button);
  }
  const QStringList styles = {QStringLiteral("Caption style"), QStringLiteral("Primary key style"),
                              QStringLiteral("Index key style"),
                              QStringLiteral("Foreign key style")};
  for (int i = 0; i < styles.size(); ++i) {
    auto* edit = new QLineEdit(FTable->*kStyles[i], FAppearance);
    edit->setObjectName(QStringLiteral("edStyle%1").arg(i));
    // Font style letters: bold, italic, underline, strike-out.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[BIUSbius]{0,4}")), edit));
    connect(edit, &QLineEdit::textChanged, this,
            [this, i](const QString& Text) { FTable->*kStyles[i] = Text.toUpper(); });
    form->addRow(styles.at(i), edit);
  }
  FTabs->addTab(FAppearance, QStringLiteral("Appearance"));
}

QColor TfrmTableEditor::AppearanceColor(int Index) const {
  return Index >= 0 && Index < FColorButtons.size() ? ToQColor(FTable->*kColors[Index]) : QColor();
}

void TfrmTableEditor::SetAppearanceColor(int Index, const QColor& Color) {
  if (Index < 0 || Index >= FColorButtons.size() || !Color.isValid()) return;
  FTable->*kColors[Index] = FromQColor(Color);
  ShowColor(FColorButtons.at(Index), Color);
}

// ---------------------------------------------------------------- commit

void TfrmTableEditor::StoreFields() {
  const QString name = FName->text().trimmed();
  if (!name.isEmpty()) {
    const QString full = JoinSchemaName(FSchema->text().trimmed(), name);
    if (full != FTable->Name()) FTable->SetName(full);
  }
  TTableData* d = Data();
  d->FScriptBeforeCreate = ScriptText(FBefore);
  d->FScriptAfterCreate = ScriptText(FAfter);
  d->FStorage = ScriptText(FStorage);
  d->SetComment(FComment->toPlainText());
  QStringList vars;
  for (int row = 0; row < FVariables->rowCount(); ++row) {
    const QTableWidgetItem* n = FVariables->item(row, 0);
    const QTableWidgetItem* v = FVariables->item(row, 1);
    const QString vn = n ? n->text().trimmed() : QString();
    if (!vn.isEmpty()) vars.append(vn + QLatin1Char('=') + (v ? v->text() : QString()));
  }
  d->FVariables = vars;
}

QList<TDbRelation*> TfrmTableEditor::AttachedRelations() const {
  QList<TDbRelation*> list;
  for (TDbConnector* c : FTable->GetRelations(grALL))
    if (auto* r = dynamic_cast<TDbRelation*>(c)) list.append(r);
  return list;
}

void TfrmTableEditor::Commit() {
  TTableData* d = Data();
  d->Columns()->OrderPrimaryKeys();
  StoreFields();
  const QList<TDbRelation*> relations = AttachedRelations();

  // Column renames reach the relationships (and, through them, child tables).
  // Names that trade places go through a unique stand-in so that no rename
  // picks up a column renamed just before it.
  struct TRename {
    QString Old, New;
  };
  QList<TRename> renames;
  for (int i = 0; i < d->Columns()->Count(); ++i) {
    TColumn* c = d->Columns()->Items(i);
    if (!c->FOldName.isEmpty() && c->FOldName != c->Name())
      renames.append({c->FOldName, c->Name()});
  }
  bool crossing = false;
  for (const TRename& a : renames)
    for (const TRename& b : renames)
      if (&a != &b && a.New.compare(b.Old, Qt::CaseInsensitive) == 0) crossing = true;
  const auto renameAll = [&](const QList<TRename>& List) {
    TRenameGuard guard;
    for (const TRename& r : List)
      for (TDbRelation* rel : relations)
        rel->RenameColumn(FTable, r.Old, r.New, guard);
  };
  if (crossing) {
    QList<TRename> first, second;
    for (int i = 0; i < renames.size(); ++i) {
      const QString stand = QStringLiteral("\x01RENAME%1\x01").arg(i);
      first.append({renames.at(i).Old, stand});
      second.append({stand, renames.at(i).New});
    }
    renameAll(first);
    renameAll(second);
  } else {
    renameAll(renames);
  }

  // Keys renamed (by hand or through their masks) stay the parent key of the
  // relationships that refer to them; only relationships whose parent is this
  // table refer to its keys.
  for (int i = 0; i < d->IndexKeys()->Count(); ++i) {
    TIndexKey* k = d->IndexKeys()->Items(i);
    if (k->FOldName.isEmpty() || k->FOldName == k->Name()) continue;
    for (TDbRelation* rel : relations)
      if (rel->SourceTable() == FTable) rel->RenameParentKey(k->FOldName, k->Name());
  }

  const bool renamed = FTable->Name() != FOpenName;
  for (TDbRelation* rel : relations) {
    if (renamed) rel->RegenerateName();
    rel->UpdateMandatoryFlag();
    rel->SynchronizeParentKey();
  }
}

void TfrmTableEditor::accept() {
  if (FDone) return;
  FDone = true;
  try {
    Commit();
  } catch (const EQvError& e) {
    ReportError(e.Message());
    QDialog::reject();
    return;
  } catch (const EAbort&) {
    QDialog::reject();
    return;
  }
  QDialog::accept();
}

void TfrmTableEditor::reject() {
  if (FDone) return; // closed already; its result stands
  Restore();
  QDialog::reject();
}

bool TfrmTableEditor::Changed() const {
  return FSnapshot.Changed() ||
         JoinSchemaName(FSchema->text().trimmed(), FName->text().trimmed()) != FTable->Name();
}

void TfrmTableEditor::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && Changed() &&
      QMessageBox::question(this, windowTitle(),
                            QStringLiteral("Discard the changes made to the table?")) !=
          QMessageBox::Yes) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

TfrmTableEditor::~TfrmTableEditor() {
  Restore();
}

void TfrmTableEditor::Restore() {
  if (FDone) return;
  FDone = true;
  try {
    FSnapshot.Restore();
    TXMLDocument doc;
    doc.SetXML(FFormatXML);
    if (TXMLNode* format = doc.Root()->Find(u"FORMAT")) FTable->ReadFormatXML(format);
    FTable->FGenerateDB = FGenerateDB;
    TColumns* cols = Data()->Columns();
    // The foreign-key counts are not part of the text; they come back as they were.
    for (int i = 0; i < cols->Count(); ++i)
      cols->Items(i)->FForeignKeyCnt = FForeignKeyCounts.value(cols->Items(i)->ObjectID(), 0);
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const std::exception&) {
  }
}
