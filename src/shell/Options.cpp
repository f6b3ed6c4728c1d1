#include "shell/Options.h"

#include "foundation/UnitConfig.h"
#include "schema/SchemaVersion.h"
#include "shell/ShellSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmOptions::TfrmOptions(QWidget* Parent, TConfig& Config) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  auto* tabs = new QTabWidget(this);
  const auto page = [tabs](const QString& Caption) {
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    tabs->addTab(widget, Caption);
    return form;
  };
  const auto addCheck = [this, &Config](QFormLayout* Form, const QString& Label,
                                        bool TConfig::*Field) {
    auto* box = new QCheckBox(Label);
    box->setChecked(Config.*Field);
    Form->addRow(box);
    FWriters.emplace_back([box, Field](TConfig& C) { C.*Field = box->isChecked(); });
  };
  const auto addNumber = [this, &Config](QFormLayout* Form, const QString& Label,
                                         int32_t TConfig::*Field, int Low, int High) {
    auto* spin = new QSpinBox;
    spin->setRange(Low, High);
    spin->setValue(Config.*Field);
    Form->addRow(Label, spin);
    FWriters.emplace_back([spin, Field](TConfig& C) { C.*Field = spin->value(); });
  };
  const auto addChoice = [this, &Config](QFormLayout* Form, const QString& Label,
                                         int32_t TConfig::*Field, const QStringList& Items) {
    auto* combo = new QComboBox;
    combo->addItems(Items);
    combo->setCurrentIndex(std::clamp(Config.*Field, 0, static_cast<int>(Items.size()) - 1));
    Form->addRow(Label, combo);
    FWriters.emplace_back([combo, Field](TConfig& C) { C.*Field = combo->currentIndex(); });
  };

  QFormLayout* general = page(QStringLiteral("General"));
  FDefaultTarget = new QComboBox;
  FDefaultTarget->setObjectName(QStringLiteral("cbDefaultTarget"));
  FDefaultTarget->addItem(QStringLiteral("(ask for each new model)"), QString());
  TSchemaList schemas;
  schemas.ScanFolder(Config.FFolder.GetSchemaPath());
  const QString current = DefaultTarget(Config);
  for (int i = 0; i < schemas.Count(); ++i) {
    const QString shortName = schemas.Items(i)->ShortFileName();
    FDefaultTarget->addItem(schemas.Items(i)->Name(), shortName);
    if (shortName.compare(current, Qt::CaseInsensitive) == 0)
      FDefaultTarget->setCurrentIndex(FDefaultTarget->count() - 1);
  }
  general->addRow(QStringLiteral("Default target database:"), FDefaultTarget);
  FWriters.emplace_back(
      [this](TConfig& C) { SetDefaultTarget(C, FDefaultTarget->currentData().toString()); });
  addCheck(general, QStringLiteral("Reopen the last open models at start-up"),
           &TConfig::FReloadDesktop);
  addCheck(general, QStringLiteral("Ask before deleting objects"), &TConfig::FConfirmDelete);
  addCheck(general, QStringLiteral("Escape cancels dialogs"), &TConfig::FEscapeCancel);
  addCheck(general, QStringLiteral("Keep window positions"), &TConfig::FSaveFormSettings);
  addCheck(general, QStringLiteral("Shade the main window while a dialog is open"),
           &TConfig::FUseFormOverlay);
  addCheck(general, QStringLiteral("Minimise to the tray"), &TConfig::FMinimizeToTray);
  addCheck(general, QStringLiteral("Colour SQL in editors"), &TConfig::FSyntaxHighlighter);

  QFormLayout* designer = page(QStringLiteral("Designer"));
  addNumber(designer, QStringLiteral("Grid step X:"), &TConfig::FGridSizeX, 1, 500);
  addNumber(designer, QStringLiteral("Grid step Y:"), &TConfig::FGridSizeY, 1, 500);
  addChoice(designer, QStringLiteral("Grid style:"), &TConfig::FGridStyle,
            {QStringLiteral("None"), QStringLiteral("Dots"), QStringLiteral("Squares")});
  addCheck(designer, QStringLiteral("Snap to grid"), &TConfig::FSnapToGrid);
  addChoice(designer, QStringLiteral("Mouse wheel:"), &TConfig::FMouseWheel,
            {QStringLiteral("Zooms"), QStringLiteral("Scrolls")});
  addCheck(designer, QStringLiteral("Shift scrolls toward the edge near the pointer"),
           &TConfig::FShiftMouseScroll);
  addNumber(designer, QStringLiteral("Object hints from zoom level:"),
            &TConfig::FObjectHintThreshold, 0, 18);
  addCheck(designer, QStringLiteral("Highlight foreign keys"), &TConfig::FFKHighlight);
  addCheck(designer, QStringLiteral("Page preview"), &TConfig::FPagePreview);
  addCheck(designer, QStringLiteral("Group box selection includes the objects inside"),
           &TConfig::FSelectGroupBoxObjects);
  addNumber(designer, QStringLiteral("Auto layout offset:"), &TConfig::FAutoLayoutOffset, 0, 1000);
  addCheck(designer, QStringLiteral("Auto layout after page completion"),
           &TConfig::FAutoLayoutOnPageCompletion);
  addCheck(designer, QStringLiteral("Object selection lists side by side"),
           &TConfig::FSelectListHorizontal);
  addCheck(designer, QStringLiteral("Object selection lists start short"),
           &TConfig::FSelectListDefaultShortList);
  addCheck(designer, QStringLiteral("Object browser images"), &TConfig::FObjectBrowserImages);
  addCheck(designer, QStringLiteral("Object browser expands its groups"),
           &TConfig::FObjectBrowserAutoExpand);

  QFormLayout* print = page(QStringLiteral("Printing"));
  addCheck(print, QStringLiteral("Page border"), &TConfig::FPrintPageBorder);
  addCheck(print, QStringLiteral("Page numbers"), &TConfig::FPrintPageNumbers);
  addCheck(print, QStringLiteral("Background colour"), &TConfig::FPrintBackgroundColor);
  addNumber(print, QStringLiteral("Largest print scale:"), &TConfig::FPrintScaleMax, 5, 100);

  QFormLayout* validation = page(QStringLiteral("Validation"));
  addCheck(validation, QStringLiteral("Show hints"), &TConfig::FValidationShowHints);
  addCheck(validation, QStringLiteral("Show warnings"), &TConfig::FValidationShowWarnings);

  QFormLayout* folders = page(QStringLiteral("Folders"));
  const std::pair<const char*, QString TFolder::*> folderFields[] = {
      {"Models:", &TFolder::FModelFolder},
      {"Scripts:", &TFolder::FScriptFolder},
      {"Schema definitions:", &TFolder::FSchemaFolder},
      {"Script templates:", &TFolder::FTemplateFolder},
      {"Report output:", &TFolder::FDefaultReportOutputFolder},
      {"Report templates:", &TFolder::FDefaultReportTemplateFolder}};
  for (const auto& [label, field] : folderFields) {
    auto* edit = new QLineEdit(Config.FFolder.*field);
    edit->setToolTip(Config.FFolder.ExpandPath(Config.FFolder.*field));
    folders->addRow(QString::fromLatin1(label), edit);
    FWriters.emplace_back([edit, field](TConfig& C) { C.FFolder.*field = edit->text().trimmed(); });
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  resize(520, 520);
}

void TfrmOptions::Apply(TConfig& Config) const {
  for (const auto& write : FWriters)
    write(Config);
}
