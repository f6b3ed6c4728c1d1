#include "shell/SelectSchema.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "schema/SchemaVersion.h"
#include "shell/ShellSupport.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TfrmSelectSchema::TfrmSelectSchema(QWidget* Parent, const QString& Caption, TConfig& Config)
    : QDialog(Parent), FList(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("frmSelectSchema"));
  setWindowTitle(Caption);
  FList->setObjectName(QStringLiteral("lvSchemas"));
  FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Template File")});
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->header()->setSectionResizeMode(0, QHeaderView::Stretch);

  const QString folder = Config.FFolder.GetSchemaPath();
  TSchemaList schemas;
  schemas.ScanFolder(folder);
  for (int i = 0; i < schemas.Count(); ++i) {
    const TSchemaFile* entry = schemas.Items(i);
    auto* item =
        new QTreeWidgetItem(FList, {entry->Name(), QFileInfo(entry->SourceFile()).fileName()});
    item->setData(0, Qt::UserRole, entry->ShortFileName());
    // The default target comes preselected; without one nothing is.
    if (entry->ShortFileName().compare(DefaultTarget(Config), Qt::CaseInsensitive) == 0) {
      FList->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  FList->resizeColumnToContents(1);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QStringLiteral("Select the target database:"), this);
  prompt->setObjectName(QStringLiteral("lblPrompt"));
  prompt->setBuddy(FList);
  layout->addWidget(prompt);
  layout->addWidget(FList);
  // A folder other than the shipped one is worth telling: the list may differ.
  if (!Config.FFolder.IsDefaultSchemaPath()) {
    auto* path = new QLabel(folder, this);
    path->setObjectName(QStringLiteral("lblSchemaFolder"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path);
  }
  layout->addWidget(buttons);
  // Tall enough for every target where the screen allows: a list that almost
  // fits gets a long handle over a short groove, which reads as the wrong way.
  const int rows = FList->topLevelItemCount();
  const int rowHeight = rows > 0 ? FList->sizeHintForRow(0) : 0;
  const int wanted = sizeHint().height() - FList->sizeHint().height() +
                     FList->header()->sizeHint().height() + rows * rowHeight +
                     2 * FList->frameWidth() + 4;
  const QScreen* screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().height() * 9 / 10 : 420;
  resize(480, std::clamp(wanted, 420, std::max(420, room)));
}

QString TfrmSelectSchema::SelectedShortName() const {
  const QTreeWidgetItem* item = FList->currentItem();
  if (!item || !item->isSelected()) return QString();
  return item->data(0, Qt::UserRole).toString();
}

void TfrmSelectSchema::accept() {
  if (SelectedShortName().isEmpty()) {
    ReportError(QString::fromLatin1(kNoTemplateSelected));
    return;
  }
  QDialog::accept();
}

QString TfrmSelectSchema::Execute(QWidget* Parent, const QString& Caption, TConfig& Config) {
  TfrmSelectSchema dialog(Parent, Caption, Config);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.SelectedShortName();
}
