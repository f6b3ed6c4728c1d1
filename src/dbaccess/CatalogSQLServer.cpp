#include "dbaccess/CatalogReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

TCatalogSQLServer2000::TCatalogSQLServer2000() {
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotRoutine, cotTrigger, cotCheckConstraint};
}

TCatalogSQLServer2012::TCatalogSQLServer2012() {
  FObjectTypes = {cotTable,   cotForeignKey, cotView,           cotRoutine,
                  cotTrigger, cotSequence,   cotCheckConstraint};
}

QString TCatalogSQLServer2000::ExtendedProperty(const QString& Schema, const QString& Table,
                                                const QString& Column) {
  QString sql = QStringLiteral("SELECT * FROM ::fn_listextendedproperty ('MS_Description', "
                               "'user', ") +
                Quote(Schema) + QStringLiteral(", 'table', ") + Quote(Table) + QStringLiteral(", ");
  sql += Column.isNull() ? QStringLiteral("NULL, NULL)")
                         : QStringLiteral("'column', ") + Quote(Column) + QLatin1Char(')');
  try {
    auto q = NewQuery(sql);
    return q->Eof() ? QString() : q->StringValue(u"VALUE");
  } catch (const EQvError&) {
    return QString();
  }
}

void TCatalogSQLServer2000::ReverseTableColumns() {
  ReadColumns(true);
}

void TCatalogSQLServer2000::ReadColumns(bool SchemaCondition) {
  auto q = NewQuery(
      QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, "
                     "CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, "
                     "DATETIME_PRECISION, CHARACTER_SET_NAME, COLLATION_NAME, IS_NULLABLE, "
                     "COLUMN_DEFAULT, COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA+'.'+TABLE_NAME), "
                     "COLUMN_NAME, 'isIdentity') AS IS_IDENTITY, "
                     "COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA+'.'+TABLE_NAME), COLUMN_NAME, "
                     "'isComputed') AS IS_COMPUTED FROM INFORMATION_SCHEMA.COLUMNS") +
      (SchemaCondition ? SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA"))
                       : QString()) +
      QStringLiteral(" ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION"));
  TCatalogTable* last = nullptr;
  for (; !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"TABLE_SCHEMA");
    const QString table = q->NameValue(u"TABLE_NAME");
    TCatalogTable* t = GetCatalogTable(QualifyName(schema, table));
    if (!t) continue;
    if (t != last) {
      t->FComments = ExtendedProperty(schema, table, QString());
      last = t;
    }
    const QString column = q->NameValue(u"COLUMN_NAME");
    TCatalogColumn* c = t->FColumns.Add(column);
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = SameText(q->NameValue(u"IS_NULLABLE"), u"YES");
    if (q->IntegerValue(u"IS_COMPUTED") == 1) {
      c->FDataType = QStringLiteral("COMPUTED_COLUMN");
      c->WriteStringProperty(QStringLiteral("STATEMENT"), GetColumnFormula(schema, table, column));
      c->FNullable = true;
    } else {
      c->FDataType = TranslateDataType(q->NameValue(u"DATA_TYPE"));
    }
    ReadLengths(*q, c);
    if (Version() >= 2014)
      c->WriteIntegerProperty(QStringLiteral("FRACTIONAL_PRECISION"),
                              q->IntegerValue(u"DATETIME_PRECISION"));
    if (!q->IsNull(u"CHARACTER_SET_NAME"))
      c->WriteStringProperty(QStringLiteral("CHARACTERSET"), q->StringValue(u"CHARACTER_SET_NAME"));
    if (!FIgnoreCollationFlag && !q->IsNull(u"COLLATION_NAME"))
      c->WriteStringProperty(QStringLiteral("COLLATE"), q->StringValue(u"COLLATION_NAME"));
    if (q->IntegerValue(u"IS_IDENTITY") != 0) {
      c->FAutoIncrement = true;
      c->WriteStringProperty(QStringLiteral("IDENTITYSEED"), QStringLiteral("1"));
      c->WriteStringProperty(QStringLiteral("IDENTITYINCREMENT"), QStringLiteral("1"));
    }
    if (!q->IsNull(u"COLUMN_DEFAULT"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"),
                             StripParentheses(q->StringValue(u"COLUMN_DEFAULT")));
    if (Version() >= 2005 && q->IntegerValue(u"CHARACTER_MAXIMUM_LENGTH") == -1) {
      const QString t2 = UpperCase(c->FDataType);
      if (t2 == u"VARCHAR" || t2 == u"VARBINARY" || t2 == u"NVARCHAR")
        c->FDataType += QStringLiteral("(MAX)");
    }
    c->FDescription = ExtendedProperty(schema, table, column);
  }
}

QString TCatalogSQLServer2000::GetColumnFormula(const QString& Schema, const QString& Table,
                                                const QString& Column) {
  try {
    auto q =
        NewQuery(QStringLiteral("SELECT CM.TEXT AS FORMULA FROM SYSCOLUMNS CL JOIN SYSCOMMENTS "
                                "CM ON CL.ID = CM.ID AND CM.NUMBER = CL.COLID JOIN SYSOBJECTS "
                                "O ON O.ID = CL.ID WHERE USER_NAME(O.UID) = ") +
                 Quote(Schema) + QStringLiteral(" AND   OBJECT_NAME(CL.ID) = ") + Quote(Table) +
                 QStringLiteral(" AND   CL.NAME = ") + Quote(Column));
    QString f = q->Eof() ? QString() : q->StringValue(u"FORMULA");
    if (f.startsWith(QLatin1Char('('))) f = f.mid(1, f.size() - 2);
    return f;
  } catch (const EQvError&) {
    return QString();
  }
}

QString TCatalogSQLServer2005::GetColumnFormula(const QString& Schema, const QString& Table,
                                                const QString& Column) {
  try {
    auto q =
        NewQuery(QStringLiteral("SELECT CC.DEFINITION AS FORMULA FROM sys.computed_columns CC "
                                "JOIN sys.objects O ON O.OBJECT_ID = CC.OBJECT_ID WHERE "
                                "SCHEMA_NAME(O.SCHEMA_ID) = ") +
                 Quote(Schema) + QStringLiteral(" AND OBJECT_NAME(O.OBJECT_ID) = ") + Quote(Table) +
                 QStringLiteral(" AND COL_NAME(O.OBJECT_ID, CC.COLUMN_ID) = ") + Quote(Column));
    QString f = q->Eof() ? QString() : q->StringValue(u"FORMULA");
    if (f.startsWith(QLatin1Char('('))) f = f.mid(1, f.size() - 2);
    return f;
  } catch (const EQvError&) {
    return QString();
  }
}

void TCatalogSQLServer2000::ReverseIndexes() {
  auto q = NewQuery(QStringLiteral(
      "SELECT USER_NAME(O.UID) AS TABLE_SCHEMA, O.NAME AS TABLE_NAME, I.NAME AS INDEX_NAME, "
      "I.INDID, OBJECTPROPERTY(OBJECT_ID(QUOTENAME(USER_NAME(O.UID)) + '.' + QUOTENAME(I.NAME)), "
      "'IsPrimaryKey') AS IS_PRIMARY_KEY, OBJECTPROPERTY(OBJECT_ID(QUOTENAME(USER_NAME(O.UID)) + "
      "'.' + QUOTENAME(I.NAME)), 'IsUniqueCnst') AS IS_UNIQUE_CONSTRAINT, C.NAME AS COLUMN_NAME, "
      "INDEXPROPERTY(O.ID, I.NAME, 'IsUnique') AS IS_UNIQUE, INDEXKEY_PROPERTY(O.ID, I.INDID, "
      "IK.KEYNO, 'IsDescending') AS IS_DESCENDING, IK.KEYNO FROM SYSINDEXES I JOIN SYSOBJECTS O "
      "ON O.ID = I.ID JOIN SYSINDEXKEYS IK ON IK.ID = I.ID AND IK.INDID = I.INDID JOIN SYSCOLUMNS "
      "C ON C.ID = IK.ID AND C.COLID = IK.COLID WHERE OBJECTPROPERTY(O.ID, 'IsMSShipped') = 0 AND "
      "INDEXPROPERTY(O.ID, I.NAME, 'IsStatistics') = 0 AND INDEXPROPERTY(O.ID, I.NAME, "
      "'IsAutoStatistics') = 0 AND INDEXPROPERTY(O.ID, I.NAME, 'IsHypothetical') = 0 AND I.INDID "
      "BETWEEN 1 AND 255 ORDER BY TABLE_SCHEMA, TABLE_NAME, IK.KEYNO"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"INDEX_NAME");
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      if (q->IntegerValue(u"IS_PRIMARY_KEY") == 1) i->SetPrimary(true);
      if (q->IntegerValue(u"IS_UNIQUE") == 1) i->FUnique = true;
      if (q->IntegerValue(u"IS_UNIQUE_CONSTRAINT") == 1) i->FConstraint = true;
      if (q->IntegerValue(u"INDID") == 1)
        i->FProperties.Write(QStringLiteral("CLUSTERING"), QStringLiteral("CLUSTERED"));
    }
    i->FColumns.append(q->NameValue(u"COLUMN_NAME"));
    i->FKeyOrder.append(q->IntegerValue(u"IS_DESCENDING") == 1 ? QStringLiteral("DESC")
                                                               : QStringLiteral("ASC"));
  }
}

void TCatalogSQLServer2000::ReadIndexes(bool Filter) {
  auto q = NewQuery(
      QStringLiteral("SELECT SCHEMA_NAME(OBJECTPROPERTY(SO.OBJECT_ID, 'SchemaID')) AS "
                     "TABLE_SCHEMA, SO.NAME AS TABLE_NAME, I.NAME AS INDEX_NAME, I.IS_UNIQUE, "
                     "I.IS_PRIMARY_KEY, I.IS_UNIQUE_CONSTRAINT, IC.IS_DESCENDING_KEY, "
                     "IC.KEY_ORDINAL, C.NAME AS COLUMN_NAME, I.TYPE_DESC") +
      (Filter ? QStringLiteral(", I.FILTER_DEFINITION") : QString()) +
      QStringLiteral(" FROM sys.indexes I JOIN sys.objects SO ON SO.OBJECT_ID = I.OBJECT_ID JOIN "
                     "sys.index_columns IC ON IC.OBJECT_ID = I.OBJECT_ID AND IC.INDEX_ID = "
                     "I.INDEX_ID JOIN sys.columns C ON C.OBJECT_ID = IC.OBJECT_ID AND C.COLUMN_ID "
                     "= IC.COLUMN_ID WHERE I.IS_HYPOTHETICAL = 0 AND I.INDEX_ID <> 0 ORDER BY "
                     "TABLE_SCHEMA, TABLE_NAME, IC.KEY_ORDINAL"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"INDEX_NAME");
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      if (q->BooleanValue(u"IS_PRIMARY_KEY")) i->SetPrimary(true);
      if (q->BooleanValue(u"IS_UNIQUE")) i->FUnique = true;
      if (q->BooleanValue(u"IS_UNIQUE_CONSTRAINT")) i->FConstraint = true;
      QString type = q->NameValue(u"TYPE_DESC");
      if (type == u"CLUSTERED") {
        i->FProperties.Write(QStringLiteral("CLUSTERING"), QStringLiteral("CLUSTERED"));
      } else if (type == u"NONCLUSTERED") {
        i->FProperties.Write(QStringLiteral("CLUSTERING"), QString());
      } else if (type == u"XML") {
        try {
          auto x = NewQuery(
              QStringLiteral("select using_xml_index_id from sys.xml_indexes where name = ") +
              Quote(name));
          if (!x->Eof() && x->StringValue(u"using_xml_index_id").trimmed().isEmpty())
            type = QStringLiteral("PRIMARY XML");
        } catch (const EQvError&) {
        }
      }
      if (FDestSchema && FDestSchema->IndexTypes().contains(type, Qt::CaseInsensitive))
        i->FIndexType = type;
      if (Filter) {
        const QString f = StripParentheses(q->StringValue(u"FILTER_DEFINITION"));
        if (!q->IsNull(u"FILTER_DEFINITION") && !f.trimmed().isEmpty())
          i->FProperties.Write(QStringLiteral("FILTER"), QStringLiteral("where ") + f);
      }
    }
    i->FColumns.append(q->NameValue(u"COLUMN_NAME"));
    i->FKeyOrder.append(q->BooleanValue(u"IS_DESCENDING_KEY") ? QStringLiteral("DESC")
                                                              : QStringLiteral("ASC"));
  }
}

void TCatalogSQLServer2000::ReverseCheckConstraints() {
  for (auto q = NewQuery(QStringLiteral(
           "SELECT A.CONSTRAINT_NAME,        A.TABLE_SCHEMA,        A.TABLE_NAME,        "
           "B.CHECK_CLAUSE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS A,      "
           "INFORMATION_SCHEMA.CHECK_CONSTRAINTS B WHERE (A.CONSTRAINT_SCHEMA = "
           "B.CONSTRAINT_SCHEMA) AND       (A.CONSTRAINT_NAME = B.CONSTRAINT_NAME)"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")))) {
      TCatalogCheckConstraint* c = t->FCheckConstraints.Add(q->NameValue(u"CONSTRAINT_NAME"));
      c->FDefinition = StripParentheses(q->StringValue(u"CHECK_CLAUSE"));
    }
}

// Long trigger texts come in several comment rows; they are joined in order
// so that no trigger is cut or repeated.
void TCatalogSQLServer2000::ReadTriggers(const QString& SchemaExpression) {
  auto q = NewQuery(QStringLiteral("SELECT ") + SchemaExpression +
                    QStringLiteral(" AS TABLE_SCHEMA, OBJECT_NAME(O.PARENT_OBJ) AS TABLE_NAME, "
                                   "O.NAME AS TRIGGER_NAME, C.TEXT AS TRIGGER_DEFINITION FROM "
                                   "SYSOBJECTS O JOIN SYSCOMMENTS C ON C.ID = O.ID WHERE O.TYPE = "
                                   "'TR' ORDER BY TABLE_SCHEMA, TABLE_NAME, TRIGGER_NAME, "
                                   "C.COLID"));
  QList<TCatalogTrigger*> made;
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"TRIGGER_NAME");
    TCatalogTrigger* tr = t->FTriggers.LocateObject(name);
    if (!tr) {
      tr = t->FTriggers.Add(name);
      made.append(tr);
    }
    tr->FScript += q->StringValue(u"TRIGGER_DEFINITION");
  }
  for (TCatalogTrigger* tr : made)
    tr->SetScript(tr->FScript);
}

void TCatalogSQLServer2000::ReverseTableTriggers() {
  ReadTriggers(QStringLiteral("USER_NAME(O.UID)"));
}

void TCatalogSQLServer2005::ReverseTableTriggers() {
  for (auto q = NewQuery(QStringLiteral(
           "SELECT OBJECT_SCHEMA_NAME(T.PARENT_ID) AS TABLE_SCHEMA, OBJECT_NAME(T.PARENT_ID) AS "
           "TABLE_NAME, T.NAME AS TRIGGER_NAME, M.DEFINITION AS TRIGGER_DEFINITION FROM "
           "sys.triggers T JOIN sys.sql_modules M ON M.OBJECT_ID = T.OBJECT_ID WHERE "
           "T.PARENT_CLASS = 1 ORDER BY TABLE_SCHEMA, TABLE_NAME, TRIGGER_NAME"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME"))))
      t->FTriggers.Add(q->NameValue(u"TRIGGER_NAME"))
          ->SetScript(q->StringValue(u"TRIGGER_DEFINITION"));
}

void TCatalogSQLServer2000::ReverseForeignKeys() {
  auto q = NewQuery(QStringLiteral(
      "SELECT KCU1.CONSTRAINT_NAME AS FK_CONSTRAINT_NAME, KCU1.TABLE_SCHEMA AS FK_TABLE_SCHEMA, "
      "KCU1.TABLE_NAME AS FK_TABLE_NAME, KCU1.COLUMN_NAME AS FK_COLUMN_NAME, KCU2.TABLE_SCHEMA "
      "AS PK_TABLE_SCHEMA, KCU2.TABLE_NAME AS PK_TABLE_NAME, KCU2.COLUMN_NAME AS PK_COLUMN_NAME, "
      "RC.UPDATE_RULE, RC.DELETE_RULE, RC.UNIQUE_CONSTRAINT_NAME FROM "
      "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS RC JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE "
      "KCU1 ON KCU1.CONSTRAINT_CATALOG = RC.CONSTRAINT_CATALOG AND KCU1.CONSTRAINT_SCHEMA = "
      "RC.CONSTRAINT_SCHEMA AND KCU1.CONSTRAINT_NAME = RC.CONSTRAINT_NAME JOIN "
      "INFORMATION_SCHEMA.KEY_COLUMN_USAGE KCU2 ON KCU2.CONSTRAINT_CATALOG = "
      "RC.UNIQUE_CONSTRAINT_CATALOG AND KCU2.CONSTRAINT_SCHEMA = RC.UNIQUE_CONSTRAINT_SCHEMA AND "
      "KCU2.CONSTRAINT_NAME = RC.UNIQUE_CONSTRAINT_NAME AND KCU2.ORDINAL_POSITION = "
      "KCU1.ORDINAL_POSITION ORDER BY KCU1.ORDINAL_POSITION"));
  for (; !q->Eof(); q->Next()) {
    const QString child =
        QualifyName(q->NameValue(u"FK_TABLE_SCHEMA"), q->NameValue(u"FK_TABLE_NAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"FK_CONSTRAINT_NAME");
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FTargetTable = child;
      k->FSourceTable =
          QualifyName(q->NameValue(u"PK_TABLE_SCHEMA"), q->NameValue(u"PK_TABLE_NAME"));
    }
    k->FParentKey = q->NameValue(u"UNIQUE_CONSTRAINT_NAME");
    k->RegisterColumns(StripQuotes(q->NameValue(u"PK_COLUMN_NAME")),
                       StripQuotes(q->NameValue(u"FK_COLUMN_NAME")));
    k->FUpdateRule = q->NameValue(u"UPDATE_RULE");
    k->FDeleteRule = q->NameValue(u"DELETE_RULE");
  }
}

void TCatalogSQLServer2000::ReverseViews() {
  for (auto q = NewQuery(QStringLiteral(
           "SELECT TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS"));
       !q->Eof(); q->Next())
    if (TCatalogView* v =
            GetCatalogView(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME"))))
      v->SetScript(q->StringValue(u"VIEW_DEFINITION"));
}

void TCatalogSQLServer2000::ReverseRoutines() {
  for (auto q = NewQuery(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_DEFINITION, "
                                        "ROUTINE_TYPE FROM INFORMATION_SCHEMA.ROUTINES"));
       !q->Eof(); q->Next())
    if (TCatalogRoutine* r = GetCatalogRoutine(
            QualifyName(q->NameValue(u"ROUTINE_SCHEMA"), q->NameValue(u"ROUTINE_NAME")))) {
      r->SetScript(q->StringValue(u"ROUTINE_DEFINITION"));
      r->FRoutineType = q->NameValue(u"ROUTINE_TYPE") == u"FUNCTION" ? QStringLiteral("FUNCTION")
                                                                     : QStringLiteral("PROCEDURE");
    }
}

QString TCatalogSQLServer2000::ModuleDefinition(const QString& QualifiedName) {
  try {
    auto q = NewQuery(QStringLiteral("SELECT definition FROM sys.sql_modules WHERE object_id = "
                                     "OBJECT_ID(") +
                      Quote(QualifiedName) + QLatin1Char(')'));
    return q->Eof() ? QString() : q->StringValue(u"definition");
  } catch (const EQvError&) {
    return QString();
  }
}

void TCatalogSQLServer2005::ReverseViews() {
  FCatalogViews.ForEach([this](TCatalogView* v) { v->SetScript(ModuleDefinition(v->Name())); });
}

void TCatalogSQLServer2005::ReverseRoutines() {
  for (auto q = NewQuery(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_DEFINITION, "
                                        "ROUTINE_TYPE FROM INFORMATION_SCHEMA.ROUTINES"));
       !q->Eof(); q->Next())
    if (TCatalogRoutine* r = GetCatalogRoutine(
            QualifyName(q->NameValue(u"ROUTINE_SCHEMA"), q->NameValue(u"ROUTINE_NAME")))) {
      r->SetScript(ModuleDefinition(r->Name()));
      r->FRoutineType = q->NameValue(u"ROUTINE_TYPE") == u"FUNCTION" ? QStringLiteral("FUNCTION")
                                                                     : QStringLiteral("PROCEDURE");
    }
}

void TCatalogSQLServer2012::GetSequenceNames(QStringList& Names) {
  ListNames(QStringLiteral("select sequence_name, sequence_schema from "
                           "information_schema.sequences ") +
                SchemaFilterClause(QStringLiteral("where"), QStringLiteral("sequence_schema")),
            QStringLiteral("sequence_schema"), QStringLiteral("sequence_name"), Names);
}

void TCatalogSQLServer2012::ReverseSequences() {
  for (auto q = NewQuery(QStringLiteral("select SCHEMA_NAME(ss.schema_id) as sequence_schema, name "
                                        "as sequence_name, start_value, increment, "
                                        "minimum_value, maximum_value, is_cycling, cache_size "
                                        "FROM sys.sequences ss ") +
                         SchemaFilterClause(QStringLiteral("where"),
                                            QStringLiteral("SCHEMA_NAME(ss.schema_id)")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s = GetCatalogSequence(
        QualifyName(q->NameValue(u"sequence_schema"), q->NameValue(u"sequence_name")));
    if (!s) continue;
    s->FProperties.Write(QStringLiteral("STARTWITH"), q->NameValue(u"start_value"));
    s->FProperties.Write(QStringLiteral("MINVALUE"), q->NameValue(u"minimum_value"));
    s->FProperties.Write(QStringLiteral("MAXVALUE"), q->NameValue(u"maximum_value"));
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"increment"));
    s->FProperties.Write(QStringLiteral("CYCLE"), CatalogBoolean(q->NameValue(u"is_cycling"))
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("0"));
    s->FProperties.Write(QStringLiteral("CACHE"), q->NameValue(u"cache_size"));
  }
}
