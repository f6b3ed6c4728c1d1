#pragma once
// Two small models built in code on one target definition: the source (the
// model) and the target (the other file or the database read back).

#include "compare/Compare.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  QString t = s;
  t.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
      .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  *os << '"' << t.toStdString() << '"';
}

class CompareTest : public ::testing::Test {
protected:
  void Load(const char* ShortName) {
    for (TModelHolder* m : {&S, &T})
      m->Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") +
                                 QString::fromLatin1(ShortName) + QStringLiteral(".ini"));
  }
  void SetUp() override { Load("POSTGRESQL9"); }

  // Columns as "NAME TYPE"; "*" before the name: primary key, "!": required.
  static TDbTable* AddTable(TModelHolder& M, const QString& Name, const QStringList& Columns) {
    auto* t = new TDbTable(M.Pages()->MainPage()->ObjectList());
    t->SetName(Name);
    for (QString c : Columns) {
      const bool pk = c.startsWith(QLatin1Char('*'));
      const bool req = c.startsWith(QLatin1Char('!'));
      if (pk || req) c = c.mid(1);
      TColumn* col = t->Columns()->Add(c.section(QLatin1Char(' '), 0, 0),
                                       c.section(QLatin1Char(' '), 1).isEmpty()
                                           ? QStringLiteral("INTEGER")
                                           : c.section(QLatin1Char(' '), 1));
      col->SetPrimaryKey(pk);
      if (req) col->SetRequired(true);
    }
    t->UpdatePrimaryKeyConstraint();
    return t;
  }
  static TDbRelation* Connect(TModelHolder& M, TDbTable* Parent, TDbTable* Child) {
    TDesignPage* main = M.Pages()->MainPage();
    auto* r = new TDbRelation(main->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
    return r;
  }
  // "Kind name result" of every item, in list order.
  static QStringList Rows(const TCompareList& L) {
    QStringList out;
    for (int i = 0; i < L.Count(); ++i)
      out.append(L.Items(i)->TypeName() + QLatin1Char(' ') + L.Items(i)->Caption() +
                 QLatin1Char(' ') + L.Items(i)->CompareResult());
    return out;
  }
  static TCompareObject* Find(const TCompareList& L, const QString& TypeName,
                              const QString& Caption) {
    for (int i = 0; i < L.Count(); ++i)
      if (L.Items(i)->TypeName() == TypeName && L.Items(i)->Caption() == Caption) return L.Items(i);
    return nullptr;
  }

  TModelHolder S;
  TModelHolder T;
};
