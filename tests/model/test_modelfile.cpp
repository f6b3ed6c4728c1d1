/*
 * Checks of model file reading and writing. TModel options are checked for element order, stored
 * spellings and their fallbacks on bad input, and saved files must round-trip to the same bytes
 * and keep identifiers. The version check, upgrades through an installed upgrader hook with a
 * backup on the first same-name save, backup naming and default options from the user
 * configuration are also tested. FakeUpgrader and ConfirmAnswer install their hooks in the
 * constructor and clear them in the destructor, so each must live inside the block whose loads or
 * saves it serves. ModelFileTest::BuildModel fills the fixture's model, and File places files in a
 * temporary folder. A final table of element names per object kind is checked against the example
 * models as saved.
 */
#include "ModelFixture.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "foundation/XML.h"
#include "model/Annotations.h"
#include "model/ModelFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QSet>
#include <QTemporaryDir>

namespace {
// Gives the direct children's element names in file order; used to compare element order with the
// expected lists.
QStringList ChildNames(const TXMLNode* Node) {
  QStringList l;
  for (int i = 0; i < Node->Count(); ++i)
    l.append(Node->Items(i)->Name());
  return l;
}

QByteArray Bytes(const QString& FileName) {
  return ReadWholeFile(FileName);
}

// Rewrites the format version of a model file.
void SetFileVersion(const QString& FileName, const QString& Version) {
  // Loads, edits and saves the whole document, so the file is rewritten by the tree writer. An
  // empty Version removes the element, which the version check reads as format version 0.
  TXMLDocument doc;
  doc.LoadFromFile(FileName);
  if (Version.isEmpty())
    doc.Root()->DeleteNode(u"VERSION");
  else
    doc.Root()->WriteString(QStringLiteral("VERSION"), Version);
  doc.SaveToFile(FileName);
}

// Stands in for the upgrade library: copies the file with the current version.
struct FakeUpgrader {
  QString Dest;
  int Version = -1;
  FakeUpgrader() {
    // The hook records destination and source version, then writes the current format version.
    // After that the loader accepts the copy as if it had been converted.
    SetModelUpgrader([this](const QString& Source, const QString& ADest, int AVersion) {
      Dest = ADest;
      Version = AVersion;
      TXMLDocument doc;
      doc.LoadFromFile(Source);
      doc.Root()->WriteInteger(QStringLiteral("VERSION"), kModelFileVersion);
      doc.SaveToFile(ADest);
    });
  }
  // Clearing the hook keeps it from reaching a destroyed object in later loads and tests.
  ~FakeUpgrader() { SetModelUpgrader(nullptr); }
};

struct ConfirmAnswer {
  QStringList Asked;
  // Every confirmation message is kept and answered the same way; the size of Asked shows how many
  // times a save asked.
  explicit ConfirmAnswer(bool Answer) {
    SetModelSaveConfirmHook([this, Answer](const QString& Message) {
      Asked.append(Message);
      return Answer;
    });
  }
  ~ConfirmAnswer() { SetModelSaveConfirmHook(nullptr); }
};
} // namespace

class ModelFileTest : public ModelTest {
protected:
  // Two related tables, a second page with a copy of one and page settings
  // that differ from the defaults.
  void BuildModel() {
    // The title holds & and <, and the comments a bare \r, so escaping and line breaks must
    // survive the round trip.
    M.Model()->FTitle = QStringLiteral("Sales & <Orders>");
    M.Model()->FComments = QStringLiteral("line 1\rline 2");
    M.Model()->FNotation = 4;
    M.Model()->FPageColor = RGBColor(10, 20, 30);
    M.Model()->FBeginScript = QStringLiteral("-- begin");
    // Page 1 is the default page, which the loaded model must open first.
    M.Model()->FDefaultPageID = 1;
    TDbTable* a = AddTable(QStringLiteral("CUSTOMER"), {"*ID", "NAME"});
    TDbTable* b = AddTable(QStringLiteral("ORDERS"), {"*ID"});
    a->SetBoundsRect(QRect(10, 20, 150, 90));
    b->SetBoundsRect(QRect(300, 40, 120, 70));
    Connect(a, b);
    TDesignPage* p = M.Pages()->CreatePage();
    p->SetName(QStringLiteral("Customers"));
    p->FPrintScale = 1.5;
    int count = 0;
    // CUSTOMER gets a copy on the new page, so that page shares the definition with the main page.
    p->CopyFromList({a}, count);
    // An annotation lives on its own page only.
    auto* note = new TDbNote(p->ObjectList());
    note->SetName(QStringLiteral("Remember"));
    note->SetBoundsRect(QRect(5, 400, 120, 60));
  }
  // Files live in the fixture's temporary folder and go away with it.
  QString File(const QString& Name) const { return Dir.filePath(Name); }

  QTemporaryDir Dir;
};

TEST(ModelOptionsTest, WrittenInFixedOrderWithStoredSpellings) {
  // FDefault is set on the written object, and Assign must not carry it over.
  TModel m;
  m.FDefault = true;
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  m.WriteXML(doc.Root());
  const QStringList expected = {"APPVER",
                                "TITLE",
                                "AUTHOR",
                                "COPYRIGHT",
                                "VERSION",
                                "CREATED",
                                "MODIFIED",
                                "COMMENTS",
                                "DEFAULTPAGEID",
                                "DEFAULT_SCHEMA",
                                "USE_IDENTIFIER_ENCLOSURES",
                                "DEFAULTFONT",
                                "DEFAULTCOLOR",
                                "NOTATION",
                                "ATTRLEVEL",
                                "SHOWRELCAPTION",
                                "SHOWRELROLE",
                                "INDEXES",
                                "INDEXCOLUMNS",
                                "SHOW_TABLE_TRIGGERS",
                                "SHOW_TABLE_CHECKCONSTRAINTS",
                                "PKINDICATOR",
                                "PKFLAG",
                                "FKINDICATOR",
                                "FKFLAG",
                                "NNINDICATOR",
                                "NNFLAG",
                                "DASHLINENIR",
                                "MAXVISIBLEROWS",
                                "CASEDATATYPES",
                                "SHOWDOMAININDICATOR",
                                "KEYSONLY",
                                "AUTOCREATEFK",
                                "AUTOCREATEFKINDEX",
                                "AUTODELETEFK",
                                "REUSEEXISTINGFK",
                                "CASCASERENAMEFK",
                                "CONVERTDOMAINFK",
                                "REGENERATENAMEFK",
                                "ORDERPRIMARYKEY",
                                "TABLENAMETPL",
                                "TABLENCOLUMNAMETPL",
                                "PKCONSTRAINTNAMETPL",
                                "INDEXKEYNAMETPL",
                                "CCCONSTRAINTNAMETPL",
                                "TRIGGERNAMETPL",
                                "FKCONSTRAINTNAMETPL",
                                "FKCONSTRAINTKEYNAMETPL",
                                "FKCONSTRAINTINDEXNAMETPL",
                                "ASSTABLENAMETPL",
                                "VIEWNAMETPL",
                                "ROUTINENAMETPL",
                                "DOMAINNAMETPL",
                                "SEQUENCENAMETPL",
                                "GENERATORNAMETPL",
                                "TRIGGER_AUTOINC_NAME_TPL",
                                "SEQUENCE_AUTOINC_NAME_TPL",
                                "GENERATOR_AUTOINC_NAME_TPL",
                                "OBJECTSHADOW",
                                "OBJECTSHADOWCOLOR",
                                "OBJECTIMAGES",
                                "OBJECTAUTOSIZE",
                                "SHOWSCHEMANAME",
                                "VERTFONTSPACING",
                                "BEGINSCRIPT",
                                "BEGINSCRIPTDROP",
                                "ENDSCRIPT",
                                "ENDSCRIPTDROP",
                                "DISPNAMELEN",
                                "TABCOLDESC",
                                "VIEWCOLUMNS",
                                "VIEWCOLDESC"};
  // The options sit in a MODEL element under the root, one child per option.
  TXMLNode* e = doc.Root()->Find(u"MODEL");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ChildNames(e), expected);
  // Colors are written as "r,g,b" and CREATED as today's date in yyyy-MM-dd form.
  EXPECT_EQ(e->ReadString(u"APPVER", QString()), QStringLiteral("7.4.0"));
  EXPECT_EQ(e->ReadString(u"DEFAULTCOLOR", QString()), QStringLiteral("230,248,255"));
  EXPECT_EQ(e->ReadString(u"OBJECTSHADOWCOLOR", QString()), QStringLiteral("192,192,192"));
  EXPECT_EQ(e->ReadString(u"CREATED", QString()),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

  // Assign copies what is stored; the settings flag stays with its object.
  TModel copy;
  m.FTitle = QStringLiteral("T");
  m.FCascadeRenameFK = true;
  // Assign copies stored values such as title and FCascadeRenameFK, but FDefault stays false on
  // the copy.
  copy.Assign(&m);
  EXPECT_EQ(copy.FTitle, QStringLiteral("T"));
  EXPECT_TRUE(copy.FCascadeRenameFK);
  EXPECT_FALSE(copy.FDefault);
}

TEST(ModelOptionsTest, ReadKeepsCurrentValuesExceptCommentsAndDates) {
  TModel m;
  m.FTitle = QStringLiteral("kept");
  m.FComments = QStringLiteral("old comment");
  m.FNotation = 2;
  TXMLDocument doc;
  // Title and notation are absent, so they keep their values. DEFAULTCOLOR "1,2" and
  // MAXVISIBLEROWS "x" are invalid and fall back to 230,248,255 and 30. The month-13 CREATED date
  // becomes the current time, and the date-only MODIFIED becomes midnight.
  doc.SetXML(QStringLiteral("<QUORVANE><MODEL><APPVER>1.0</APPVER><AUTHOR>me</AUTHOR>"
                            "<CREATED>2023-13-01</CREATED><MODIFIED>2021-02-03</MODIFIED>"
                            "<DEFAULTCOLOR>1,2</DEFAULTCOLOR><MAXVISIBLEROWS>x</MAXVISIBLEROWS>"
                            "<KEYSONLY>1</KEYSONLY></MODEL></QUORVANE>"));
  // Taken before the read so that the fallback "now" can be bounded, with a second of slack.
  const QDateTime before = QDateTime::currentDateTime();
  m.ReadXML(doc.Root());
  EXPECT_EQ(m.FTitle, QStringLiteral("kept"));
  EXPECT_EQ(m.FAuthor, QStringLiteral("me"));
  // Unlike other options, absent comments clear the old value instead of keeping it.
  EXPECT_EQ(m.FComments, QString());
  EXPECT_EQ(m.FNotation, 2);
  EXPECT_EQ(m.FPageColor, RGBColor(230, 248, 255));
  EXPECT_EQ(m.FMaxVisibleRows, 30);
  EXPECT_TRUE(m.FKeysOnly);
  EXPECT_GE(m.FDateCreated, before.addSecs(-1)); // month 13: now
  EXPECT_EQ(m.FDateModified, QDateTime(QDate(2021, 2, 3), QTime(0, 0)));
  // Reading the element itself works as well.
  m.ReadXML(doc.Root()->Find(u"MODEL"));
  EXPECT_EQ(m.FAuthor, QStringLiteral("me"));
}

TEST(ModelOptionsTest, DisplayTrimmingAndDataTypeCase) {
  TModel m;
  struct Case {
    int caseMode;
    const char* in;
    const char* out;
  } cases[] = {{0, "VARCHAR", "VARCHAR"},
               {1, "VARCHAR(10)", "varchar(10)"},
               {2, "VARCHAR", "Varchar"},
               {2, "", ""}};
  for (const Case& c : cases) {
    m.FCaseDataTypes = c.caseMode;
    QString s = QString::fromLatin1(c.in);
    m.LCaseDataType(s);
    EXPECT_EQ(s, QString::fromLatin1(c.out)) << c.caseMode << c.in;
  }
  QString name = QStringLiteral("ABCDEFGH");
  // A limit of 5 keeps "ABCDE" and appends "...", a name of exactly the limit is unchanged, and 0
  // turns trimming off.
  m.FDispNameLength = 5;
  m.TrimDispName(name);
  EXPECT_EQ(name, QStringLiteral("ABCDE..."));
  name = QStringLiteral("ABCDE");
  m.TrimDispName(name);
  EXPECT_EQ(name, QStringLiteral("ABCDE"));
  m.FDispNameLength = 0;
  name = QStringLiteral("ABCDEFGH");
  m.TrimDispName(name);
  EXPECT_EQ(name, QStringLiteral("ABCDEFGH"));
}

TEST_F(ModelFileTest, FileRoundTripsByteForByte) {
  BuildModel();
  const QString first = File(QStringLiteral("a.qvm"));
  M.SaveToFile(first);
  const QByteArray bytes = Bytes(first);
  // The saved file starts with a UTF-8 byte order mark and an XML declaration ending in CR LF.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"));

  TXMLDocument doc;
  doc.LoadFromFile(first);
  const QStringList order = ChildNames(doc.Root());
  EXPECT_EQ(order,
            (QStringList{"VERSION", "MODEL", "SCHEMA_DATA", "TABLEDATA", "RELDATA", "PAGES"}));
  // The root order is fixed and the format version is 24.
  EXPECT_EQ(doc.Root()->ReadInteger(u"VERSION", 0), 24);
  // Design objects carry no definition in the file.
  TXMLNode* mainPage = doc.Root()->Find(u"PAGES")->Items(0);
  // Main-page table elements carry no DATA; definitions are stored only under TABLEDATA.
  EXPECT_EQ(mainPage->Find(u"TABLE")->Find(u"DATA"), nullptr);

  TModelHolder other;
  other.LoadFromFile(first);
  // A fresh load reports version 24 and counts as unmodified.
  EXPECT_EQ(other.CurrentVersion(), 24);
  EXPECT_FALSE(other.Modified());
  EXPECT_EQ(other.Model()->FTitle, QStringLiteral("Sales & <Orders>"));
  ASSERT_EQ(other.Pages()->Count(), 2);
  // The page with a print scale other than the default reads back with ZoomToFit set.
  EXPECT_TRUE(other.Pages()->Items(1)->ZoomToFit);
  // The note stayed on its page through the page updates of loading.
  TDesignObject* note =
      other.Pages()->Items(1)->GetObjectByName(QStringLiteral("Remember"), dotNote);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(other.Pages()->MainPage()->GetObjectByName(QStringLiteral("Remember"), dotNote),
            nullptr);
  // The default page opens first.
  EXPECT_EQ(other.ActivePage()->PageID(), 1);
  const QString second = File(QStringLiteral("b.qvm"));
  other.SaveToFile(second);
  // Saving the loaded model again, and QuickSave, must both give the first file's bytes exactly.
  EXPECT_EQ(Bytes(second), bytes);
  other.QuickSave(File(QStringLiteral("c.qvm")));
  EXPECT_EQ(Bytes(File(QStringLiteral("c.qvm"))), bytes);
}

TEST_F(ModelFileTest, ModelTextCarriesDefinitionsInlineAndRestores) {
  BuildModel();
  const QString text = M.GetModelXML();
  // The model text has no XML declaration. Its table elements carry their DATA inline while
  // TABLEDATA is still written.
  EXPECT_FALSE(text.startsWith(QStringLiteral("<?xml")));
  TXMLDocument doc;
  doc.SetXML(text);
  TXMLNode* table = doc.Root()->Find(u"PAGES")->Items(0)->Find(u"TABLE");
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->Find(u"DATA"), nullptr);
  EXPECT_NE(doc.Root()->Find(u"TABLEDATA"), nullptr);

  TModelHolder other;
  other.SetModelXML(text);
  // Loading the text into another holder and writing it again gives the same text.
  EXPECT_EQ(other.GetModelXML(), text);
  EXPECT_EQ(other.TableList()->Count(), 2);
}

// Objects read from elements take the element's identifier; one without an
// identifier element gets a new one of its own, and a table object then its
// own definition. The definitions are found by name and identifier after loading.
TEST_F(ModelFileTest, ReadObjectsTakeTheirIdentifierOrANewOne) {
  BuildModel();
  const QString saved = File(QStringLiteral("a.qvm"));
  M.SaveToFile(saved);
  TXMLDocument doc;
  doc.LoadFromFile(saved);
  TXMLNode* customer = doc.Root()->Find(u"TABLEDATA")->Items(0);
  ASSERT_EQ(customer->ReadString(u"NAME", QString()), QStringLiteral("CUSTOMER"));
  TXMLNode* columns = customer->Find(u"COLUMNS");
  ASSERT_GE(columns->Count(), 2);
  // The first column loses its OID element and the second gets an empty one, to check both cases
  // on reading.
  columns->Items(0)->DeleteNode(u"OID");
  columns->Items(1)->WriteString(QStringLiteral("OID"), QString());
  TXMLNode* mainPage = doc.Root()->Find(u"PAGES")->Items(0);
  TXMLNode* orders = nullptr;
  // The ORDERS element is found by matching its OID with the ORDERS object of M's main page; the
  // loop stops at the first match.
  for (int i = 0; i < mainPage->Count() && !orders; ++i)
    if (mainPage->Items(i)->Name() == u"TABLE" &&
        mainPage->Items(i)->ReadString(u"OID", QString()) ==
            M.Pages()->MainPage()->GetObjectByName(QStringLiteral("ORDERS"), dotTable)->ObjectID())
      orders = mainPage->Items(i);
  ASSERT_NE(orders, nullptr);
  orders->DeleteNode(u"OID");
  const QString edited = File(QStringLiteral("b.qvm"));
  doc.SaveToFile(edited);

  TModelHolder other;
  other.LoadFromFile(edited);
  TDesignPage* main = other.Pages()->MainPage();
  auto* a = static_cast<TDbTable*>(main->GetObjectByName(QStringLiteral("CUSTOMER"), dotTable));
  ASSERT_NE(a, nullptr);
  TColumns* cols = a->Columns();
  // A column without an OID element gets a new identifier that the index finds, while an empty
  // element yields an empty identifier.
  EXPECT_FALSE(cols->Items(0)->ObjectID().isEmpty());
  EXPECT_EQ(cols->LocateObjectID(cols->Items(0)->ObjectID()), cols->Items(0));
  EXPECT_EQ(cols->Items(1)->ObjectID(), QString()); // as the element gives it
  QSet<QString> ids;
  // Every main-page object must have a nonempty identifier, and no two the same (checked through
  // the set's size). Each table's definition carries the table's identifier and is found by
  // LocateID.
  for (int i = 0; i < main->ObjectList()->Count(); ++i) {
    TDesignObject* o = main->ObjectList()->Items(i);
    EXPECT_FALSE(o->ObjectID().isEmpty());
    ids.insert(o->ObjectID());
    if (o->ObjectType() != dotTable) continue;
    auto* t = static_cast<TDbTable*>(o);
    ASSERT_NE(t->TableData(), nullptr);
    EXPECT_EQ(t->TableData()->ID(), t->ObjectID());
    EXPECT_EQ(other.TableList()->LocateID(t->ObjectID()), t->TableData());
  }
  EXPECT_EQ(ids.size(), main->ObjectList()->Count());
  // The table that lost its identifier stands for a new definition of its own.
  EXPECT_EQ(main->GetObjectByName(QStringLiteral("ORDERS"), dotTable), nullptr);
  // LocateByName ignores case, and a rename of the definition moves its entry: the old name misses
  // and the new one hits.
  EXPECT_EQ(other.TableList()->LocateByName(QStringLiteral("customer")), a->TableData());
  a->TableData()->SetName(QStringLiteral("CLIENT"));
  EXPECT_EQ(other.TableList()->LocateByName(QStringLiteral("Customer")), nullptr);
  EXPECT_EQ(other.TableList()->LocateByName(QStringLiteral("client")), a->TableData());
}

TEST_F(ModelFileTest, VersionCheckRefusesNewerAndUnconvertibleFiles) {
  BuildModel();
  const QString file = File(QStringLiteral("m.qvm"));
  M.SaveToFile(file);
  TModelHolder other;
  AddTable(QStringLiteral("UNTOUCHED"), {}); // on M, unaffected
  // Gives the second model one table and one page, so a refused load can be shown to leave it
  // unchanged.
  new TDbTable(other.Pages()->MainPage()->ObjectList());
  struct Case {
    const char* version;
    const char* fragment;
  } cases[] = {
      {"25", "This file is created with a newer version of Quorvane. Please visit our website "
             "and download the latest version."},
      {"22", "format version 22"},
      {"", "format version 0"},
  };
  for (const Case& c : cases) {
    // Each case rewrites the same file: 25 is newer than the program, 22 is older with no upgrader
    // installed, and an empty version removes the element.
    SetFileVersion(file, QString::fromLatin1(c.version));
    try {
      other.LoadFromFile(file);
      ADD_FAILURE() << "loaded version " << c.version;
    } catch (const EQvError& e) {
      // The message is checked by fragment, with the exception text streamed so a mismatch shows
      // the full message.
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.fragment))) << e.what();
    }
    // The model is left as it was.
    EXPECT_EQ(other.TableList()->Count(), 1) << c.version;
    EXPECT_EQ(other.Pages()->Count(), 1) << c.version;
  }
}

TEST_F(ModelFileTest, OlderFileIsUpgradedInPrivateFolderAndBackedUpOnFirstSave) {
  BuildModel();
  const QString file = File(QStringLiteral("old.qvm"));
  M.SaveToFile(file);
  // The file claims version 22, so loading goes through the upgrader installed below.
  SetFileVersion(file, QStringLiteral("22"));
  const QByteArray original = Bytes(file);

  FakeUpgrader upgrader;
  TModelHolder other;
  other.LoadFromFile(file);
  // The upgrader gets the file's version and writes qvm_upgrade.xml into a subfolder of its own,
  // not the temp folder itself. That folder is gone after loading.
  EXPECT_EQ(upgrader.Version, 22);
  EXPECT_EQ(QFileInfo(upgrader.Dest).fileName(), QStringLiteral("qvm_upgrade.xml"));
  EXPECT_NE(QDir::cleanPath(QFileInfo(upgrader.Dest).path()), QDir::cleanPath(QDir::tempPath()));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(upgrader.Dest).path())); // folder removed
  // The original file is untouched. The model keeps version 22 and counts as modified until it is
  // saved.
  EXPECT_EQ(Bytes(file), original);
  EXPECT_EQ(other.CurrentVersion(), 22);
  EXPECT_TRUE(other.Modified());
  EXPECT_EQ(other.TableList()->Count(), 2);
  // Gives the model its own file name, so that saving to the same path is recognized.
  other.SetFileName(file);

  // Saved elsewhere: no backup.
  other.SaveToFile(File(QStringLiteral("elsewhere.qvm")));
  EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("old.bak"))));
  other.LoadFromFile(file);

  // Saved under its own name: the original is kept as old.bak, then old_1.bak.
  {
    ConfirmAnswer yes(true);
    // An existing old.bak takes the first name, so the backup becomes old_1.bak and old.bak is
    // left as it was.
    WriteFileAtomic(File(QStringLiteral("old.bak")), "earlier backup");
    other.SaveToFile(file);
    // The save asks once, and the message names the backup file it is about to create.
    ASSERT_EQ(yes.Asked.size(), 1);
    const QString backup = File(QStringLiteral("old_1.bak"));
    EXPECT_EQ(yes.Asked.first(),
              QStringLiteral("Warning:\nModel will be saved in a new file format which is not "
                             "compatible with previous releases of Quorvane.\nThe original file "
                             "will be renamed to \"") +
                  backup + QStringLiteral("\". Continue?"));
    EXPECT_EQ(Bytes(backup), original);
    EXPECT_EQ(Bytes(File(QStringLiteral("old.bak"))), QByteArray("earlier backup"));
    // After the save the model is at version 24, so the next save neither asks nor backs up again.
    EXPECT_EQ(other.CurrentVersion(), 24);
    // A second save makes no further backup.
    other.SaveToFile(file);
    EXPECT_EQ(yes.Asked.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("old_2.bak"))));
  }
}

TEST_F(ModelFileTest, BackupCancelAndExhaustedNamesLeaveFilesAlone) {
  BuildModel();
  const QString file = File(QStringLiteral("m.qvm"));
  M.SaveToFile(file);
  SetFileVersion(file, QStringLiteral("22"));
  const QByteArray original = Bytes(file);
  FakeUpgrader upgrader;
  TModelHolder other;
  other.LoadFromFile(file);
  other.SetFileName(file);
  {
    ConfirmAnswer no(false);
    // A refused confirmation aborts with EAbort before anything is written: the file keeps its
    // bytes and no backup exists.
    EXPECT_THROW(other.SaveToFile(file), EAbort);
    EXPECT_EQ(Bytes(file), original);
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("m.bak"))));
  }
  // Every backup name taken: refused, nothing replaced, nothing written.
  auto put = [](const QString& Name, const QByteArray& Data) {
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
  };
  put(File(QStringLiteral("m.bak")), "0");
  // With m.bak and m_1 to m_1000 all taken, no free backup name is left and ModelBackupFileName
  // returns empty.
  for (int i = 1; i <= 1000; ++i)
    put(File(QStringLiteral("m_%1.bak").arg(i)), QByteArray::number(i));
  EXPECT_EQ(ModelBackupFileName(file), QString());
  try {
    other.SaveToFile(file);
    ADD_FAILURE() << "saved without a backup";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Error creating backup file for previous model version."));
  }
  // The failed save leaves the model file, the last backup and the model's version as they were.
  EXPECT_EQ(Bytes(file), original);
  EXPECT_EQ(Bytes(File(QStringLiteral("m_1000.bak"))), QByteArray("1000"));
  EXPECT_EQ(other.CurrentVersion(), 22);
}

TEST(ModelFileNamesTest, BackupNamesAndSameFile) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("a.b.qvm"));
  // The backup name replaces only the last extension (a.b.qvm gives a.b.bak); a name with no
  // extension just gets .bak. A taken name moves on to a.b_1.bak.
  EXPECT_EQ(ModelBackupFileName(base), dir.filePath(QStringLiteral("a.b.bak")));
  EXPECT_EQ(ModelBackupFileName(dir.filePath(QStringLiteral("noext"))),
            dir.filePath(QStringLiteral("noext.bak")));
  WriteFileAtomic(dir.filePath(QStringLiteral("a.b.bak")), "x");
  EXPECT_EQ(ModelBackupFileName(base), dir.filePath(QStringLiteral("a.b_1.bak")));

  WriteFileAtomic(base, "model");
  const QString upper = dir.filePath(QStringLiteral("A.B.QVM"));
  WriteFileAtomic(upper, "another model");
  // Names differing only in case are two files here; a path with "./" and a symbolic link count as
  // the same file, and an empty name never matches.
  EXPECT_FALSE(SameModelFile(base, upper)); // different files on this system
  EXPECT_TRUE(SameModelFile(base, dir.path() + QStringLiteral("/./a.b.qvm")));
  const QString link = dir.filePath(QStringLiteral("link.qvm"));
  ASSERT_TRUE(QFile::link(base, link));
  EXPECT_TRUE(SameModelFile(base, link));
  EXPECT_FALSE(SameModelFile(base, QString()));
}

TEST_F(ModelFileTest, DefaultOptionsFromModelXml) {
  TFolderBases bases;
  // Config folders point into the test's temporary folder, while common data comes from the source
  // data folder.
  bases.UserConfig = Dir.filePath(QStringLiteral("cfg"));
  bases.UserData = Dir.filePath(QStringLiteral("data"));
  bases.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
  bases.ProgramData = Dir.path();
  TConfig config(bases);
  QDir().mkpath(bases.UserConfig);
  // Model.xml in the user configuration folder supplies defaults; options it does not hold take
  // built-in values such as NEW_TABLE.
  WriteFileAtomic(bases.UserConfig + QStringLiteral("/Model.xml"),
                  "<DEFAULTS><MODEL><AUTHOR>Team</AUTHOR><DEFAULTCOLOR>1,2,3</DEFAULTCOLOR>"
                  "<OBJECTSHADOW>0</OBJECTSHADOW><NOTATION>2</NOTATION></MODEL></DEFAULTS>");
  config.ReadDefaultModelXML();
  ApplyDefaultModelOptions(config, M);
  EXPECT_EQ(M.Model()->FAuthor, QStringLiteral("Team"));
  EXPECT_EQ(M.Model()->FNotation, 2);
  EXPECT_EQ(M.Model()->FTableNameTPL, QStringLiteral("NEW_TABLE")); // not stored: default
  // Page settings from the defaults reach the main page and also pages created afterwards.
  EXPECT_EQ(Main()->FPageColor, RGBColor(1, 2, 3));
  EXPECT_FALSE(Main()->FObjectShadow);
  EXPECT_EQ(M.Pages()->CreatePage()->FPageColor, RGBColor(1, 2, 3));

  // Storing the model's options as defaults drops its scripts.
  M.Model()->FTitle = QStringLiteral("Shop");
  M.Model()->FBeginScript = QStringLiteral("-- create");
  M.Model()->FEndScriptDrop = QStringLiteral("-- drop");
  // The defaults are written without the scripts, and the model itself keeps them.
  WriteDefaultModelOptions(config, *M.Model());
  EXPECT_EQ(M.Model()->FBeginScript, QStringLiteral("-- create"));
  // A new config reads the stored file back, so what a fresh model gets comes from disk: title
  // kept, scripts empty, root named DEFAULTS.
  TConfig reread(bases);
  reread.ReadDefaultModelXML();
  TModelHolder fresh;
  ApplyDefaultModelOptions(reread, fresh);
  EXPECT_EQ(fresh.Model()->FTitle, QStringLiteral("Shop"));
  EXPECT_EQ(fresh.Model()->FBeginScript, QString());
  EXPECT_EQ(fresh.Model()->FEndScriptDrop, QString());
  EXPECT_EQ(reread.DefaultModelXML().Root()->Name(), QStringLiteral("DEFAULTS"));
}

namespace {
// Every element of Node's tree by kind ("TABLE"; a definition's "DATA" by its wrapper,
// "RELDATA/DATA"), each occurrence with its children's names in order.
void CollectChildLists(const TXMLNode* Node, const QString& Parent,
                       QMultiMap<QString, QStringList>& Lists) {
  // A DATA element is keyed by its parent's name, so RELDATA's DATA becomes "RELDATA/DATA". Only
  // elements with children are recorded.
  const QString kind = Node->Name() == u"DATA" ? Parent + QStringLiteral("/DATA") : Node->Name();
  if (Node->Count() > 0) Lists.insert(kind, ChildNames(Node));
  for (int i = 0; i < Node->Count(); ++i)
    CollectChildLists(Node->Items(i), Node->Name(), Lists);
}

// Whether Items appear in Order in the same sequence (some elements are written only
// when they hold something).
bool InOrderWithin(const QStringList& Items, const QStringList& Order) {
  // Greedy subsequence check. Order "ID NAME COMMENT" accepts {ID, NAME}: ID matches at 0, NAME at
  // 1. It refuses {NAME, ID}: after NAME at 1, no ID follows. A repeated item needs a later match
  // of its own.
  qsizetype at = 0;
  for (const QString& item : Items) {
    while (at < Order.size() && Order.at(at) != item)
      ++at;
    if (at == Order.size()) return false;
    ++at;
  }
  return true;
}
} // namespace

// The element names of every model object, in file order. Writer and reader share the
// names, so renaming one in both still breaks the files users have: this table holds them.
TEST(ModelFileElementsTest, EveryObjectKindWritesItsElementsInFileOrder) {
  // Each kind lists every element it may write, in file order; an element written only when it
  // holds something may be missing from a single occurrence.
  const std::pair<const char*, const char*> kinds[] = {
      {"TABLE",
       "OID X Y WIDTH HEIGHT GEN_DDL FONTDATA BACKCOLOR DIVCOLOR CAPTEXTCOLOR CAPBACKCOLOR "
       "CAPGRADIENTCOLOR CAPGRADIENT CAPALIGNMENT BORDERCOLOR CLTEXTCOLOR PKTEXTCOLOR FKTEXTCOLOR "
       "IXTEXTCOLOR HDTEXTSTYLE PKTEXTSTYLE FKTEXTSTYLE IXTEXTSTYLE"},
      {"TABLEDATA/DATA", "ID NAME COMMENT COLUMNS INDEXKEYS CHECKCONSTRAINTS TRIGGERS BC_SCRIPT "
                         "AC_SCRIPT STORAGE VARIABLES"},
      {"COLUMN",
       "OID NAME COMMENTS TYPE FULLTYPE PROPERTIES DESCRIPTION PRIMARYKEY REQUIRED AUTOINCREMENT"},
      {"INDEXKEY", "OID NAME NAMEMASK PRIMARY UNIQUE CONSTRAINT INDEXTYPE COLUMNS KEYORDER "
                   "KEYLENGTH PROPERTIES STORAGE COMMENTS RELID"},
      {"CHECKCONSTRAINT", "OID NAME NAMEMASK CONDITION DESC COMMENTS"},
      {"TRIGGER", "OID NAME NAMEMASK DESC CODE AI_ENABLED AI_COLUMN AI_SEQUENCE AI_USERDEFINED "
                  "EXPORT COMMENTS"},
      {"RELATION", "OID POINTS GEN_DDL CAPOFFSETX CAPOFFSETY SLOFFSETX SLOFFSETY TLOFFSETX "
                   "TLOFFSETY FONTDATA LINECOLOR TEXTCOLOR"},
      {"RELDATA/DATA",
       "ID NAME COMMENT SOURCEID TARGETID CAPTION PARENTKEY PARENTMANDATORY COLUMNS1 COLUMNS2 "
       "FKAUTOINDEX CARDINALITY PARENTROLE CHILDROLE UPDATERULE DELETERULE"},
      {"VIEW", "OID X Y WIDTH HEIGHT GEN_DDL FONTDATA BACKCOLOR TEXTCOLOR CAPTEXTCOLOR "
               "CAPBACKCOLOR CAPGRADIENT CAPTEXTSTYLE CAPGRADIENTCOLOR"},
      {"VIEWDATA/DATA", "ID NAME COMMENT SQL COLUMNS"},
      {"ROUTINEGROUP",
       "OID X Y WIDTH HEIGHT COLLAPSED GEN_DDL FONTDATA BACKCOLOR TEXTCOLOR CAPTEXTCOLOR "
       "CAPBACKCOLOR CAPGRADIENT CAPTEXTSTYLE CAPGRADIENTCOLOR FOOTERTEXTCOLOR FOOTERFILLCOLOR"},
      {"ROUTINEGROUPDATA/DATA", "ID NAME COMMENT EXPINDEX ROUTINES"},
      {"ROUTINE", "OID NAME DESC CODE ROUTINETYPE ROUTINESCOPE COMMENTS EXPORT"},
      {"NOTE", "NAME OID X Y WIDTH HEIGHT TEXT FONTDATA TRANSPARENT BACKCOLOR TEXTCOLOR "
               "BORDERCOLOR LAYOUT ALIGNMENT BORDERVISIBLE"},
      {"GROUPBOX", "NAME OID X Y WIDTH HEIGHT TEXT FONTDATA TRANSPARENT ALIGNMENT LAYOUT BACKCOLOR "
                   "TEXTCOLOR BORDERCOLOR BORDERVISIBLE ROUNDRECT"},
      {"STAMP", "OID X Y WIDTH HEIGHT MASK FONTDATA TRANSPARENT BACKCOLOR TEXTCOLOR BORDERCOLOR "
                "BORDERVISIBLE ROWLINECOLOR ROWLINEVISIBLE ROWSPACING"},
      {"SHAPE", "OID X Y WIDTH HEIGHT FONTDATA TRANSPARENT BACKCOLOR BORDERCOLOR BORDERVISIBLE "
                "LINEWIDTH SHAPETYPE"},
      {"DOMAIN", "OID NAME DESCRIPTION GEN_DDL TYPE FULLTYPE PROPERTIES COMMENTS"},
      {"SEQUENCE", "OID NAME CTYPE DESCRIPTION GEN_DDL COMMENTS PROPERTIES"},
      {"PAGEINFO", "PNAME PID COMMENT FONTDATA PAGECOLOR OBJECTSHADOW OBJECTSHADOWCOLOR PRINTSCALE "
                   "PRINTORIENTATION"},
  };
  QTemporaryDir dir;
  QMultiMap<QString, QStringList> lists;
  // Each example model is loaded and saved by the current writer, and the saved file is what gets
  // checked.
  for (const char* example :
       {"Example1.qvm", "Example2.qvm", "GradingExample.qvm", "AdventureWorks.qvm"}) {
    TModelHolder m;
    m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(example));
    const QString file = dir.filePath(QString::fromLatin1(example));
    m.SaveToFile(file);
    TXMLDocument written;
    written.LoadFromFile(file);
    CollectChildLists(written.Root(), QString(), lists);
  }
  for (const auto& [kindName, names] : kinds) {
    const QString kind = QString::fromLatin1(kindName);
    const QStringList expected = QString::fromLatin1(names).split(QLatin1Char(' '));
    const QList<QStringList> found = lists.values(kind);
    // Each kind must occur in the saved examples at all, or its names would go unchecked.
    ASSERT_FALSE(found.isEmpty()) << kindName;
    QSet<QString> used;
    for (const QStringList& children : found) {
      EXPECT_TRUE(InOrderWithin(children, expected))
          << kindName << ": " << children.join(QLatin1Char(' ')).toStdString();
      used.unite(QSet<QString>(children.cbegin(), children.cend()));
    }
    // The union of all occurrences must use every listed name, so the table names no element that
    // is never written.
    for (const QString& name : expected)
      EXPECT_TRUE(used.contains(name)) << kindName << " never writes " << name.toStdString();
  }
}
