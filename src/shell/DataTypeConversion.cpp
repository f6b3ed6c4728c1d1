#include "shell/DataTypeConversion.h"

#include "editors/PropertyEditor.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
// One position of a mask: a literal, "?", "*" or a bracketed set.
struct TMaskToken {
  enum TKind { Literal, AnyChar, AnyRun, Set } Kind = Literal;
  QChar Char;
  QString Chars;
  bool Negate = false;

  bool Matches(QChar c) const {
    switch (Kind) {
    case Literal:
      return c == Char;
    case AnyChar:
      return true;
    case Set:
      return Chars.contains(c) != Negate;
    case AnyRun:
      break;
    }
    return false;
  }
};

std::vector<TMaskToken> ParseMask(const QString& Mask) {
  std::vector<TMaskToken> tokens;
  for (qsizetype i = 0; i < Mask.size(); ++i) {
    TMaskToken t;
    const QChar c = Mask.at(i);
    if (c == u'*') {
      t.Kind = TMaskToken::AnyRun;
    } else if (c == u'?') {
      t.Kind = TMaskToken::AnyChar;
    } else if (c == u'[' && Mask.indexOf(u']', i + 1) > i) {
      const qsizetype close = Mask.indexOf(u']', i + 1);
      QString chars = Mask.mid(i + 1, close - i - 1);
      t.Kind = TMaskToken::Set;
      t.Negate = chars.startsWith(u'^');
      t.Chars = t.Negate ? chars.mid(1) : chars;
      i = close;
    } else {
      t.Char = c;
    }
    tokens.push_back(t);
  }
  return tokens;
}

// Main-page tables by name; the main page holds every table of the model.
QList<TDbTable*> TablesByName(const TModelHolder& Holder) {
  QList<TDbTable*> tables;
  TDesignPage* page = Holder.Pages() ? Holder.Pages()->MainPage() : nullptr;
  if (!page) return tables;
  QList<TDesignObject*> objects;
  page->ObjectList()->GetObjectType(objects, TypeBit(dotTable));
  for (TDesignObject* o : objects)
    tables.append(static_cast<TDbTable*>(o));
  std::stable_sort(tables.begin(), tables.end(),
                   [](TDbTable* a, TDbTable* b) { return CompareText(a->Name(), b->Name()) < 0; });
  return tables;
}
} // namespace

bool MatchesWildcard(const QString& Text, const QString& Mask) {
  const std::vector<TMaskToken> tokens = ParseMask(Mask.toUpper());
  const QString text = Text.toUpper();
  // Greedy walk with one point to return to after the last "*": every other
  // token takes exactly one character, so this finds a match when one exists.
  size_t t = 0;
  qsizetype s = 0;
  size_t starToken = tokens.size();
  qsizetype starText = 0;
  while (s < text.size()) {
    if (t < tokens.size() && tokens[t].Kind == TMaskToken::AnyRun) {
      starToken = t++;
      starText = s;
    } else if (t < tokens.size() && tokens[t].Matches(text.at(s))) {
      ++t;
      ++s;
    } else if (starToken < tokens.size()) {
      t = starToken + 1;
      s = ++starText;
    } else {
      return false;
    }
  }
  while (t < tokens.size() && tokens[t].Kind == TMaskToken::AnyRun)
    ++t;
  return t == tokens.size();
}

QList<TDataTypeMatch> FindDataTypeColumns(const TModelHolder& Holder, const QString& SearchText) {
  const QString mask = SearchText.toUpper() + QLatin1Char('*');
  QList<TDataTypeMatch> result;
  for (TDbTable* table : TablesByName(Holder)) {
    TColumns* columns = table->Columns();
    if (!columns) continue;
    for (int i = 0; i < columns->Count(); ++i) {
      TColumn* column = columns->Items(i);
      const QString shown = column->DataTypeText(true).toUpper();
      if (MatchesWildcard(column->Name(), mask) || MatchesWildcard(shown, mask))
        result.append({table, column, shown});
    }
  }
  return result;
}

QStringList DataTypeConversionTargets(const TModelHolder& Holder) {
  QStringList result;
  if (Holder.Schema2()) Holder.Schema2()->DataTypeDefs().ListTypes(result);
  if (const TDomains* domains = Holder.Domains())
    for (int i = 0; i < domains->Count(); ++i)
      result << QLatin1Char('@') + domains->Items(i)->Name();
  return result;
}

void ConvertColumnDataTypes(const QList<TColumn*>& Columns, const QString& NewType,
                            const TInputFieldValues* NewValues) {
  QStringList entered;
  if (NewValues) NewValues->GetStrListValues(entered);
  for (TColumn* column : Columns) {
    TDomainInfo domain;
    if (column->GetDomain(domain)) column->RemoveDomain(domain.Name);
    QStringList previous;
    column->DataTypeDefValues().GetStrListValues(previous);
    column->SetDataTypeDef(NewType);
    const TDataTypeDef* def = column->DataTypeDefObject();
    // The same type again is no change to the column, but still a new start.
    if (def) def->InputFields().GetDefaultValues(column->DataTypeDefValues());
    if (NewValues && def)
      column->DataTypeDefValues().SetStrListValues(entered);
    else
      column->DataTypeDefValues().SetStrListValues(previous);
  }
}

TfrmDataTypeConversion::TfrmDataTypeConversion(QWidget* Parent, TShellPrompts& Prompts,
                                               TModelHolder* Holder)
    : QDialog(Parent), FPrompts(Prompts), FHolder(Holder) {
  setObjectName(QStringLiteral("frmDataTypeConversion"));
  setWindowTitle(QString::fromLatin1(kDataTypeConversionCaption));
  auto* layout = new QVBoxLayout(this);

  auto* form = new QFormLayout;
  FSearch = new QLineEdit(this);
  FSearch->setObjectName(QStringLiteral("edtSearch"));
  FSearch->setPlaceholderText(QStringLiteral("Column name or data type, * and ? allowed"));
  form->addRow(QStringLiteral("&Search:"), FSearch);
  layout->addLayout(form);

  FResults = new QTableWidget(0, 3, this);
  FResults->setObjectName(QStringLiteral("lvwColumns"));
  FResults->setHorizontalHeaderLabels(
      {QStringLiteral("Table"), QStringLiteral("Column"), QStringLiteral("Data type")});
  FResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  FResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FResults->verticalHeader()->hide();
  FResults->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(FResults, 1);

  FItemsFound = new QLabel(this);
  FItemsFound->setObjectName(QStringLiteral("lblItemsFound"));
  layout->addWidget(FItemsFound);

  auto* target = new QFormLayout;
  FTargets = new QComboBox(this);
  FTargets->setObjectName(QStringLiteral("cbxDataType"));
  FTargets->addItems(DataTypeConversionTargets(*FHolder));
  target->addRow(QStringLiteral("New &data type:"), FTargets);
  layout->addLayout(target);

  FProperties = new TPropertyEditor(this);
  FProperties->setObjectName(QStringLiteral("grdProperties"));
  layout->addWidget(FProperties, 1);

  FApplyProperties = new QCheckBox(QString::fromLatin1(kApplyNewProperties), this);
  FApplyProperties->setObjectName(QStringLiteral("chkApplyProperties"));
  layout->addWidget(FApplyProperties);

  auto* buttons = new QDialogButtonBox(this);
  FExecute = buttons->addButton(QStringLiteral("&Execute"), QDialogButtonBox::AcceptRole);
  FExecute->setObjectName(QStringLiteral("btnExecute"));
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);

  // The check boxes belong to the column cell; a change there is a check.
  connect(FResults, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    const int row = Item->row();
    if (Item->column() != 0 || row < 0 || row >= FMatches.size()) return;
    if (Item->checkState() == Qt::Checked)
      FChecked.insert(FMatches.at(row).Column);
    else
      FChecked.remove(FMatches.at(row).Column);
  });
  connect(FSearch, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(FTargets, &QComboBox::currentIndexChanged, this, [this] { TargetChanged(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Nothing may escape to the event loop; a failed change is taken back.
    try {
      if (Execute()) accept();
    } catch (const EAbort&) {
    } catch (const EQvError& e) {
      ReportError(e.Message());
    } catch (const std::exception& e) {
      ReportError(QString::fromLocal8Bit(e.what()));
    }
  });

  const TSchema2* schema = FHolder->Schema2();
  const int preset = schema ? schema->DataTypeDefs().IndexOfDef(schema->DefaultDataType()) : -1;
  FTargets->setCurrentIndex(std::max(preset, 0));
  TargetChanged();
  Search();
  resize(560, 600);
}

void TfrmDataTypeConversion::Search() {
  FMatches = FindDataTypeColumns(*FHolder, FSearch->text());
  const QSignalBlocker block(FResults);
  FResults->clearContents();
  FResults->setRowCount(static_cast<int>(FMatches.size()));
  for (int row = 0; row < FMatches.size(); ++row) {
    const TDataTypeMatch& m = FMatches.at(row);
    auto* table = new QTableWidgetItem(m.Table->Name());
    table->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    table->setCheckState(FChecked.contains(m.Column) ? Qt::Checked : Qt::Unchecked);
    FResults->setItem(row, 0, table);
    FResults->setItem(row, 1, new QTableWidgetItem(m.Column->Name()));
    FResults->setItem(row, 2, new QTableWidgetItem(m.DataType));
  }
  FItemsFound->setText(QString::fromLatin1(kItemsFound) + QString::number(FMatches.size()));
}

void TfrmDataTypeConversion::TargetChanged() {
  const TSchema2* schema = FHolder->Schema2();
  const TDataTypeDef* def = schema ? schema->GetDataTypeDef(FTargets->currentText()) : nullptr;
  // A domain brings its own values; only a real type takes them here.
  if (!def || FTargets->currentText().startsWith(QLatin1Char('@'))) {
    FProperties->Clear();
    return;
  }
  TInputFieldValues defaults;
  def->InputFields().GetDefaultValues(defaults);
  FProperties->Load(def->InputFields(), defaults);
}

void TfrmDataTypeConversion::SetChecked(int Row, bool Value) {
  if (QTableWidgetItem* item = FResults->item(Row, 0))
    item->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

QList<TColumn*> TfrmDataTypeConversion::CheckedColumns() const {
  QList<TColumn*> result;
  for (const TDataTypeMatch& m : FMatches)
    if (FChecked.contains(m.Column)) result.append(m.Column);
  return result;
}

bool TfrmDataTypeConversion::Execute() {
  const QList<TColumn*> columns = CheckedColumns();
  if (columns.isEmpty()) {
    ReportError(QString::fromLatin1(kNoColumnsSelected));
    return false;
  }
  if (FPrompts.Ask(this, QString::fromLatin1(kApplyNewDataType), false) != TShellPrompts::Yes)
    return false;
  const QString newType = FTargets->currentText();
  const TSchema2* schema = FHolder->Schema2();
  const bool realType =
      !newType.startsWith(QLatin1Char('@')) && schema && schema->GetDataTypeDef(newType);
  TInputFieldValues entered;
  if (FApplyProperties->isChecked() && realType) FProperties->Save(entered);

  FHolder->SaveUndo(QString::fromLatin1(kDataTypeConversionUndo));
  try {
    ConvertColumnDataTypes(columns, newType,
                           FApplyProperties->isChecked() && realType ? &entered : nullptr);
    FHolder->Pages()->UpdateAll();
  } catch (...) {
    // Half-changed columns go back to the snapshot just taken; the listed
    // columns are gone with it, so the dialog closes.
    FHolder->RestoreUndo();
    reject();
    throw;
  }
  FHolder->SetModified(true);
  return true;
}

bool ConvertDataTypes(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder) {
  TfrmDataTypeConversion dialog(Parent, Prompts, Holder);
  return dialog.exec() == QDialog::Accepted;
}
