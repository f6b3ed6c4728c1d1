#pragma once
// Model options: the switches and name templates the model objects read. The
// display options, descriptive fields and model scripts join this class with
// the model file.

#include "model/InterfaceObject.h"

class TModel : public TInterfaceObject {
  QV_INTERFACE_CLASS(TModel)
public:
  TModel();
  QString TypeName() const override { return QStringLiteral("Model Options"); }
  void Assign(TInterfaceObject* Source) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  QString FDefaultSchema;
  bool FUseIdentifierEnclosures = false;
  bool FShowRelCaption = true;
  bool FShowRelRole = true;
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
};
