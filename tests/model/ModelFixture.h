#pragma once
// Small models built in code on a headless model holder.

#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/DataTypeDefs.h"
#include "schema/Schema2.h"

#include <QString>

#include <gtest/gtest.h>

class ModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  }
  TDesignPage* Main() { return M.Pages()->MainPage(); }

  // Type definitions with odd properties (a pick list, a float, two names
  // that differ only in case) and a domain, for the tests of column values.
  void AddOddTypes() {
    M.Domains()->Add(QStringLiteral("D_CODE"), QStringLiteral("CHAR"));
    for (const char* row : {"FLAGGED;FLAGGED;;;Logged:B11:0=NOT LOGGED|1=&Ratio:F00&Size:I1040",
                            "TWICE;TWICE;;;Len:I0010&LEN:I0010"}) {
      const TDataTypeDef def{QString::fromLatin1(row)};
      M.Schema2()->DataTypeDefs().CreateDataTypeDef(&def);
    }
  }

  // A table on a page with the given columns; "*" before a name makes it a
  // primary key column.
  TDbTable* AddTable(const QString& Name, const QStringList& Columns, TDesignPage* Page = nullptr) {
    auto* t = new TDbTable((Page ? Page : Main())->ObjectList());
    t->SetName(Name);
    for (QString c : Columns) {
      const bool pk = c.startsWith(QLatin1Char('*'));
      if (pk) c = c.mid(1);
      TColumn* col = t->Columns()->Add(c, QStringLiteral("INTEGER"));
      col->SetPrimaryKey(pk);
    }
    t->UpdatePrimaryKeyConstraint();
    return t;
  }

  // A relationship created as the designer does: named by mask, linked,
  // foreign keys created.
  TDbRelation* Connect(TDbTable* Parent, TDbTable* Child, TDesignPage* Page = nullptr) {
    auto* r = new TDbRelation((Page ? Page : Main())->ObjectList());
    r->RelationData()->FFKAutoIndex = M.Model()->FAutoCreateFKIndex;
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    (Page ? Page : Main())->RegisterObject(r);
    return r;
  }

  static QStringList ColumnNames(TDbTable* t) {
    QStringList l;
    for (int i = 0; i < t->Columns()->Count(); ++i)
      l.append(t->Columns()->Items(i)->Name());
    return l;
  }

  TModelHolder M;
};
