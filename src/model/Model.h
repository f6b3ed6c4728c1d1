#pragma once
// Model options: descriptive fields, display and synchronisation switches, name
// templates and model scripts. The designer owns one; the settings keep another
// as the default options of new models.

#include "foundation/Colors.h"
#include "model/InterfaceObject.h"

#include <QDateTime>

class TModel : public TInterfaceObject {
  QV_INTERFACE_CLASS(TModel)
public:
  TModel();
  QString TypeName() const override { return QStringLiteral("Model Options"); }
  void Assign(TInterfaceObject* Source) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  // Shown data types: 1 lower case, 2 lower case with an upper-case first letter.
  void LCaseDataType(QString& S) const;
  // Shown names longer than FDispNameLength end in "...".
  void TrimDispName(QString& S) const;

  QString FTitle;
  QString FAuthor;
  QString FCopyright;
  QString FVersion = QStringLiteral("Concept");
  QDateTime FDateCreated = QDateTime::currentDateTime();
  QDateTime FDateModified = QDateTime::currentDateTime();
  QString FComments;
  QString FBeginScript;
  QString FBeginScriptDrop;
  QString FEndScript;
  QString FEndScriptDrop;
  bool FDefault = false; // the settings' copy; never stored
  QString FFontData = QStringLiteral("Verdana,12,,0,0,-13,clNone");
  TColor FPageColor = RGBColor(230, 248, 255);
  int FNotation = 1;
  int FDisplayLevel = 3;
  bool FShowRelCaption = true;
  bool FShowRelRole = true;
  bool FTableColumnDescription = false;
  bool FIndexes = true;
  bool FIndexColumns = false;
  bool FKeysOnly = false;
  bool FShowTableTriggers = false;
  bool FShowTableCheckConstraints = false;
  QString FPKIndicator = QStringLiteral("PK");
  bool FPKIndicatorVisible = true;
  QString FFKIndicator = QStringLiteral("FK");
  bool FFKIndicatorVisible = true;
  QString FNNIndicator = QStringLiteral("NN");
  bool FNNIndicatorVisible = false;
  bool FDashLineNIR = true;
  int FMaxVisibleRows = 30;
  int FCaseDataTypes = 0;
  bool FShowDomainIndicator = true;
  bool FAutoCreateFK = true;
  bool FAutoCreateFKIndex = false;
  bool FAutoDeleteFK = true;
  bool FReuseExistingFK = false;
  bool FConvertDomainFK = false;
  bool FCascadeRenameFK = false;
  bool FRegenerateNameFK = false;
  bool FOrderPrimaryKey = false;

  QString FTableNameTPL = QStringLiteral("NEW_TABLE");
  QString FTableColumnNameTPL = QStringLiteral("NEW_COLUMN");
  QString FPKConstraintNameTPL = QStringLiteral("PK_%TABLE_NP%");
  QString FIndexKeyNameTPL = QStringLiteral("IX_%TABLE_NP%");
  QString FCCConstraintNameTPL = QStringLiteral("CC_%TABLE_NP%");
  QString FTriggerNameTPL = QStringLiteral("TR_%TABLE_NP%");
  QString FFKConstraintNameTPL = QStringLiteral("FK_%TARGET%_%SOURCE%");
  QString FFKConstraintKeyNameTPL = QStringLiteral("%COLUMN_NAME%");
  QString FFKConstraintIndexNameTPL = QStringLiteral("IX_FK_%TABLE_NP%");
  QString FAssociativeTableNameTPL = QStringLiteral("%TARGET%_%SOURCE%");
  QString FViewNameTPL = QStringLiteral("NEW_VIEW");
  QString FRoutineNameTPL = QStringLiteral("NEW_ROUTINE");
  QString FDomainNameTPL = QStringLiteral("NEW_DOMAIN");
  QString FSequenceNameTPL = QStringLiteral("NEW_SEQUENCE");
  QString FGeneratorNameTPL = QStringLiteral("NEW_GENERATOR");
  QString FTriggerAutoIncNameTPL = QStringLiteral("TR_AI_%TABLE_NP%");
  QString FSequenceAutoIncNameTPL = QStringLiteral("SEQ_AI_%TABLE_NP%");
  QString FGeneratorAutoIncNameTPL = QStringLiteral("GEN_AI_%TABLE_NP%");

  bool FViewColumns = true;
  bool FViewColumnDescription = false;
  bool FObjectShadow = true;
  TColor FObjectShadowColor = RGBColor(192, 192, 192);
  bool FObjectImages = true;
  bool FObjectAutoSize = true;
  bool FShowSchemaName = true;
  int FVerticalFontSpacing = 4;
  int FDefaultPageID = 0;
  QString FDefaultSchema;
  int FDispNameLength = 32;
  bool FUseIdentifierEnclosures = false;
};
