#pragma once
// Small models built in code for script tests, on a headless model holder
// with one of the shipped target definitions.

#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"
#include "script/DDL.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Failures show the texts themselves, line breaks escaped.
inline void PrintTo(const QString& s, std::ostream* os) {
  QString t = s;
  t.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
      .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  *os << '"' << t.toStdString() << '"';
}

class ScriptTest : public ::testing::Test {
protected:
  void Load(const char* ShortName) {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") +
                              QString::fromLatin1(ShortName) + QStringLiteral(".ini"));
  }
  void SetUp() override { Load("ORACLE11G"); }
  TDesignPage* Main() { return M.Pages()->MainPage(); }

  // A table with columns given as "NAME TYPE"; "*" before the name makes it a
  // primary key column, "!" a required one.
  TDbTable* AddTable(const QString& Name, const QStringList& Columns) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    for (const QString& columnText : Columns)
      AddColumn(t, columnText);
    t->UpdatePrimaryKeyConstraint();
    return t;
  }
  static TColumn* AddColumn(TDbTable* t, QString columnText) {
    const bool pk = columnText.startsWith(QLatin1Char('*'));
    const bool req = columnText.startsWith(QLatin1Char('!'));
    if (pk || req) columnText = columnText.mid(1);
    const qsizetype blank = columnText.indexOf(QLatin1Char(' '));
    TColumn* c =
        t->Columns()->Add(blank < 0 ? columnText : columnText.left(blank),
                          blank < 0 ? QStringLiteral("INTEGER") : columnText.mid(blank + 1));
    c->SetPrimaryKey(pk);
    if (req) c->SetRequired(true);
    return c;
  }

  TDbRelation* Connect(TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(Main()->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    Main()->RegisterObject(r);
    return r;
  }

  QString Expand(TInterfaceObject* o, const char* Tag) {
    return o->ParseDDL(M.Schema2()->GetScriptTag(QString::fromLatin1(Tag)), false);
  }

  TGenerateDatabaseConfig& Options() { return M.GenerateOptions(); }

  TModelHolder M;
};
