#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/TodoList.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"

#include <QElapsedTimer>

#include <iostream>

namespace {
// Records each WriteMessage call as "Index:arg1,arg2" in call order. For example, index 3 with
// VARCHAR and VARCHAR2 gives "3:VARCHAR,VARCHAR2".
class TReportWriter : public TWriterObject {
public:
  void WriteMessage(int Index, const QStringList& Args) override {
    Messages.append(QString::number(Index) + QLatin1Char(':') + Args.join(QLatin1Char(',')));
  }
  // Only appended to here; tests that reuse a writer clear it themselves before the next
  // conversion.
  QStringList Messages;
};

// "Name=Value" lines with the names upper-cased: names read from XML are
// element names, compared ignoring case like every property name.
QStringList ValueLines(const TInputFieldValues& Values) {
  QStringList l;
  Values.GetStrListValues(l);
  for (QString& line : l) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Only the part before '=' is upper-cased, so values keep their letters: "Length=12" becomes
    // "LENGTH=12".
    line = UpperCase(line.left(eq)) + line.mid(eq);
  }
  return l;
}

// Builds the path of a target definition in the source data folder: "ORACLE11G" gives
// ".../schema/ORACLE11G.ini".
QString SchemaFile(const char* Name) {
  return QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QString::fromLatin1(Name) +
         QStringLiteral(".ini");
}
} // namespace

TEST_F(ModelTest, DomainTypeSetterTakesDefaultsAndFormatsDisplay) {
  // The type name is stored upper-cased ("varchar" becomes "VARCHAR"), and the type's default
  // values are filled in, so Length starts at 40.
  TDomain* d = M.Domains()->Add(QStringLiteral("D_NAME"), QStringLiteral("varchar"));
  EXPECT_EQ(d->DataTypeDef(), QStringLiteral("VARCHAR"));
  ASSERT_NE(d->DataTypeDefObject(), nullptr);
  EXPECT_EQ(d->DataTypeDefValues().GetValue(u"Length"), QStringLiteral("40"));
  d->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("12"));
  // The browser text joins the domain name, the type and the Length just written, giving "D_NAME:
  // varchar(12)".
  EXPECT_EQ(d->BrowserText(), QStringLiteral("D_NAME: varchar(12)"));
  // The same type in other letters keeps the values.
  d->SetDataTypeDef(QStringLiteral("VarChar"));
  EXPECT_EQ(d->DataTypeDefValues().GetValue(u"Length"), QStringLiteral("12"));
  // An unknown type leaves no type object and no values, and the display falls back to the
  // upper-cased type text.
  d->SetDataTypeDef(QStringLiteral("no_such_type"));
  EXPECT_EQ(d->DataTypeDefObject(), nullptr);
  EXPECT_EQ(d->DataTypeDefValues().Count(), 0);
  EXPECT_EQ(d->DisplayText(), QStringLiteral("NO_SUCH_TYPE"));
}

TEST_F(ModelTest, ColumnsFollowTheirDomainThroughRenameAndDelete) {
  TDomain* d = M.Domains()->Add(QStringLiteral("Money"), QStringLiteral("NUMERIC"));
  d->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("12"));
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("C"), {QStringLiteral("*ID")});
  // A column names its domain with '@'. The lookup ignores case, so "@money" links to "Money", and
  // the column then reports "@Money" with the domain's type object and values.
  TColumn* ca = a->Columns()->Add(QStringLiteral("PRICE"), QStringLiteral("@money"));
  TColumn* cb1 = b->Columns()->Add(QStringLiteral("P1"), QStringLiteral("@MONEY"));
  TColumn* cb2 = b->Columns()->Add(QStringLiteral("P2"), QStringLiteral("@MONEY"));
  EXPECT_EQ(ca->DataTypeDef(), QStringLiteral("@Money"));
  EXPECT_EQ(ca->GetDataTypeDefObject(), d->DataTypeDefObject());
  EXPECT_EQ(ca->GetDataTypeDefValues().GetValue(u"Length"), QStringLiteral("12"));
  // Three columns use the domain, but the count is 2: one for each of the tables A and B that hold
  // them.
  EXPECT_EQ(M.CountDomainUsage(d), 2);

  // Renamed: the columns keep pointing at it.
  M.Domains()->Rename(QStringLiteral("MONEY"), QStringLiteral("Amount"));
  TDomainInfo info;
  ASSERT_TRUE(cb1->GetDomain(info));
  EXPECT_EQ(info.Name, QStringLiteral("Amount"));
  // cb1 reaches the new name at once through its domain link. ca's own type text shows "@Amount"
  // only after its table is updated.
  a->Update();
  EXPECT_EQ(ca->DataTypeDef(), QStringLiteral("@Amount"));
  const TUsageList usage = M.ShowDomainUsage(d);
  EXPECT_EQ(usage.Heading, QStringLiteral("Domain usage: Amount"));
  // Each usage entry is "Table.Column", listed table by table.
  EXPECT_EQ(usage.Entries, (QStringList{"A.PRICE", "B.P1", "B.P2"}));

  // Deleted: every column becomes a plain column of the domain's type.
  M.DeleteDomain(d);
  EXPECT_EQ(M.Domains()->Count(), 0);
  for (TColumn* c : {ca, cb1, cb2}) {
    EXPECT_FALSE(c->IsDomain()) << c->Name().toStdString();
    EXPECT_EQ(c->DataTypeDef(), QStringLiteral("NUMERIC"));
    ASSERT_NE(c->DataTypeDefObject(), nullptr);
    EXPECT_EQ(c->DataTypeDefValues().GetValue(u"Length"), QStringLiteral("12"));
  }
}

TEST_F(ModelTest, NameIsUniqueCountsDomainsAndSequencesWhenTheTargetHasThem) {
  AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  M.Domains()->Add(QStringLiteral("t"), QStringLiteral("INTEGER"));
  M.Sequences()->Add(QStringLiteral("PK_T"), aitSequence);
  int count = -1;
  // A blank name yields true with a count of 0.
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("  "), count));
  EXPECT_EQ(count, 0);
  // Table T and domain "t" both hold the name, ignoring case, so the result is false with a count
  // of 2.
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("T"), count));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("pk_t"), count)); // key and sequence
  EXPECT_EQ(count, 2);
  // Here the result is false while the count stays 0, so a caller must read both outputs.
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("ID"), count)); // columns do not count
  EXPECT_EQ(count, 0);

  // With domains off for the target, only the table holds "T", and one holder yields true with a
  // count of 1.
  M.Schema2()->SetUseDomains(false);
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("T"), count));
  EXPECT_EQ(count, 1);
  M.Schema2()->SetUseSequences(false);
  // The sequence PK_T keeps counting while the target offers either sequences or generators. Only
  // with both off is PK_T reported unique.
  M.Schema2()->SetUseGenerators(true);
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("PK_T"), count));
  M.Schema2()->SetUseGenerators(false);
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("PK_T"), count));
}

TEST_F(ModelTest, NameIsUniqueFollowsRenamesAndRemovals) {
  TDbTable* t = AddTable(QStringLiteral("S.ORDERS"), {QStringLiteral("*ID")});
  auto* tr = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
  // The mask builds the trigger name from the table name. ParentNameChanged applies it, so the
  // trigger on S.ORDERS becomes TR_ORDERS.
  tr->SetNameMask(QStringLiteral("TR_%TABLE_NP%"));
  tr->ParentNameChanged();
  int count = 0;
  // Parts of a table count by their schema-qualified names.
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("s.tr_orders"), count));
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("TR_ORDERS"), count));
  EXPECT_EQ(count, 0);
  // Renaming the table also renames its trigger through the mask, and the next two queries follow
  // the new name.
  t->SetName(QStringLiteral("S.SALES"));
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("S.TR_SALES"), count));
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("S.TR_ORDERS"), count));
  EXPECT_EQ(count, 0);
  // Deleting the trigger changes the answer for its name.
  delete tr;
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("S.TR_SALES"), count));
  EXPECT_EQ(count, 0);
  // A table that is only on another page is not counted twice.
  TDesignPage* p = M.Pages()->CreatePage();
  // CopyInstance puts a second design object for the same table on page p. The uniqueness answer
  // for the table's name does not change.
  t->CopyInstance(p->ObjectList());
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("S.SALES"), count));
}

TEST_F(ModelTest, SetCounterTypeRebasesPropertiesOnTheTarget) {
  M.Schema2()->LoadFromFile(SchemaFile("ORACLE11G"));
  TSequence* s = M.Sequences()->Add(QStringLiteral("S"), aitSequence);
  // A new sequence takes the target's sequence defaults, so Increment starts at 1.
  EXPECT_EQ(s->FProperties.GetValue(u"Increment"), QStringLiteral("1"));
  s->FProperties.Write(QStringLiteral("Increment"), QStringLiteral("5"));
  // Switching to undefined and back keeps the value 5 written above. Switching kinds does not
  // reset values that both kinds have.
  s->SetCounterType(aitUndefined);
  EXPECT_EQ(s->FProperties.GetValue(u"Increment"), QStringLiteral("5"));
  s->SetCounterType(aitSequence);
  EXPECT_EQ(s->FProperties.GetValue(u"Increment"), QStringLiteral("5"));
  // Oracle has no generator properties.
  s->SetCounterType(aitGenerator);
  EXPECT_EQ(s->FProperties.Count(), 0);

  M.Schema2()->LoadFromFile(SchemaFile("FIREBIRD2"));
  TXMLDocument doc;
  // CTYPE 1 reads back as a generator and CTYPE 7 as undefined, as the checks below show.
  doc.SetXML(QStringLiteral("<R><SEQUENCE><NAME>G</NAME><CTYPE>1</CTYPE></SEQUENCE>"
                            "<SEQUENCE><NAME>X</NAME><CTYPE>7</CTYPE></SEQUENCE></R>"));
  auto* g = static_cast<TSequence*>(M.Sequences()->NewItem());
  g->ReadXML(doc.Root()->Items(0));
  EXPECT_EQ(g->CounterType(), aitGenerator);
  TInputFieldValues defaults;
  // G had no property elements in its XML, so reading it fills the Firebird generator defaults,
  // which hold one value.
  M.Schema2()->GeneratorProperties().GetDefaultValues(defaults);
  ASSERT_EQ(defaults.Count(), 1);
  EXPECT_EQ(g->FProperties, defaults);
  auto* x = static_cast<TSequence*>(M.Sequences()->NewItem());
  x->ReadXML(doc.Root()->Items(1));
  EXPECT_EQ(x->CounterType(), aitUndefined);

  TStringObjects list;
  // GetObjects keeps items of the listed kinds in collection order: S, which became a generator
  // above, then G, then X.
  M.Sequences()->GetObjects(list, {aitGenerator, aitUndefined});
  ASSERT_EQ(list.size(), 3); // S, a generator by now, G and X
  EXPECT_EQ(list[0].Object, s);
  EXPECT_EQ(list[1].Object, g);
  // The name is matched ignoring case, but the kind must match too: the same name looked up as a
  // sequence gives nullptr.
  EXPECT_EQ(M.Sequences()->LocateCounterType(QStringLiteral("g"), aitGenerator), g);
  EXPECT_EQ(M.Sequences()->LocateCounterType(QStringLiteral("g"), aitSequence), nullptr);
}

TEST_F(ModelTest, DomainsAndSequencesSurviveTheModelFile) {
  TDomain* d = M.Domains()->Add(QStringLiteral("CODE"), QStringLiteral("VARCHAR"));
  d->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("8"));
  d->FDescription = QStringLiteral("short code");
  d->FComments = QStringLiteral("c");
  d->FGenerateDB = false;
  TSequence* s = M.Sequences()->Add(QStringLiteral("SEQ"), aitSequence);
  s->FProperties.Write(QStringLiteral("Increment"), QStringLiteral("3"));
  s->FDescription = QStringLiteral("numbers");
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  t->Columns()->Add(QStringLiteral("C"), QStringLiteral("@code"));
  auto* todo = M.TodoList()->Add();
  todo->FOwner = QStringLiteral("ann");
  todo->FPriority = 7;
  todo->FCompleted = true;

  const QString xml = M.GetModelXML();
  // The saved XML holds the full type text, built from the type and its Length: VARCHAR(8).
  EXPECT_TRUE(xml.contains(QStringLiteral("<FULLTYPE>VARCHAR(8)")));
  TModelHolder copy;
  copy.SetModelXML(xml);
  ASSERT_EQ(copy.Domains()->Count(), 1);
  TDomain* d2 = copy.Domains()->Items(0);
  // Object identifiers are kept across save and load.
  EXPECT_EQ(d2->ObjectID(), d->ObjectID());
  EXPECT_EQ(d2->DataTypeDef(), QStringLiteral("VARCHAR"));
  // ValueLines is needed because names read back from XML are element names, whose letters can
  // differ from those written in code.
  EXPECT_EQ(ValueLines(d2->DataTypeDefValues()), ValueLines(d->DataTypeDefValues()));
  EXPECT_EQ(d2->FDescription, d->FDescription);
  EXPECT_EQ(d2->FComments, d->FComments);
  EXPECT_FALSE(d2->FGenerateDB);
  ASSERT_EQ(copy.Sequences()->Count(), 1);
  EXPECT_EQ(copy.Sequences()->Items(0)->CounterType(), aitSequence);
  EXPECT_EQ(ValueLines(copy.Sequences()->Items(0)->FProperties), ValueLines(s->FProperties));
  EXPECT_EQ(copy.Sequences()->Items(0)->FDescription, QStringLiteral("numbers"));
  // Domains are read before the tables, so the column finds its domain.
  TDbTable* t2 = copy.Pages()->MainPage()->GetTableByName(QStringLiteral("T"));
  ASSERT_NE(t2, nullptr);
  TDomainInfo info;
  EXPECT_TRUE(t2->Columns()->ColumnByName(QStringLiteral("C"))->GetDomain(info));
  ASSERT_EQ(copy.TodoList()->Count(), 1);
  EXPECT_EQ(copy.TodoList()->Items(0)->FOwner, QStringLiteral("ann"));
  EXPECT_EQ(copy.TodoList()->Items(0)->FPriority, 7);
  EXPECT_TRUE(copy.TodoList()->Items(0)->FCompleted);
  // A second save gives the same text.
  EXPECT_EQ(copy.GetModelXML(), xml);
}

TEST_F(ModelTest, TodoListOwnersCategoriesAndEmptyList) {
  // Adds three items; "ann" appears twice, once for each category.
  for (auto [owner, cat] : {std::pair{"ann", "ui"}, {"bob", "db"}, {"ann", "db"}}) {
    TTodoItem* i = M.TodoList()->Add();
    i->FOwner = QString::fromLatin1(owner);
    i->FCategory = QString::fromLatin1(cat);
  }
  QStringList owners{QStringLiteral("bob")};
  // GetOwners adds only owners not already in the list and keeps existing entries first. Starting
  // from {"bob"}, the items ann, bob and ann give "bob" and "ann".
  M.TodoList()->GetOwners(owners);
  EXPECT_EQ(owners, (QStringList{"bob", "ann"}));
  QStringList cats;
  // Categories come out once each, in the order first seen: "ui", then "db".
  M.TodoList()->GetCategories(cats);
  EXPECT_EQ(cats, (QStringList{"ui", "db"}));
  M.TodoList()->Clear();
  EXPECT_FALSE(M.GetModelXML().contains(QStringLiteral("TODOLIST")));
}

TEST_F(ModelTest, DomainTranslateReportsMappedAndInvalidTypes) {
  TDomain* a = M.Domains()->Add(QStringLiteral("A"), QStringLiteral("VARCHAR"));
  a->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("25"));
  TDomain* b = M.Domains()->Add(QStringLiteral("B"), QStringLiteral("BOX"));
  TDomain* c = M.Domains()->Add(QStringLiteral("C"), QStringLiteral("INTEGER"));
  TSchema2 oracle;
  oracle.LoadFromFile(SchemaFile("ORACLE11G"));
  // A default type the target lacks: BOX, unmapped, falls back to nothing.
  oracle.SetDefaultDataType(QStringLiteral("NOPE"));
  TReportWriter w;
  // VARCHAR maps to VARCHAR2 and keeps its Length. INTEGER stays as it is and writes no message.
  // BOX has no mapping and takes the target's default type.
  M.Domains()->Translate(&oracle, &w);
  EXPECT_EQ(a->DataTypeDef(), QStringLiteral("VARCHAR2"));
  EXPECT_EQ(a->DataTypeDefValues().GetValue(u"Length"), QStringLiteral("25"));
  EXPECT_EQ(c->DataTypeDef(), QStringLiteral("INTEGER"));
  // The expected type is read from DefaultDataTypeDef, since "NOPE" is not a type of the target.
  const QString fallback = oracle.DefaultDataTypeDef()->Name();
  EXPECT_EQ(b->DataTypeDef(), fallback);
  // Message 3 reports a mapped type and message 4 a fallback; each takes the old type and the new
  // type as arguments.
  EXPECT_EQ(w.Messages, (QStringList{"3:VARCHAR,VARCHAR2", "4:BOX," + fallback}));
}

TEST_F(ModelTest, SequenceTranslateConvertsOrRemovesKinds) {
  struct Case {
    bool sequences, generators;
    QStringList messages;
    int remaining; // items left, the undefined one included
    TCounterType genBecomes, seqBecomes;
  } cases[] = {
      {true, false, {"708:G"}, 3, aitSequence, aitSequence},
      {false, true, {"709:S"}, 3, aitGenerator, aitGenerator},
      {true, true, {}, 3, aitGenerator, aitSequence},
      {false, false, {"706:", "707:"}, 1, aitUndefined, aitUndefined},
  };
  for (const Case& c : cases) {
    // Cleared each round, so every case starts from the same three items.
    M.Sequences()->Clear();
    TSequence* g = M.Sequences()->Add(QStringLiteral("G"), aitGenerator);
    TSequence* s = M.Sequences()->Add(QStringLiteral("S"), aitSequence);
    // The undefined item is never removed, so every remaining count includes it.
    M.Sequences()->Add(QStringLiteral("U"), aitUndefined);
    TSchema2 dest;
    dest.LoadFromFile(SchemaFile("ORACLE11G"));
    dest.SetUseSequences(c.sequences);
    dest.SetUseGenerators(c.generators);
    TReportWriter w;
    M.Sequences()->Translate(&dest, &w);
    EXPECT_EQ(w.Messages, c.messages);
    // Translate sets the writer's object name to "Database".
    EXPECT_EQ(w.ObjectName(), QStringLiteral("Database"));
    ASSERT_EQ(M.Sequences()->Count(), c.remaining);
    // g and s are checked only when they were kept, so pointers to removed items are never read.
    if (c.remaining == 3) {
      EXPECT_EQ(g->CounterType(), c.genBecomes);
      EXPECT_EQ(s->CounterType(), c.seqBecomes);
      // A sequence on Oracle takes its sequence properties.
      if (s->CounterType() == aitSequence) {
        // After conversion, S holds Oracle's sequence defaults, where Increment is 1.
        EXPECT_EQ(s->FProperties.GetValue(u"Increment"), QStringLiteral("1"));
      }
    }
  }
}

TEST_F(ModelTest, AutoIncrementTriggerCreatedUpdatedAndDeletedWithItsSequence) {
  M.Schema2()->LoadFromFile(SchemaFile("ORACLE11G"));
  TDbTable* t = AddTable(QStringLiteral("S.ORDERS"), {QStringLiteral("*ID")});
  TColumn* id = t->Columns()->ColumnByName(QStringLiteral("ID"));
  id->SetAutoIncrement(true);
  ASSERT_TRUE(id->AutoIncrement());
  // This name is taken, so the sequence created for the trigger gets the suffix 1: SEQ_AI_ORDERS1.
  M.Sequences()->Add(QStringLiteral("SEQ_AI_ORDERS"), aitSequence); // taken

  TSchema2 oracle;
  oracle.LoadFromFile(SchemaFile("ORACLE11G"));
  TReportWriter w;
  t->TranslateAutoIncrementColumns(&oracle, &w);
  TTriggers* triggers = t->TableData()->Triggers();
  ASSERT_EQ(triggers->Count(), 1);
  TTrigger* tr = triggers->Items(0);
  // The trigger name uses the table name without its schema.
  EXPECT_EQ(tr->Name(), QStringLiteral("TR_AI_ORDERS"));
  EXPECT_TRUE(tr->FAI_Enabled);
  EXPECT_FALSE(tr->FAI_UserDefined);
  EXPECT_EQ(tr->FAI_Column, QStringLiteral("ID"));
  EXPECT_EQ(tr->FAI_Sequence, QStringLiteral("SEQ_AI_ORDERS1"));
  EXPECT_EQ(tr->FCode, oracle.AutoIncrementTriggerCode());
  TSequence* s = M.Sequences()->LocateCounterType(tr->FAI_Sequence, aitSequence);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FProperties.GetValue(u"StartWith"), QStringLiteral("1"));
  // Message 509 reports a new trigger, naming the trigger and the table.
  EXPECT_EQ(w.Messages, QStringList{QStringLiteral("509:TR_AI_ORDERS,S.ORDERS")});
  int used = 0;
  // The usage lookup ignores case, so the lower-case name finds the one trigger that uses it.
  M.CountSequenceUsage(QStringLiteral("seq_ai_orders1"), used);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(M.ShowSequenceUsage(s).Entries, QStringList{QStringLiteral("S.ORDERS.TR_AI_ORDERS")});

  // Converted again: the trigger's code is refreshed, nothing new is made.
  tr->FCode = QStringLiteral("old");
  w.Messages.clear();
  t->TranslateAutoIncrementColumns(&oracle, &w);
  EXPECT_EQ(triggers->Count(), 1);
  EXPECT_EQ(tr->FCode, oracle.AutoIncrementTriggerCode());
  EXPECT_EQ(w.Messages, QStringList{QStringLiteral("510:TR_AI_ORDERS,S.ORDERS")});
  // Both sequences remain: the one that was taken, and SEQ_AI_ORDERS1.
  EXPECT_EQ(M.Sequences()->Count(), 2);

  // Onto a target whose integer is an identity: the trigger and its
  // sequence go, the unrelated sequence stays.
  TSchema2 mssql;
  mssql.LoadFromFile(SchemaFile("MSSQLSERVER2008"));
  // The column type is set to INT to match the SQL Server target.
  id->SetDataTypeDef(QStringLiteral("INT"));
  w.Messages.clear();
  t->TranslateAutoIncrementColumns(&mssql, &w);
  EXPECT_EQ(triggers->Count(), 0);
  // Message 511 reports the removed trigger. Its sequence SEQ_AI_ORDERS1 goes with it.
  EXPECT_EQ(w.Messages, QStringList{QStringLiteral("511:TR_AI_ORDERS,S.ORDERS")});
  ASSERT_EQ(M.Sequences()->Count(), 1);
  EXPECT_EQ(M.Sequences()->Items(0)->Name(), QStringLiteral("SEQ_AI_ORDERS"));
}

TEST_F(ModelTest, TriggerLosesLinksToSequencesTheTargetCannotHave) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  M.Sequences()->Add(QStringLiteral("GEN"), aitGenerator);
  M.Sequences()->Add(QStringLiteral("SEQ"), aitSequence);
  struct Case {
    const char* sequence;
    bool useSequences, useGenerators;
    QString message; // empty: the link stays
  } cases[] = {
      {"SEQ", true, false, {}},
      {"seq", false, true, "306:TR,seq"},
      {"GEN", true, false, "305:TR,GEN"},
      {"GEN", false, true, {}},
      {"NONE", true, true, "306:TR,NONE"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh trigger and deletes it at the end, so table T keeps no triggers
    // between cases.
    auto* tr = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
    tr->SetName(QStringLiteral("TR"));
    tr->FAI_Sequence = QString::fromLatin1(c.sequence);
    TSchema2 dest;
    dest.LoadFromFile(SchemaFile("FIREBIRD2"));
    dest.SetUseSequences(c.useSequences);
    dest.SetUseGenerators(c.useGenerators);
    TReportWriter w;
    tr->Translate(&dest, &w);
    EXPECT_EQ(w.Messages.join(QLatin1Char('|')), c.message) << c.sequence;
    // The link is emptied exactly when a message was written.
    EXPECT_EQ(tr->FAI_Sequence.isEmpty(), !c.message.isEmpty()) << c.sequence;
    delete tr;
  }
}

// A generated model of 10,000 tables: naming and uniqueness answer through the
// name indexes, so this stays quick where scanning every object per question
// would take minutes.
TEST_F(ModelTest, NamingAndUniquenessOnTenThousandTables) {
  constexpr int kTables = 10000;
  QElapsedTimer timer;
  timer.start();
  QList<TDbTable*> tables;
  for (int i = 0; i < kTables; ++i) {
    // Each table gets a name and a primary-key column. UpdatePrimaryKeyConstraint creates the key
    // PK_Tn, and RegisterObject enters the table into the page's name lookup.
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(QStringLiteral("T") + QString::number(i));
    t->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    t->UpdatePrimaryKeyConstraint();
    Main()->RegisterObject(t);
    tables.append(t);
  }
  EXPECT_EQ(tables[1234]->Name(), QStringLiteral("T1234"));
  int count = 0;
  for (int i = 0; i < kTables; ++i) {
    // Table Tn and key PK_Tn each have one holder, so both names are reported unique, ignoring
    // case.
    ASSERT_TRUE(M.NameIsUnique(QStringLiteral("t") + QString::number(i), count)) << i;
    ASSERT_TRUE(M.NameIsUnique(QStringLiteral("PK_T") + QString::number(i), count)) << i;
  }
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("ID"), count));
  EXPECT_EQ(count, 0);

  // T52 up to T5999 exist, so the new table counts on to T51000.
  auto* extra = new TDbTable(Main()->ObjectList());
  // The name T5 is taken, so registering the table appends a counter.
  extra->SetName(QStringLiteral("T5"));
  Main()->RegisterObject(extra);
  EXPECT_EQ(extra->Name(), QStringLiteral("T51000"));
  // A view shares the name space of tables.
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("t9999"));
  Main()->RegisterObject(v);
  // The name clashes with table T9999, ignoring case. The counter starts at 2, giving "t99992",
  // and the letters of the given name are kept.
  EXPECT_EQ(v->Name(), QStringLiteral("t99992"));
  M.Domains()->Add(QStringLiteral("T42"), QStringLiteral("INTEGER"));
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("T42"), count));
  // The new domain and table T42 both hold the name, so the count is 2.
  EXPECT_EQ(count, 2);
  // The time is only printed, not checked.
  std::cout << "[ info ] 10,000 tables built, named and checked in " << timer.elapsed() << " ms\n";
}
