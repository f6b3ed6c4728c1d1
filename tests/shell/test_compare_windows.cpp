// The compare window and the version archive window, driven through the main
// window's commands.

#include "ShellFixture.h"
#include "compare/ui/TextCompareView.h"
#include "dbaccess/Connection.h"
#include "dbaccess/ConnectionParts.h"
#include "model/Archive.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/ObjectData.h"
#include "shell/CompareDiagram.h"
#include "shell/DDLViewer.h"
#include "shell/VersionControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Answers the next modal dialog of type T once it is up.
template <typename T> void WhenModal(std::function<void(T*)> Work, int Tries = 500) {
  QTimer::singleShot(10, [Work = std::move(Work), Tries]() mutable {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog) {
      Work(dialog);
    } else if (Tries > 0) {
      WhenModal<T>(std::move(Work), Tries - 1);
    } else {
      ADD_FAILURE() << "no modal dialog came up";
    }
  });
}

// Columns as "NAME"; "*" before the name: primary key.
TDbTable* AddTable(TModelHolder& M, const QString& Name, const QStringList& Columns) {
  auto* t = new TDbTable(M.Pages()->MainPage()->ObjectList());
  t->SetName(Name);
  for (QString c : Columns) {
    const bool pk = c.startsWith(QLatin1Char('*'));
    if (pk) c = c.mid(1);
    t->Columns()->Add(c, QStringLiteral("INTEGER"))->SetPrimaryKey(pk);
  }
  t->UpdatePrimaryKeyConstraint();
  return t;
}

void Connect(TModelHolder& M, TDbTable* Parent, TDbTable* Child) {
  TDesignPage* main = M.Pages()->MainPage();
  auto* r = new TDbRelation(main->ObjectList());
  r->MaskName(Parent, Child);
  r->Link(Parent, Child);
  r->SynchronizeParentKey();
  main->RegisterObject(r);
}

QTreeWidgetItem* RowOf(QTreeWidget* List, const QString& Name) {
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (List->topLevelItem(i)->text(1) == Name) return List->topLevelItem(i);
  return nullptr;
}

QStringList Column(QTreeWidget* List, int Column) {
  QStringList out;
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    out << List->topLevelItem(i)->text(Column);
  return out;
}

bool HasTable(TModelHolder* M, const QString& Name) {
  for (int i = 0; i < M->TableList()->Count(); ++i)
    if (M->TableList()->Items(i)->Name() == Name) return true;
  return false;
}

} // namespace

class CompareWindowTest : public ShellTest {
protected:
  // The model: CUSTOMER (ID, NAME, EMAIL), ORDERS referencing it, PRODUCT.
  // The other file: CUSTOMER without EMAIL, the same ORDERS, WAREHOUSE and
  // no PRODUCT.
  void SetUp() override {
    ShellTest::SetUp();
    for (bool other : {false, true}) {
      TModelHolder m;
      m.Schema2()->LoadFromShortName(QStringLiteral("SQLITE3"), Config->FFolder.GetSchemaPath());
      QStringList customer = {QStringLiteral("*ID"), QStringLiteral("NAME")};
      if (!other) customer << QStringLiteral("EMAIL");
      TDbTable* c = AddTable(m, QStringLiteral("CUSTOMER"), customer);
      TDbTable* o =
          AddTable(m, QStringLiteral("ORDERS"), {QStringLiteral("*ID"), QStringLiteral("NOTE")});
      Connect(m, c, o);
      AddTable(m, other ? QStringLiteral("WAREHOUSE") : QStringLiteral("PRODUCT"),
               {QStringLiteral("*ID")});
      m.SaveToFile(Path(other ? QStringLiteral("other.qvm") : QStringLiteral("model.qvm")));
    }
    ASSERT_TRUE(Main->OpenModel(Path(QStringLiteral("model.qvm"))));
    Window = Main->CurrentWindow();
  }

  // Runs "Compare with File..." on other.qvm; Work sees the window before it
  // is shown, which then closes.
  void CompareWithOther(const std::function<void(TfrmCompareDiagram&)>& Work) {
    Prompts->OpenNames.push_back(Path(QStringLiteral("other.qvm")));
    bool seen = false;
    Main->FOnCompareWindow = [&](TfrmCompareDiagram& Form) {
      seen = true;
      Work(Form);
      QTimer::singleShot(0, &Form, &QDialog::reject);
    };
    Main->Action(QStringLiteral("actCompareWithFile"))->trigger();
    EXPECT_TRUE(seen);
    Main->FOnCompareWindow = nullptr;
  }

  TModelWindow* Window = nullptr;
};

TEST_F(CompareWindowTest, ListsEveryTopLevelItemWithResultActionAndBoxRule) {
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Compare with File:  other.qvm"));
    EXPECT_EQ(Form.CompareMode(), cmFile);
    EXPECT_TRUE(Form.UpdateModelButton()->isEnabled());
    EXPECT_EQ(Form.DetailList()->headerItem()->text(3), QStringLiteral("File"));
    QTreeWidget* list = Form.ObjectList();
    struct Case {
      const char* Name;
      const char* Result;
      const char* Action;
      bool Box;
    };
    const Case cases[] = {{"CUSTOMER", "<>", " Update Model or Database", true},
                          {"ORDERS", "=", " -", false},
                          {"PRODUCT", ">", " Update Database", true},
                          {"WAREHOUSE", "<", " Update Model", true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      QTreeWidgetItem* row = RowOf(list, QString::fromLatin1(c.Name));
      ASSERT_TRUE(row);
      EXPECT_EQ(row->text(0), QStringLiteral("Table"));
      EXPECT_EQ(row->text(3), QString::fromLatin1(c.Result));
      EXPECT_EQ(row->text(4), QString::fromLatin1(c.Action));
      EXPECT_EQ(bool(row->flags() & Qt::ItemIsUserCheckable), c.Box);
      EXPECT_EQ(row->data(0, Qt::CheckStateRole).isValid(), c.Box);
    }
    // Only rows that differ count; parts of tables are no rows of their own.
    EXPECT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(Form.CountLabel()->text(), QStringLiteral("3"));
    // Odd rows on light grey.
    EXPECT_EQ(list->topLevelItem(1)->background(0).color(), QColor(247, 247, 247));
    EXPECT_NE(list->topLevelItem(0)->background(0).color(), QColor(247, 247, 247));
    // The type list: the kinds found, then the entry that lifts the filter,
    // the first one shown without filtering by it.
    EXPECT_EQ(Form.TypeFilter()->itemText(Form.TypeFilter()->count() - 1),
              QStringLiteral("-- NONE --"));
    EXPECT_GE(Form.TypeFilter()->findText(QStringLiteral("Table")), 0);
  });
}

// A long name is shown whole: its column is as wide as the name needs. In
// the details of a table the part names are whole too, and the model's text
// gets as much room as the other side's.
TEST_F(CompareWindowTest, NamesAreShownWholeAndBothTextsGetRoom) {
  const QString name = QStringLiteral("CUSTOMER_ADDRESS_HISTORY_BY_REGION_AND_QUARTER");
  const QString column = QStringLiteral("SHIPPING_ADDRESS_LINE_FOR_COURIERS");
  AddTable(*Window->Holder(), name, {QStringLiteral("*ID")});
  TStringObjects tables;
  Window->Holder()->Pages()->MainPage()->GetTables(tables, false);
  for (const TStringObject& t : tables)
    if (t.Object->Name() == u"CUSTOMER")
      static_cast<TDbTable*>(t.Object)->Columns()->Add(column, QStringLiteral("INTEGER"));
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    QTreeWidget* list = Form.ObjectList();
    ASSERT_TRUE(RowOf(list, name));
    const QFontMetrics metrics = list->fontMetrics();
    EXPECT_GE(list->header()->sectionSize(1), metrics.horizontalAdvance(name));
    EXPECT_GE(list->header()->sectionSize(0),
              metrics.horizontalAdvance(QStringLiteral("        Object")));

    Form.show();
    QApplication::processEvents();
    list->setCurrentItem(RowOf(list, QStringLiteral("CUSTOMER")));
    QTreeWidget* details = Form.DetailList();
    EXPECT_GE(details->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("  ") + column));
    EXPECT_NEAR(details->columnWidth(1), details->columnWidth(3), 2);
    EXPECT_GE(details->columnWidth(0) + details->columnWidth(1) + details->columnWidth(2) +
                  details->columnWidth(3),
              details->viewport()->width() - 2);

    // The code review's header: one line high, its sections over the
    // gutter, the model's text and the other side's text up to the edge.
    Form.BottomTabs()->setCurrentIndex(1);
    QApplication::processEvents();
    QHeaderView* header = Form.CodeHeader();
    const TTextCompareExt* view = Form.CodeView();
    EXPECT_EQ(header->height(), header->sizeHint().height());
    EXPECT_EQ(header->sectionSize(0), view->GutterWidth() + 2);
    EXPECT_EQ(header->sectionPosition(1) + header->sectionSize(1), view->DividerWidth() + 2);
    EXPECT_GT(view->DividerWidth(), view->width() / 3);
    EXPECT_GE(header->sectionPosition(2) + header->sectionSize(2), header->width() - 2);
  });
}

TEST_F(CompareWindowTest, ResultFiltersAreAnOrOfTheButtonsDown) {
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    struct Case {
      QStringList Down;
      QStringList Names;
    };
    const Case cases[] = {
        {{"<"}, {"WAREHOUSE"}},
        {{">"}, {"PRODUCT"}},
        {{"<>"}, {"CUSTOMER"}},
        {{"<", ">"}, {"PRODUCT", "WAREHOUSE"}},
        {{}, {"CUSTOMER", "ORDERS", "PRODUCT", "WAREHOUSE"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Down.join(' ').toStdString());
      for (const char* r : {"<", ">", "<>"})
        Form.FilterButton(QString::fromLatin1(r))->setChecked(c.Down.contains(r));
      QStringList names = Column(Form.ObjectList(), 1);
      names.sort();
      EXPECT_EQ(names, c.Names);
      const int differing = static_cast<int>(c.Names.size()) - (c.Names.contains("ORDERS") ? 1 : 0);
      EXPECT_EQ(Form.CountLabel()->text(), QString::number(differing));
    }
    // A type that matches nothing empties the list; "-- NONE --" lifts it.
    QComboBox* types = Form.TypeFilter();
    types->addItem(QStringLiteral("View"));
    types->setCurrentIndex(types->count() - 1);
    emit types->activated(types->count() - 1);
    EXPECT_EQ(Form.ObjectList()->topLevelItemCount(), 0);
    const int none = types->findText(QStringLiteral("-- NONE --"));
    types->setCurrentIndex(none);
    emit types->activated(none);
    EXPECT_EQ(Form.ObjectList()->topLevelItemCount(), 4);
  });
}

TEST_F(CompareWindowTest, TableDetailsInSixGroupsAndCodeReviewOfAPart) {
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    Form.ObjectList()->setCurrentItem(RowOf(Form.ObjectList(), QStringLiteral("CUSTOMER")));
    EXPECT_EQ(Form.BottomTabs()->currentIndex(), 0);
    QTreeWidget* details = Form.DetailList();
    const QStringList captions = Column(details, 0);
    int at = -1;
    for (const char* g :
         {"Columns", "Primary Key", "Indexes", "Constraints", "Triggers", "Foreign Keys"}) {
      const int i = static_cast<int>(captions.indexOf(QString::fromLatin1(g)));
      EXPECT_GT(i, at) << g;
      at = i;
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("  -- NONE --")));
    // EMAIL exists only in the model: marked, with its text on the model side.
    const int email = static_cast<int>(captions.indexOf(QStringLiteral("  EMAIL")));
    ASSERT_GE(email, 0);
    QTreeWidgetItem* row = details->topLevelItem(email);
    EXPECT_EQ(row->text(2), QStringLiteral(">"));
    EXPECT_FALSE(row->text(1).isEmpty());
    EXPECT_TRUE(row->text(3).isEmpty());
    EXPECT_EQ(row->data(0, Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    const int name = static_cast<int>(captions.indexOf(QStringLiteral("  NAME")));
    ASSERT_GE(name, 0);
    EXPECT_FALSE(details->topLevelItem(name)->data(0, Qt::CheckStateRole).isValid());

    // The part's two texts side by side: the model's line stands alone.
    details->setCurrentItem(row);
    const TAlignedText& rows = Form.CodeView()->Rows();
    ASSERT_GT(rows.LineCount, 0);
    EXPECT_FALSE(rows.Result1.first().trimmed().isEmpty());
    EXPECT_TRUE(rows.Result2.first().trimmed().isEmpty());
    // A header or an empty row has no code.
    details->setCurrentItem(details->topLevelItem(0));
    EXPECT_EQ(Form.CodeView()->Rows().LineCount, 0);

    // With a filter down, empty groups go away.
    Form.FilterButton(QStringLiteral(">"))->setChecked(true);
    Form.FilterButton(QStringLiteral("<>"))->setChecked(true);
    Form.ObjectList()->setCurrentItem(RowOf(Form.ObjectList(), QStringLiteral("CUSTOMER")));
    EXPECT_EQ(Column(details, 0),
              QStringList({QStringLiteral("Columns"), QStringLiteral("  EMAIL"), QString()}));
  });
}

TEST_F(CompareWindowTest, BoxesSelectAllAndTheAlterScriptOfTheTickedRows) {
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    QTreeWidget* list = Form.ObjectList();
    // Nothing ticked: both commands refuse.
    EXPECT_THROW(Form.BuildAlterScript(), EQvError);
    Errors.clear();
    Form.AlterScriptButton()->click();
    Form.UpdateModelButton()->click();
    EXPECT_EQ(Errors,
              QStringList({QStringLiteral("No objects selected. Press OK to continue..."),
                           QStringLiteral("No objects selected. Press OK to continue...")}));

    Form.SelectAllBox()->setChecked(true);
    for (const char* n : {"CUSTOMER", "PRODUCT", "WAREHOUSE"})
      EXPECT_EQ(RowOf(list, QString::fromLatin1(n))->checkState(0), Qt::Checked) << n;
    // The row without a box stays without one.
    EXPECT_FALSE(RowOf(list, QStringLiteral("ORDERS"))->data(0, Qt::CheckStateRole).isValid());
    // Clearing one row clears the select-all box, not the others.
    RowOf(list, QStringLiteral("WAREHOUSE"))->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Form.SelectAllBox()->isChecked());
    EXPECT_EQ(RowOf(list, QStringLiteral("PRODUCT"))->checkState(0), Qt::Checked);
    RowOf(list, QStringLiteral("CUSTOMER"))->setCheckState(0, Qt::Unchecked);

    // PRODUCT is new to the database: created whole, nothing dropped (the
    // drop heading stands without a statement).
    const QString script = Form.BuildAlterScript();
    EXPECT_TRUE(script.contains(QStringLiteral("/* Create Tables */"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE TABLE PRODUCT")));
    EXPECT_TRUE(script.contains(QStringLiteral("/* Drop Tables */")));
    EXPECT_FALSE(script.contains(QStringLiteral("DROP TABLE")));
    EXPECT_FALSE(script.contains(QStringLiteral("WAREHOUSE")));

    // The differing table is altered part by part: EMAIL is added.
    list->findChild<QAction*>(QStringLiteral("actUnselectAll"))->trigger();
    RowOf(list, QStringLiteral("CUSTOMER"))->setCheckState(0, Qt::Checked);
    const QString alter = Form.BuildAlterScript();
    EXPECT_TRUE(alter.contains(QStringLiteral("/* Create Table Columns */")));
    EXPECT_TRUE(alter.contains(QStringLiteral("EMAIL")));
    EXPECT_FALSE(alter.contains(QStringLiteral("/* Create Tables */")));

    // The button shows it in the script viewer under "Update".
    QString shown;
    QString tab;
    WhenModal<TfrmDDLViewer>([&](TfrmDDLViewer* Viewer) {
      shown = Viewer->ActiveText();
      tab = Viewer->ActiveCaption();
      EXPECT_EQ(Viewer->Tabs()->count(), 1);
      Viewer->reject();
    });
    Form.AlterScriptButton()->click();
    EXPECT_EQ(tab, QStringLiteral("Update"));
    EXPECT_EQ(shown.remove(QLatin1Char('\r')), QString(alter).remove(QLatin1Char('\r')));
  });
}

TEST_F(CompareWindowTest, UpdateModelTakesTheOtherSideAndComparesAgain) {
  int updates = 0;
  CompareWithOther([&](TfrmCompareDiagram& Form) {
    Form.FOnModelUpdated = [&, inner = Form.FOnModelUpdated] {
      ++updates;
      inner();
    };
    RowOf(Form.ObjectList(), QStringLiteral("WAREHOUSE"))->setCheckState(0, Qt::Checked);
    // "No" leaves the model alone.
    Prompts->Answers.push_back(TShellPrompts::No);
    Form.UpdateModelButton()->click();
    EXPECT_FALSE(HasTable(Window->Holder(), QStringLiteral("WAREHOUSE")));
    RowOf(Form.ObjectList(), QStringLiteral("WAREHOUSE"))->setCheckState(0, Qt::Checked);
    RowOf(Form.ObjectList(), QStringLiteral("PRODUCT"))->setCheckState(0, Qt::Checked);
    TDesignPage* main = Window->Holder()->Pages()->MainPage();
    const QRect before = main->GetObjectOrigin();
    Prompts->Answers.push_back(TShellPrompts::Yes);
    Form.UpdateModelButton()->click();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
    // The new table is laid out below what the page held, not left where the
    // other file had it, over this model's tables.
    TStringObjects tables;
    main->GetTables(tables, false);
    QRect box;
    for (const TStringObject& t : tables)
      if (t.Object->Name() == u"WAREHOUSE") box = static_cast<TDbTable*>(t.Object)->GetBoundsRect();
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box.left(), 50);
    EXPECT_GT(box.top(), before.bottom());
    // WAREHOUSE came over, PRODUCT (not in the other file) went away; both
    // rows now compare equal.
    EXPECT_TRUE(HasTable(Window->Holder(), QStringLiteral("WAREHOUSE")));
    EXPECT_FALSE(HasTable(Window->Holder(), QStringLiteral("PRODUCT")));
    EXPECT_EQ(RowOf(Form.ObjectList(), QStringLiteral("WAREHOUSE"))->text(3), QStringLiteral("="));
    EXPECT_FALSE(RowOf(Form.ObjectList(), QStringLiteral("PRODUCT")));
    EXPECT_EQ(Form.CountLabel()->text(), QStringLiteral("1"));
  });
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(Window->Modified());
  // One undo step takes the whole update back.
  Window->Undo();
  EXPECT_FALSE(HasTable(Window->Holder(), QStringLiteral("WAREHOUSE")));
  EXPECT_TRUE(HasTable(Window->Holder(), QStringLiteral("PRODUCT")));
}

TEST_F(CompareWindowTest, CompareWithDatabaseNeedsAConnectionAndUsesTheReader) {
  // Without a connection the connection browser is offered; cancelled, nothing
  // is compared and nothing reported.
  QString offered;
  QTimer::singleShot(0, [&offered] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      offered = w->windowTitle();
      w->close();
    }
  });
  bool compared = false;
  Main->FOnCompareWindow = [&](TfrmCompareDiagram&) { compared = true; };
  Main->Action(QStringLiteral("actCompareWithDatabase"))->trigger();
  EXPECT_EQ(offered, QStringLiteral("Database Connections using ADO"));
  EXPECT_FALSE(compared);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();

  // The database side as a reader would leave it: the other file's tables.
  Main->SetDatabaseReader([this](TModelHolder& Target, TCompareOptions& Options, QString& Name) {
    EXPECT_EQ(Target.Schema2()->Name(), Window->Holder()->Schema2()->Name());
    TModelHolder file;
    file.LoadFromFile(Path(QStringLiteral("other.qvm")));
    Target.SetModelXML(file.GetModelXML());
    Options.Triggers = false;
    Name = QStringLiteral("scratch-db");
    return true;
  });
  bool seen = false;
  Main->FOnCompareWindow = [&](TfrmCompareDiagram& Form) {
    seen = true;
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Compare with Database:  scratch-db"));
    EXPECT_EQ(Form.CompareMode(), cmDatabase);
    EXPECT_TRUE(Form.CompareList()->CompareDB());
    EXPECT_FALSE(Form.CompareList()->FOptions.Triggers);
    EXPECT_EQ(Form.DetailList()->headerItem()->text(3), QStringLiteral("Database"));
    EXPECT_EQ(Form.CountLabel()->text(), QStringLiteral("3"));
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  Main->Action(QStringLiteral("actCompareWithDatabase"))->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
  Main->FOnCompareWindow = nullptr;
}

TEST_F(CompareWindowTest, CompareWithDatabaseReadsInTheBackgroundWithPhasesAndCancel) {
  // The window's connection: an SQLite database with CUSTOMER and WAREHOUSE.
  TConnectionString text;
  text.SetValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
  text.SetValue(QStringLiteral("Data Source"), Path(QStringLiteral("shop.sqlite")));
  {
    std::unique_ptr<TDbProvider> db = CreateProvider(text.Text());
    db->Open();
    db->ExecSQL(QStringLiteral("CREATE TABLE CUSTOMER (ID INTEGER PRIMARY KEY, NAME INTEGER)"));
    db->ExecSQL(QStringLiteral("CREATE TABLE WAREHOUSE (ID INTEGER PRIMARY KEY)"));
  }
  auto connection = std::make_unique<TConnection>();
  connection->SetName(QStringLiteral("shop"));
  connection->SetText(text.Text());
  connection->SetCatalog(19);
  connection->Open();
  Window->SetConnection(std::move(connection));
  const QString before = Window->Holder()->GetModelXML();
  bool compared = false;

  // Cancelled at the first look: nothing is compared or reported, and the
  // model stays as it was.
  int waits = 0;
  Main->FOnCompareReading = [&](QProgressDialog& Progress) {
    ++waits;
    Progress.cancel();
  };
  Main->FOnCompareWindow = [&](TfrmCompareDiagram&) { compared = true; };
  Main->Action(QStringLiteral("actCompareWithDatabase"))->trigger();
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(compared);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
  EXPECT_FALSE(Window->Modified());
  EXPECT_EQ(Window->Holder()->GetModelXML(), before);

  // Read to the end: the window counts the reader's phases and names each;
  // the last look before the import has every phase done.
  QString title;
  QString lastLabel;
  int lastValue = -1;
  int maximum = 0;
  Main->FOnCompareReading = [&](QProgressDialog& Progress) {
    title = Progress.windowTitle();
    lastLabel = Progress.labelText();
    lastValue = Progress.value();
    maximum = Progress.maximum();
  };
  Main->FOnCompareWindow = [&](TfrmCompareDiagram& Form) {
    compared = true;
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Compare with Database:  shop"));
    QTreeWidget* list = Form.ObjectList();
    ASSERT_TRUE(RowOf(list, QStringLiteral("WAREHOUSE")));
    ASSERT_TRUE(RowOf(list, QStringLiteral("PRODUCT")));
    EXPECT_EQ(RowOf(list, QStringLiteral("WAREHOUSE"))->text(3), QStringLiteral("<"));
    EXPECT_EQ(RowOf(list, QStringLiteral("PRODUCT"))->text(3), QStringLiteral(">"));
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  Main->Action(QStringLiteral("actCompareWithDatabase"))->trigger();
  EXPECT_TRUE(compared);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
  EXPECT_EQ(title, QStringLiteral("Compare with Database"));
  // Columns, indexes, primary and unique keys and foreign keys at least.
  EXPECT_GE(maximum, 6);
  EXPECT_EQ(lastValue, maximum - 1);
  EXPECT_TRUE(lastLabel.startsWith(QLatin1String("Reading "))) << lastLabel.toStdString();
  EXPECT_NE(lastLabel, QStringLiteral("Reading the database..."));
  Main->FOnCompareReading = nullptr;
  Main->FOnCompareWindow = nullptr;
}

// ---------------------------------------------------------------- versions

class VersionControlTest : public CompareWindowTest {
protected:
  // Opens "Version Control..." on the archive beside the model and runs Work
  // in the window; the window is closed afterwards unless Work closed it.
  void InWindow(const std::function<void(TfrmVersionControl&)>& Work) {
    Prompts->OpenNames.push_back(Path(QStringLiteral("model.qva")));
    bool seen = false;
    WhenModal<TfrmVersionControl>([&](TfrmVersionControl* Form) {
      seen = true;
      Form->FEditArchive = [this](TArchive& A) {
        if (Labels.empty()) return false;
        A.FVersion = Labels.front();
        Labels.pop_front();
        return true;
      };
      Work(*Form);
      if (Form->isVisible()) Form->reject();
    });
    Main->Action(QStringLiteral("actVersionControl"))->trigger();
    EXPECT_TRUE(seen);
  }
  static QStringList ArchiveLabels(TfrmVersionControl& Form) { return Column(Form.List(), 1); }
  std::deque<QString> Labels;
};

TEST_F(VersionControlTest, ArchiveCompareRestoreAndDelete) {
  // A name that does not exist yet: an empty list; the first archive makes the file.
  const QString file = Path(QStringLiteral("model.qva"));
  QString firstText;
  Labels = {QStringLiteral("v1"), QStringLiteral("v2")};
  InWindow([&](TfrmVersionControl& Form) {
    EXPECT_EQ(Form.ArchiveName(), file);
    EXPECT_EQ(Form.List()->topLevelItemCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    Form.findChild<QPushButton*>(QStringLiteral("btnArchive"))->click();
    ASSERT_TRUE(QFileInfo::exists(file));
    firstText = Form.Archives().Items(0)->FModelData;
    // A change to the model, then the second version.
    AddTable(*Window->Holder(), QStringLiteral("AUDIT"), {QStringLiteral("*ID")});
    Form.findChild<QPushButton*>(QStringLiteral("btnArchive"))->click();
    EXPECT_EQ(ArchiveLabels(Form), QStringList({QStringLiteral("v1"), QStringLiteral("v2")}));
    // The new archive is the selected row.
    EXPECT_EQ(Form.Selected(), Form.Archives().Items(1));
    EXPECT_EQ(Form.List()->topLevelItem(0)->text(0),
              TfrmVersionControl::DisplayDate(*Form.Archives().Items(0)));
  });
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
  EXPECT_TRUE(Window->Modified());
  TArchiveList onDisk;
  onDisk.LoadFromFile(file);
  ASSERT_EQ(onDisk.Count(), 2);
  EXPECT_EQ(onDisk.Items(0)->FModelData, firstText);

  // Compare with v1: revision mode, "Update Model" disabled, AUDIT only in the model.
  bool compared = false;
  Main->FOnCompareWindow = [&](TfrmCompareDiagram& Form) {
    compared = true;
    EXPECT_EQ(Form.CompareMode(), cmRevision);
    EXPECT_FALSE(Form.UpdateModelButton()->isEnabled());
    EXPECT_TRUE(Form.windowTitle().startsWith(QStringLiteral("Compare Revision:  Archive: v1 [")))
        << Form.windowTitle().toStdString();
    EXPECT_EQ(Form.DetailList()->headerItem()->text(3), QStringLiteral("Revision"));
    EXPECT_EQ(Form.CountLabel()->text(), QStringLiteral("1"));
    QTreeWidgetItem* audit = RowOf(Form.ObjectList(), QStringLiteral("AUDIT"));
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->text(3), QStringLiteral(">"));
    // The alter script still works in this mode; the update does nothing.
    audit->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Form.BuildAlterScript().contains(QStringLiteral("AUDIT")));
    Form.UpdateModel();
    EXPECT_TRUE(HasTable(Window->Holder(), QStringLiteral("AUDIT")));
    QTimer::singleShot(0, &Form, &QDialog::reject);
  };
  InWindow([&](TfrmVersionControl& Form) {
    Form.Select(0);
    Form.findChild<QPushButton*>(QStringLiteral("btnCompare"))->click();
  });
  EXPECT_TRUE(compared);
  Main->FOnCompareWindow = nullptr;
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();

  // Restore v1: the model text is the archived one, and the window closes.
  Window->SetModified(false);
  bool closed = false;
  InWindow([&](TfrmVersionControl& Form) {
    Form.Select(0);
    Prompts->Answers.push_back(TShellPrompts::Yes);
    Form.findChild<QPushButton*>(QStringLiteral("btnRestore"))->click();
    closed = !Form.isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Prompts->Questions.contains(QStringLiteral("Restore archive \"v1\"? [YN]")));
  EXPECT_EQ(Window->Holder()->GetModelXML(), firstText);
  EXPECT_FALSE(HasTable(Window->Holder(), QStringLiteral("AUDIT")));
  EXPECT_TRUE(Window->Modified());
  EXPECT_EQ(Window->FileName(), Path(QStringLiteral("model.qvm")));

  // Delete v1 ("No" first keeps it); the first row is selected after.
  InWindow([&](TfrmVersionControl& Form) {
    Form.Select(0);
    Prompts->Answers.push_back(TShellPrompts::No);
    Form.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_EQ(Form.Archives().Count(), 2);
    Prompts->Answers.push_back(TShellPrompts::Yes);
    Form.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_EQ(ArchiveLabels(Form), QStringList({QStringLiteral("v2")}));
    EXPECT_EQ(Form.Selected(), Form.Archives().Items(0));
  });
  EXPECT_TRUE(Prompts->Questions.contains(
      QStringLiteral("Delete archive \"v1\"? This can not be undone. [YN]")));
  onDisk.LoadFromFile(file);
  ASSERT_EQ(onDisk.Count(), 1);
  EXPECT_EQ(onDisk.Items(0)->FVersion, QStringLiteral("v2"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

// Compare, Restore and Delete are offered only with a selected row, and
// called without one they do nothing.
TEST_F(VersionControlTest, WithoutASelectedRowTheCommandsDoNothing) {
  Labels = {QStringLiteral("v1")};
  InWindow([&](TfrmVersionControl& Form) {
    const auto enabled = [&Form] {
      QList<bool> states;
      for (const char* b : {"btnCompare", "btnRestore", "btnDelete"})
        states.append(Form.findChild<QPushButton*>(QString::fromLatin1(b))->isEnabled());
      return states;
    };
    const QList<bool> off{false, false, false};
    const QList<bool> on{true, true, true};
    EXPECT_EQ(enabled(), off); // no archives yet
    Form.findChild<QPushButton*>(QStringLiteral("btnArchive"))->click();
    EXPECT_EQ(enabled(), on); // the new archive is selected
    Form.List()->clearSelection();
    Form.List()->setCurrentItem(nullptr);
    EXPECT_EQ(enabled(), off);
    Form.Compare();
    Form.Restore();
    Form.Delete();
    EXPECT_EQ(Form.Archives().Count(), 1);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_TRUE(Prompts->Questions.isEmpty());
    Form.Select(0);
    EXPECT_EQ(enabled(), on);
    // Deleting the last archive leaves nothing to select.
    Prompts->Answers.push_back(TShellPrompts::Yes);
    Form.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    EXPECT_EQ(Form.Archives().Count(), 0);
    EXPECT_EQ(enabled(), off);
  });
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
}

TEST_F(VersionControlTest, AFileThatIsNoArchiveKeepsTheWindowShut) {
  QFile f(Path(QStringLiteral("model.qva")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not an archive");
  f.close();
  Prompts->OpenNames.push_back(f.fileName());
  Main->Action(QStringLiteral("actVersionControl"))->trigger();
  EXPECT_EQ(Errors, QStringList({QStringLiteral("Invalid archive file format.")}));
}

TEST_F(ShellTest, VersionEditorRequiresALabelAndKeepsItUntrimmed) {
  TArchive a;
  a.FVersion = QStringLiteral("1.0");
  TfrmVersionEditor editor(nullptr, a);
  EXPECT_EQ(editor.LabelEdit()->text(), QStringLiteral("1.0"));
  editor.LabelEdit()->setText(QStringLiteral("   "));
  editor.show();
  editor.accept();
  EXPECT_EQ(Errors, QStringList({QStringLiteral("Version label is required")}));
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_TRUE(editor.isVisible());
  editor.LabelEdit()->setText(QStringLiteral(" 2.0 "));
  editor.accept();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.Label(), QStringLiteral(" 2.0 "));
}
