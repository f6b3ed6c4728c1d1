/*
 * Shows the "Model Properties" dialog over one TModel. Each control is loaded from a model field
 * reached by pointer-to-member, and registers a writer closure in FWriters that copies the
 * control's value back. Only accept runs the writers, in registration order, so Cancel leaves the
 * model as it was. NameTemplateRows supplies both the template grid's rows and the field each row
 * writes, so the two stay aligned by row index. DefaultModelProperties reports whether a
 * non-default model should also become the default properties.
 */
#include "shell/ModelProperties.h"

#include "editors/DialogParts.h"
#include "model/Model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Built once as a function-local static. Grid row N and the field written for row N both come from
// entry N, so reordering or adding entries keeps the grid and its writer consistent.
const std::vector<TNameTemplateRow>& NameTemplateRows() {
  static const std::vector<TNameTemplateRow> rows = {
      {"Table Name", &TModel::FTableNameTPL},
      {"Table Column Name", &TModel::FTableColumnNameTPL},
      {"Primary Key Constraint", &TModel::FPKConstraintNameTPL},
      {"Index / Unique Constraint", &TModel::FIndexKeyNameTPL},
      {"Check Constraint", &TModel::FCCConstraintNameTPL},
      {"Table Trigger", &TModel::FTriggerNameTPL},
      {"Table Trigger (AI)", &TModel::FTriggerAutoIncNameTPL},
      {"Foreign Key Constraint", &TModel::FFKConstraintNameTPL},
      {"Foreign Key Column", &TModel::FFKConstraintKeyNameTPL},
      {"Foreign Key Index", &TModel::FFKConstraintIndexNameTPL},
      {"Foreign Key / Associative Table", &TModel::FAssociativeTableNameTPL},
      {"View", &TModel::FViewNameTPL},
      {"Routine", &TModel::FRoutineNameTPL},
      {"Domain", &TModel::FDomainNameTPL},
      {"Sequence", &TModel::FSequenceNameTPL},
      {"Sequence (AI)", &TModel::FSequenceAutoIncNameTPL},
      {"Generator", &TModel::FGeneratorNameTPL},
      {"Generator (AI)", &TModel::FGeneratorAutoIncNameTPL},
  };
  return rows;
}

TfrmModelOptions::TfrmModelOptions(QWidget* Parent, TModel& Model)
    : QDialog(Parent), FModel(Model) {
  setObjectName(QStringLiteral("frmModelOptions"));
  setWindowTitle(QStringLiteral("Model Properties"));
  auto* tabs = new QTabWidget(this);

  // The writer keeps the raw edit pointer. The edit is reparented into the dialog by the form, so
  // it lives as long as the dialog and is still valid when accept runs the writers.
  const auto addText = [this](QFormLayout* Form, const QString& Label, QString TModel::*Field) {
    auto* edit = new QLineEdit(FModel.*Field);
    Form->addRow(Label, edit);
    FWriters.emplace_back([this, edit, Field] { FModel.*Field = edit->text(); });
    return edit;
  };
  const auto addCheck = [this](QFormLayout* Form, const QString& Label, bool TModel::*Field) {
    // The label is the box's own text, so the row is added without a separate caption.
    auto* box = new QCheckBox(Label);
    box->setChecked(FModel.*Field);
    Form->addRow(box);
    FWriters.emplace_back([this, box, Field] { FModel.*Field = box->isChecked(); });
  };
  // QSpinBox clamps setValue to the range. A stored value outside it is shown clamped and written
  // back clamped on OK; for example, FMaxVisibleRows of 150 with High 99 becomes 99.
  const auto addNumber = [this](QFormLayout* Form, const QString& Label, int TModel::*Field,
                                int Low, int High) {
    auto* spin = new QSpinBox;
    spin->setRange(Low, High);
    spin->setValue(FModel.*Field);
    Form->addRow(Label, spin);
    FWriters.emplace_back([this, spin, Field] { FModel.*Field = spin->value(); });
  };
  const auto addChoice = [this](QFormLayout* Form, const QString& Label, int TModel::*Field,
                                const QStringList& Items) {
    auto* combo = new QComboBox;
    combo->addItems(Items);
    // A stored index past the list is shown as the last item and written back as that index on OK.
    // For example, a notation of 7 against five items becomes 4.
    combo->setCurrentIndex(std::clamp(FModel.*Field, 0, static_cast<int>(Items.size()) - 1));
    Form->addRow(Label, combo);
    FWriters.emplace_back([this, combo, Field] { FModel.*Field = combo->currentIndex(); });
  };
  // Each call appends a new tab with its own form, so tabs appear in the order the pages are
  // requested.
  const auto page = [tabs](const QString& Caption) {
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    tabs->addTab(widget, Caption);
    return form;
  };

  // General
  QFormLayout* general = page(QStringLiteral("General"));
  addText(general, QStringLiteral("Title:"), &TModel::FTitle);
  addText(general, QStringLiteral("Author:"), &TModel::FAuthor);
  addText(general, QStringLiteral("Copyright:"), &TModel::FCopyright);
  addText(general, QStringLiteral("Version:"), &TModel::FVersion);
  // Creation and modification dates are shown as read-only labels with no writer, and only their
  // date part is shown.
  general->addRow(QStringLiteral("Created:"),
                  new QLabel(QLocale().toString(FModel.FDateCreated.date(), QLocale::ShortFormat)));
  general->addRow(
      QStringLiteral("Modified:"),
      new QLabel(QLocale().toString(FModel.FDateModified.date(), QLocale::ShortFormat)));
  addText(general, QStringLiteral("Default schema:"), &TModel::FDefaultSchema);
  // The comments editor needs its own writer because the text comes from toPlainText rather than a
  // line edit.
  auto* comments = new QPlainTextEdit(FModel.FComments);
  general->addRow(QStringLiteral("Comments:"), comments);
  FWriters.emplace_back([this, comments] { FModel.FComments = comments->toPlainText(); });

  // Display
  QFormLayout* display = page(QStringLiteral("Display"));
  addChoice(display, QStringLiteral("Notation:"), &TModel::FNotation,
            {QStringLiteral("None"), QStringLiteral("Crow's feet"), QStringLiteral("Cardinality"),
             QStringLiteral("Referential integrity"), QStringLiteral("IDEF1X")});
  addChoice(display, QStringLiteral("Table columns:"), &TModel::FDisplayLevel,
            {QStringLiteral("Hide all"), QStringLiteral("Column name"),
             QStringLiteral("Column name and data type"),
             QStringLiteral("Column name and full data type")});
  addChoice(display, QStringLiteral("Data type case:"), &TModel::FCaseDataTypes,
            {QStringLiteral("UPPER CASE"), QStringLiteral("lower case"),
             QStringLiteral("Lower case with capital")});
  addNumber(display, QStringLiteral("Maximum visible rows (0 = all):"), &TModel::FMaxVisibleRows, 0,
            99);
  addNumber(display, QStringLiteral("Longest shown name (0 = whole):"), &TModel::FDispNameLength, 0,
            999);
  addNumber(display, QStringLiteral("Vertical font spacing:"), &TModel::FVerticalFontSpacing, -10,
            10);
  addText(display, QStringLiteral("Primary key indicator:"), &TModel::FPKIndicator);
  addText(display, QStringLiteral("Foreign key indicator:"), &TModel::FFKIndicator);
  addText(display, QStringLiteral("Not null indicator:"), &TModel::FNNIndicator);
  // The font and colour buttons start from the model's values, and their writers read whatever the
  // buttons hold when OK is pressed.
  auto* font = new TFontButton;
  font->SetFontData(FModel.FFontData);
  display->addRow(QStringLiteral("Default font:"), font);
  FWriters.emplace_back([this, font] { FModel.FFontData = font->FontData(); });
  auto* pageColor = new TColorButton;
  pageColor->SetColor(FModel.FPageColor);
  display->addRow(QStringLiteral("Default page colour:"), pageColor);
  FWriters.emplace_back([this, pageColor] { FModel.FPageColor = pageColor->Color(); });
  auto* shadowColor = new TColorButton;
  shadowColor->SetColor(FModel.FObjectShadowColor);
  display->addRow(QStringLiteral("Shadow colour:"), shadowColor);
  FWriters.emplace_back([this, shadowColor] { FModel.FObjectShadowColor = shadowColor->Color(); });

  QFormLayout* show = page(QStringLiteral("Show"));
  addCheck(show, QStringLiteral("Relationship captions"), &TModel::FShowRelCaption);
  addCheck(show, QStringLiteral("Relationship roles"), &TModel::FShowRelRole);
  addCheck(show, QStringLiteral("Non-identifying relationships dashed"), &TModel::FDashLineNIR);
  addCheck(show, QStringLiteral("Column descriptions in tables"), &TModel::FTableColumnDescription);
  addCheck(show, QStringLiteral("Indexes and keys"), &TModel::FIndexes);
  addCheck(show, QStringLiteral("Columns of indexes and keys"), &TModel::FIndexColumns);
  addCheck(show, QStringLiteral("Key columns only"), &TModel::FKeysOnly);
  addCheck(show, QStringLiteral("Table triggers"), &TModel::FShowTableTriggers);
  addCheck(show, QStringLiteral("Table check constraints"), &TModel::FShowTableCheckConstraints);
  addCheck(show, QStringLiteral("Primary key indicator"), &TModel::FPKIndicatorVisible);
  addCheck(show, QStringLiteral("Foreign key indicator"), &TModel::FFKIndicatorVisible);
  addCheck(show, QStringLiteral("Not null indicator"), &TModel::FNNIndicatorVisible);
  addCheck(show, QStringLiteral("Domain indicator (@)"), &TModel::FShowDomainIndicator);
  addCheck(show, QStringLiteral("View columns"), &TModel::FViewColumns);
  addCheck(show, QStringLiteral("View column descriptions"), &TModel::FViewColumnDescription);
  addCheck(show, QStringLiteral("Object shadow"), &TModel::FObjectShadow);
  addCheck(show, QStringLiteral("Object images"), &TModel::FObjectImages);
  addCheck(show, QStringLiteral("Size objects to their contents"), &TModel::FObjectAutoSize);
  addCheck(show, QStringLiteral("Schema names"), &TModel::FShowSchemaName);

  QFormLayout* sync = page(QStringLiteral("Foreign Keys"));
  addCheck(sync, QStringLiteral("Create foreign key columns"), &TModel::FAutoCreateFK);
  addCheck(sync, QStringLiteral("Create foreign key indexes"), &TModel::FAutoCreateFKIndex);
  addCheck(sync, QStringLiteral("Delete unused foreign key columns"), &TModel::FAutoDeleteFK);
  addCheck(sync, QStringLiteral("Reuse existing columns"), &TModel::FReuseExistingFK);
  addCheck(sync, QStringLiteral("Native data type for domain columns"), &TModel::FConvertDomainFK);
  addCheck(sync, QStringLiteral("Rename foreign key columns with their parent"),
           &TModel::FCascadeRenameFK);
  addCheck(sync, QStringLiteral("Regenerate relationship names on table rename"),
           &TModel::FRegenerateNameFK);
  addCheck(sync, QStringLiteral("Primary key columns first"), &TModel::FOrderPrimaryKey);
  addCheck(sync, QStringLiteral("Enclose identifiers in scripts"),
           &TModel::FUseIdentifierEnclosures);

  // Name templates
  FTemplates = new QTableWidget(static_cast<int>(NameTemplateRows().size()), 2);
  FTemplates->setObjectName(QStringLiteral("grdTemplates"));
  FTemplates->setHorizontalHeaderLabels({QStringLiteral("Object"), QStringLiteral("Template")});
  FTemplates->verticalHeader()->hide();
  FTemplates->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  for (int row = 0; row < static_cast<int>(NameTemplateRows().size()); ++row) {
    const TNameTemplateRow& r = NameTemplateRows()[static_cast<size_t>(row)];
    auto* label = new QTableWidgetItem(QString::fromLatin1(r.Label));
    // Only ItemIsEnabled is set, so the label column cannot be edited or selected.
    label->setFlags(Qt::ItemIsEnabled);
    FTemplates->setItem(row, 0, label);
    FTemplates->setItem(row, 1, new QTableWidgetItem(FModel.*(r.Field)));
  }
  FTemplates->resizeColumnToContents(0);
  tabs->addTab(FTemplates, QStringLiteral("Name Templates"));
  // Reads column 1 of every row back into the field listed at the same index in NameTemplateRows.
  // This relies on the grid keeping exactly the rows created above.
  FWriters.emplace_back([this] {
    for (int row = 0; row < FTemplates->rowCount(); ++row)
      FModel.*(NameTemplateRows()[static_cast<size_t>(row)].Field) =
          FTemplates->item(row, 1)->text();
  });

  // Model scripts
  auto* scripts = new QTabWidget;
  // Each model script gets its own sub-tab and its own writer, paired here by caption and field.
  const std::pair<const char*, QString TModel::*> scriptFields[] = {
      {"Begin Script", &TModel::FBeginScript},
      {"End Script", &TModel::FEndScript},
      {"Begin Drop Script", &TModel::FBeginScriptDrop},
      {"End Drop Script", &TModel::FEndScriptDrop}};
  for (const auto& [caption, field] : scriptFields) {
    auto* edit = new QPlainTextEdit(FModel.*field);
    // A fixed-pitch font without wrapping keeps script lines as they will be written.
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    scripts->addTab(edit, QString::fromLatin1(caption));
    FWriters.emplace_back([this, edit, field] { FModel.*field = edit->toPlainText(); });
  }
  tabs->addTab(scripts, QStringLiteral("Model Scripts"));

  // The check box is offered only for a model that is not already the default, which is why it is
  // hidden when FDefault is set.
  FDefaultBox = new QCheckBox(QStringLiteral("Default model properties"), this);
  FDefaultBox->setObjectName(QStringLiteral("cbDefault"));
  FDefaultBox->setVisible(!FModel.FDefault);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FDefaultBox);
  bottom->addStretch();
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  resize(560, 600);
}

// True only for a non-default model whose box is ticked. For a default model the hidden box never
// counts, even if it was ticked.
bool TfrmModelOptions::DefaultModelProperties() const {
  return !FModel.FDefault && FDefaultBox->isChecked();
}

// Writers run only here, before the dialog closes with Accepted; rejecting skips them, so the
// model keeps its original values.
void TfrmModelOptions::accept() {
  for (const auto& write : FWriters)
    write();
  QDialog::accept();
}
