#pragma once
// One feature-rich model per target, for the golden scripts: schemas where the
// target has them, composite keys, a self-reference, identifying and
// non-identifying relationships with rules, unique constraints, ordered
// indexes, checks, triggers, views, sequences or generators, domains,
// auto-increment columns and comments, each only where the target has it.

#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QString>
#include <QStringList>

namespace golden {

enum class TFamily {
  PostgreSQL,
  MySQL,
  Firebird,
  Oracle,
  SqlServer,
  SQLite,
  DB2,
  Access,
  Ingres,
  MaxDB,
  Informix,
  Other
};

inline TFamily FamilyOf(const QString& ShortName) {
  const QString n = ShortName.toUpper();
  if (n.startsWith(u"POSTGRESQL")) return TFamily::PostgreSQL;
  if (n.startsWith(u"MYSQL")) return TFamily::MySQL;
  if (n.startsWith(u"FIREBIRD") || n.startsWith(u"INTERBASE")) return TFamily::Firebird;
  if (n.startsWith(u"ORACLE")) return TFamily::Oracle;
  if (n.startsWith(u"MSSQL")) return TFamily::SqlServer;
  if (n.startsWith(u"SQLITE")) return TFamily::SQLite;
  if (n.startsWith(u"DB2")) return TFamily::DB2;
  if (n.startsWith(u"MSACCESS")) return TFamily::Access;
  if (n.startsWith(u"INGRES")) return TFamily::Ingres;
  if (n.startsWith(u"MAXDB")) return TFamily::MaxDB;
  if (n.startsWith(u"INFORMIX")) return TFamily::Informix;
  return TFamily::Other;
}

// Code that the model holds as text, written for each family.
struct TCode {
  QString Trigger; // on orders; [status] is a column reference
  QString View;
  QString Routine; // a procedure or function
  bool GlobalRoutine = false;
  QString TriggerComment = QStringLiteral("Orders start as 'NEW'");
};

inline TCode CodeFor(TFamily F) {
  const QString view = QStringLiteral(
      "CREATE VIEW %VIEW_NAME% AS\r\nSELECT c.id, c.name, o.order_date\r\nFROM customer c\r\n"
      "  INNER JOIN orders o ON o.customer_id = c.id");
  switch (F) {
  case TFamily::PostgreSQL:
    return {QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% BEFORE INSERT ON %TABLE_NAME%\r\n"
                           "FOR EACH ROW EXECUTE PROCEDURE orders_default_status()"),
            view,
            QStringLiteral("CREATE FUNCTION %ROUTINE_NAME%() RETURNS trigger AS $$\r\nBEGIN\r\n"
                           "  NEW.status := COALESCE(NEW.status, 'NEW');\r\n  RETURN NEW;\r\n"
                           "END;\r\n$$ LANGUAGE plpgsql"),
            true};
  case TFamily::MySQL:
    return {QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% BEFORE INSERT ON %TABLE_NAME%\r\n"
                           "FOR EACH ROW SET NEW.[status] = COALESCE(NEW.[status], 'NEW')"),
            view,
            QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME%()\r\n"
                           "SELECT COUNT(*) FROM customer"),
            false};
  case TFamily::Firebird:
    return {
        QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% FOR %TABLE_NAME%\r\n"
                       "ACTIVE BEFORE INSERT POSITION 1\r\nAS\r\nBEGIN\r\n"
                       "  IF (NEW.[status] IS NULL) THEN NEW.[status] = 'NEW';\r\nEND"),
        view,
        QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME%\r\nRETURNS (N INTEGER)\r\nAS\r\nBEGIN\r\n"
                       "  SELECT COUNT(*) FROM customer INTO :N;\r\n  SUSPEND;\r\nEND"),
        false};
  case TFamily::Oracle:
    return {
        QStringLiteral("CREATE OR REPLACE TRIGGER %TRIGGER_NAME%\r\nBEFORE INSERT ON "
                       "%TABLE_NAME%\r\nFOR EACH ROW\r\nBEGIN\r\n  IF :NEW.[status] IS NULL "
                       "THEN\r\n    :NEW.[status] := 'NEW';\r\n  END IF;\r\nEND;"),
        view,
        QStringLiteral("CREATE OR REPLACE PROCEDURE %ROUTINE_NAME% AS\r\nBEGIN\r\n  NULL;\r\nEND;"),
        false};
  case TFamily::SqlServer:
    return {QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME% AFTER INSERT AS\r\n"
                           "UPDATE o SET [status] = 'NEW'\r\nFROM %TABLE_NAME% o JOIN inserted i "
                           "ON i.[id] = o.[id]\r\nWHERE o.[status] IS NULL"),
            view,
            QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME% AS\r\nSELECT COUNT(*) FROM customer"),
            false};
  case TFamily::SQLite:
    return {
        QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% AFTER INSERT ON %TABLE_NAME%\r\n"
                       "FOR EACH ROW WHEN NEW.[status] IS NULL\r\nBEGIN\r\n"
                       "  UPDATE %TABLE_NAME% SET [status] = 'NEW' WHERE [id] = NEW.[id];\r\nEND"),
        view, QString(), false};
  case TFamily::DB2:
    return {QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% NO CASCADE BEFORE INSERT ON "
                           "%TABLE_NAME%\r\nREFERENCING NEW AS N FOR EACH ROW MODE DB2SQL\r\n"
                           "WHEN (N.[status] IS NULL)\r\n  SET N.[status] = 'NEW'"),
            view,
            QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME%()\r\nLANGUAGE SQL\r\nBEGIN\r\n  "
                           "DECLARE N INTEGER;\r\n  SELECT COUNT(*) INTO N FROM customer;\r\nEND"),
            false};
  case TFamily::Access:
    return {QString(), view, QString(), false};
  case TFamily::Ingres:
    // Ingres fires database procedures from rules; the procedure is created first.
    return {QStringLiteral("CREATE RULE %TRIGGER_NAME% AFTER INSERT ON %TABLE_NAME%\r\n"
                           "EXECUTE PROCEDURE customer_count"),
            view,
            QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME% AS\r\nDECLARE n INTEGER NOT NULL;\r\n"
                           "BEGIN\r\n  SELECT COUNT(*) INTO :n FROM customer;\r\n"
                           "  RETURN :n;\r\nEND"),
            false};
  case TFamily::MaxDB:
    return {
        // Trigger and DB procedure code names its tables with their schema.
        QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% FOR %TABLE_NAME% AFTER INSERT EXECUTE (\r\n"
                       "  INSERT INTO app.audit_log (id, note) VALUES (:NEW.[id], 'order');\r\n)"),
        view,
        QStringLiteral("CREATE DBPROC %ROUTINE_NAME% (OUT n INTEGER) AS\r\n"
                       "  SELECT COUNT(*) INTO :n FROM app.audit_log;"),
        false, QStringLiteral("Logs new orders")};
  case TFamily::Informix:
    // A triggered action may not change the triggering table: this one dates
    // the customer's first order instead.
    return {QStringLiteral("CREATE TRIGGER %TRIGGER_NAME% INSERT ON %TABLE_NAME%\r\n"
                           "REFERENCING NEW AS n\r\nFOR EACH ROW\r\n"
                           "  (UPDATE customer SET created = TODAY\r\n"
                           "   WHERE id = n.customer_id AND created IS NULL)"),
            view,
            QStringLiteral("CREATE PROCEDURE %ROUTINE_NAME%()\r\nRETURNING INTEGER;\r\n"
                           "  DEFINE n INTEGER;\r\n  SELECT COUNT(*) INTO n FROM customer;\r\n"
                           "  RETURN n;\r\nEND PROCEDURE"),
            false, QStringLiteral("Dates the customer's first order")};
  case TFamily::Other:
    break;
  }
  return {QString(), view, QString(), false};
}

// Where the model names the schema "app", its begin and end scripts make and
// remove it: a schema of its own, or the user that owns it.
struct TSchemaScript {
  QString Create;
  QString Drop;
};

inline TSchemaScript SchemaScriptFor(TFamily F, const QString& Term) {
  switch (F) {
  case TFamily::PostgreSQL:
  case TFamily::MySQL:
  case TFamily::SqlServer:
  case TFamily::MaxDB:
    return {QStringLiteral("CREATE SCHEMA app"), QStringLiteral("DROP SCHEMA app")};
  case TFamily::DB2:
    return {QStringLiteral("CREATE SCHEMA app"), QStringLiteral("DROP SCHEMA app RESTRICT")};
  case TFamily::Oracle:
    // A schema is a user; the tables a DBA creates there count on its quota.
    return {QStringLiteral("CREATE USER app IDENTIFIED EXTERNALLY") + Term +
                QStringLiteral("\r\nGRANT UNLIMITED TABLESPACE TO app"),
            QStringLiteral("DROP USER app CASCADE")};
  default:
    // Owners are users that the database administrator names freely.
    return {};
  }
}

class TGoldenBuilder {
public:
  TGoldenBuilder(TModelHolder& AHolder, const QString& AShortName)
      : H(AHolder), S(*AHolder.Schema2()), F(FamilyOf(AShortName)) {}

  void Build() {
    TModel* m = H.Model();
    m->FTitle = QStringLiteral("Golden orders");
    m->FVersion = QStringLiteral("1.0");
    // The scripts end without a terminator: the generator adds it.
    m->FBeginScript = S.ScriptCommentBegin() + QStringLiteral(" %MODEL_TITLE% for %MODEL_DBMS%");
    if (!S.ScriptCommentEnd().isEmpty()) m->FBeginScript += u' ' + S.ScriptCommentEnd();
    if (S.UseSchemas()) {
      const TSchemaScript app = SchemaScriptFor(F, S.GetScriptTerminator());
      if (!app.Create.isEmpty()) m->FBeginScript += QStringLiteral("\r\n") + app.Create;
      m->FEndScriptDrop = app.Drop;
    }

    TDomain* amount = nullptr;
    if (S.UseDomains()) {
      amount = H.Domains()->Add(QStringLiteral("d_amount"),
                                Type({"DECIMAL", "NUMERIC", "FIXED", "MONEY"}));
      SetProps(amount->DataTypeDefValues(),
               {{"Length", "10"}, {"Decimals", "2"}, {"Check", "VALUE >= 0"}, {"Default", "0"}});
      amount->FComments = QStringLiteral("Money amounts");
    }
    if (S.UseSequences()) {
      TSequence* s = H.Sequences()->Add(QStringLiteral("seq_invoice"), aitSequence);
      s->SetCounterType(aitSequence, &S);
      SetProps(s->FProperties,
               {{"StartWith", "1000"}, {"Increment", "1"}, {"InitialValue", "1000"}});
      s->FComments = QStringLiteral("Invoice numbers");
    }
    if (S.UseGenerators()) {
      TSequence* g = H.Sequences()->Add(QStringLiteral("gen_ticket"), aitGenerator);
      g->SetCounterType(aitGenerator, &S);
      SetProps(g->FProperties, {{"InitialValue", "1"}});
    }

    const QString intType = Type({"INTEGER", "INT", "LONG", "NUMBER"});
    const QString textType = Type({"VARCHAR", "VARCHAR2", "TEXT", "NVARCHAR"});
    const QString decType = Type({"DECIMAL", "NUMERIC", "NUMBER", "FIXED", "CURRENCY", "DOUBLE"});
    const QString dateType = Type({"DATE", "DATETIME", "TIMESTAMP"});

    // customer: auto-increment key, unique e-mail, descending name index.
    TDbTable* customer = Table(QStringLiteral("customer"));
    TColumn* id = Column(customer, QStringLiteral("id"), AutoIncType(intType), true);
    id->SetAutoIncrement(id->AllowAutoIncrement());
    Column(customer, QStringLiteral("name"), textType, true, {{"Length", "60"}})
        ->SetDescription(QStringLiteral("Full name"));
    Column(customer, QStringLiteral("email"), textType, false, {{"Length", "120"}});
    Column(customer, QStringLiteral("created"), dateType, false);
    customer->TableData()->SetComment(QStringLiteral("Customer's master data"));
    Key(customer, QStringLiteral("uq_customer_email"), {QStringLiteral("email")}, true, true);
    TIndexKey* byName = Key(customer, QStringLiteral("ix_customer_name"), {}, false, false);
    byName->AddColumn(QStringLiteral("name"), true);

    // orders: checks, a default, a trigger and an index on the foreign key.
    TDbTable* orders = Table(QStringLiteral("orders"));
    Column(orders, QStringLiteral("id"), intType, true);
    Column(orders, QStringLiteral("customer_id"), intType, true);
    Column(orders, QStringLiteral("order_date"), dateType, true);
    Column(orders, QStringLiteral("total"), decType, false,
           {{"Length", "12"}, {"Decimals", "2"}, {"Check", "VALUE >= 0"}});
    Column(orders, QStringLiteral("status"), textType, false, {{"Length", "10"}});
    Key(orders, QStringLiteral("ix_orders_customer"), {QStringLiteral("customer_id")}, false,
        false);
    if (S.UseCheckConstraints()) {
      auto* cc = static_cast<TCheckConstraint*>(orders->TableData()->CheckConstraints()->NewItem());
      cc->SetNameMask(QStringLiteral("cc_orders_status"));
      cc->SetName(QStringLiteral("cc_orders_status"));
      cc->FCondition = QStringLiteral("[status] IN ('NEW', 'PAID', 'SENT')");
    }
    const TCode code = CodeFor(F);
    if (S.UseTriggers() && !code.Trigger.isEmpty()) {
      auto* tr = static_cast<TTrigger*>(orders->TableData()->Triggers()->NewItem());
      tr->SetNameMask(QStringLiteral("tr_orders_status"));
      tr->SetName(QStringLiteral("tr_orders_status"));
      tr->FCode = code.Trigger;
      tr->FComment = code.TriggerComment;
    }

    // order_line: composite key, part of it identifying the order.
    TDbTable* line = Table(QStringLiteral("order_line"));
    Column(line, QStringLiteral("order_id"), intType, true)->SetPrimaryKey(true);
    Column(line, QStringLiteral("line_no"), intType, true)->SetPrimaryKey(true);
    Column(line, QStringLiteral("product"), textType, true, {{"Length", "80"}});
    Column(line, QStringLiteral("quantity"), intType, true,
           {{"Check", "VALUE > 0"}, {"Default", "1"}});
    Column(line, QStringLiteral("amount"), amount ? QLatin1Char('@') + amount->Name() : decType,
           false,
           amount ? QList<QPair<const char*, const char*>>{}
                  : QList<QPair<const char*, const char*>>{{"Length", "10"}, {"Decimals", "2"}});
    line->UpdatePrimaryKeyConstraint();

    // employee: a self-reference.
    TDbTable* employee = Table(QStringLiteral("employee"));
    Column(employee, QStringLiteral("id"), intType, true);
    Column(employee, QStringLiteral("manager_id"), intType, false);
    Column(employee, QStringLiteral("name"), textType, true, {{"Length", "60"}});

    if (S.UseSchemas()) {
      TDbTable* log = Table(QStringLiteral("app.audit_log"));
      Column(log, QStringLiteral("id"), intType, true);
      Column(log, QStringLiteral("note"), textType, false, {{"Length", "200"}});
      // A backslash, which the MySQL family doubles inside literals.
      log->TableData()->SetComment(QStringLiteral("Kept apart, as in C:\\logs\\audit"));
    }
    for (TDbTable* t : {customer, orders, employee}) {
      t->Columns()->Items(0)->SetPrimaryKey(true);
      t->UpdatePrimaryKeyConstraint();
    }
    // Keys set, the auto-increment triggers and counters follow.
    customer->TranslateAutoIncrementColumns(&S, nullptr);

    Relation(QStringLiteral("fk_orders_customer"), customer, orders, {QStringLiteral("id")},
             {QStringLiteral("customer_id")}, QString(), QStringLiteral("RESTRICT"), true);
    Relation(QStringLiteral("fk_line_orders"), orders, line, {QStringLiteral("id")},
             {QStringLiteral("order_id")}, QStringLiteral("CASCADE"), QStringLiteral("CASCADE"),
             true)
        ->RelationData()
        ->SetComment(QStringLiteral("Lines belong to their order"));
    Relation(QStringLiteral("fk_employee_manager"), employee, employee, {QStringLiteral("id")},
             {QStringLiteral("manager_id")}, QString(), QStringLiteral("SET NULL"), false);

    if (S.UseViews()) {
      auto* v = new TDbView(Main());
      v->SetName(QStringLiteral("v_customer_orders"));
      v->ViewData()->FSQL = code.View;
      v->ViewData()->SetComment(QStringLiteral("Orders with their customer"));
      // A second view right after it, also without a terminator: each must
      // end on its own, or the two run into one statement.
      auto* totals = new TDbView(Main());
      totals->SetName(QStringLiteral("v_order_totals"));
      totals->ViewData()->FSQL =
          QStringLiteral("CREATE VIEW %VIEW_NAME% AS\r\nSELECT o.customer_id, COUNT(*) AS n\r\n"
                         "FROM orders o\r\nGROUP BY o.customer_id");
    }
    if (S.UseRoutines() && !code.Routine.isEmpty()) {
      auto* g = new TDbRoutineGroup(Main());
      g->SetName(QStringLiteral("routines"));
      TRoutine* r = g->GroupData()->CreateRoutine();
      r->SetName(code.GlobalRoutine ? QStringLiteral("orders_default_status")
                                    : QStringLiteral("customer_count"));
      // The kind the definition lists first among its own: MaxDB names
      // procedures DBPROC.
      const QStringList kinds = S.RoutineTypes();
      QString kind = kinds.value(0, QStringLiteral("PROCEDURE"));
      if (code.GlobalRoutine)
        kind = QStringLiteral("FUNCTION");
      else if (kinds.contains(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive))
        kind = QStringLiteral("PROCEDURE");
      r->FRoutineType = kind;
      r->FCreateScript = code.Routine;
      r->FScope = code.GlobalRoutine ? rsGlobal : rsDefault;
      r->FComments = QStringLiteral("A routine");
    }
  }

private:
  TDesignObjectList* Main() { return H.Pages()->MainPage()->ObjectList(); }

  // The first of Names the target defines.
  QString Type(std::initializer_list<const char*> Names) const {
    for (const char* n : Names)
      if (S.DataTypeDefExists(QString::fromLatin1(n))) return QString::fromLatin1(n);
    return S.DefaultDataType();
  }
  // A type that counts by itself: a serial type, or the integer type when it
  // has an identity clause or a trigger.
  QString AutoIncType(const QString& IntType) const {
    for (const char* n : {"SERIAL", "COUNTER"})
      if (const TDataTypeDef* d = S.GetDataTypeDef(QString::fromLatin1(n)))
        if (d->IsSerial()) return QString::fromLatin1(n);
    return IntType;
  }
  static void SetProps(TInputFieldValues& Values,
                       const QList<QPair<const char*, const char*>>& Props) {
    for (const auto& p : Props)
      if (Values.Lines().Contains(QString::fromLatin1(p.first)))
        Values.Write(QString::fromLatin1(p.first), QString::fromLatin1(p.second));
  }
  TDbTable* Table(const QString& Name) {
    auto* t = new TDbTable(Main());
    t->SetName(Name);
    return t;
  }
  TColumn* Column(TDbTable* T, const QString& Name, const QString& Type, bool Required,
                  const QList<QPair<const char*, const char*>>& Props = {}) {
    TColumn* c = T->Columns()->Add(Name, Type);
    c->SetRequired(Required);
    SetProps(c->DataTypeDefValues(), Props);
    return c;
  }
  TIndexKey* Key(TDbTable* T, const QString& Name, const QStringList& Columns, bool Unique,
                 bool Constraint) {
    auto* k = static_cast<TIndexKey*>(T->IndexKeys()->NewItem());
    k->SetNameMask(Name);
    k->SetName(Name);
    k->FUnique = Unique;
    k->FConstraint = Constraint;
    for (const QString& c : Columns)
      k->AddColumn(c, false);
    return k;
  }
  TDbRelation* Relation(const QString& Name, TDbTable* Parent, TDbTable* Child,
                        const QStringList& ParentColumns, const QStringList& ChildColumns,
                        const QString& UpdateRule, const QString& DeleteRule, bool Mandatory) {
    auto* r = new TDbRelation(Main());
    r->SetName(Name);
    r->Link(Parent, Child);
    TRelationshipData* d = r->RelationData();
    d->FSourceColumns = ParentColumns;
    d->FTargetColumns = ChildColumns;
    d->FParentMandatory = Mandatory;
    if (S.RefIntOnUpdate().contains(UpdateRule, Qt::CaseInsensitive)) d->FUpdateRule = UpdateRule;
    if (S.RefIntOnDelete().contains(DeleteRule, Qt::CaseInsensitive)) d->FDeleteRule = DeleteRule;
    H.Pages()->MainPage()->RegisterObject(r);
    return r;
  }

  TModelHolder& H;
  TSchema2& S;
  TFamily F;
};

} // namespace golden
