#pragma once
// Small models built in code for the drawing tests.

#include "designer/BoxRendering.h"
#include "designer/CanvasInfo.h"
#include "designer/DbConnector.h"
#include "designer/PagePainter.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& S, std::ostream* Os) {
  *Os << '"' << S.toStdString() << '"';
}

class DrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  }
  TDesignPage* Main() { return M.Pages()->MainPage(); }
  TModel* Options() { return M.Model(); }

  // A table at (X, Y) with the given columns; "*" before a name makes it a
  // primary-key column.
  TDbTable* AddTable(const QString& Name, const QStringList& Columns, int X = 0, int Y = 0,
                     int W = 100, int H = 60) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    for (QString c : Columns) {
      const bool pk = c.startsWith(QLatin1Char('*'));
      if (pk) c = c.mid(1);
      TColumn* col = t->Columns()->Add(c, QStringLiteral("INTEGER"));
      col->SetPrimaryKey(pk);
    }
    t->UpdatePrimaryKeyConstraint();
    t->SetBoundsRect(QRect(X, Y, W, H));
    return t;
  }

  TDbRelation* Connect(TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(Main()->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    Main()->RegisterObject(r);
    return r;
  }

  // The table font's metrics at zoom 100.
  QFontMetrics Metrics(const TDesignObject* Object, TFontStyles Styles = 0) {
    return QFontMetrics(StyledFont(DesignFont(ObjectFontDesc(Object)), Styles));
  }

  TModelHolder M;
};
