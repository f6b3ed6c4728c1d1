#pragma once
// Object DDL: the create, drop and comment statements of one model object,
// expanded from the templates of the model's definition, and the model
// variables replaced in finished scripts.

#include <QString>

class TInterfaceObject;
class TInterfaceControl;
class TDbTable;

class TDDL {
public:
  const QString& CreateDDL() const { return FCreateDDL; }
  const QString& DropDDL() const { return FDropDDL; }
  const QString& CommentDDL() const { return FCommentDDL; }
  void SetCreateDDL(const QString& Value) { FCreateDDL = Value; }
  void SetDropDDL(const QString& Value) { FDropDDL = Value; }
  void SetCommentDDL(const QString& Value) { FCommentDDL = Value; }

  void Clear();
  // Create text (with the comment text right after it when Comments is set),
  // drop text and comment text of AObject appended to this container's.
  void Append(const TDDL& AObject, bool Comments);

private:
  QString FCreateDDL;
  QString FDropDDL;
  QString FCommentDDL;
};

// A statement as stored: followed by two line breaks unless it is blank.
QString FinishStatement(const QString& Text);

// Text (a user's statement or script) ending with Terminator exactly once:
// appended when the last code, ignoring trailing blanks and comments, does not
// end with it already. A terminator of lines ("\r\n/", "\r\nGO") counts as
// present when its last line stands alone on the last line of code.
QString EnsureTerminated(const QString& Text, const QString& Terminator);

// Text with its trailing Terminator removed, once, before any trailing
// comments; and the trailing ";" too when Semicolon is set.
QString StripTerminator(const QString& Text, const QString& Terminator, bool Semicolon);

// Clears DDL and fills it for AObject; kinds without DDL leave it empty.
// Template errors ("Closing bracket ...") propagate to the caller.
void GenerateDDL(TInterfaceObject* AObject, TDDL& DDL);

// The model variables (%MODEL_TITLE% ...) replaced, ignoring case, in Script.
QString ReplaceModelDLL(const TInterfaceControl* ADesigner, const QString& Script);

// The "Table SQL" texts of a table: statements for data, not from templates.
QString TableSelectSQL(const TDbTable* Table);
QString TableInsertSQL(const TDbTable* Table);
QString TableUpdateSQL(const TDbTable* Table);
QString TableDeleteSQL(const TDbTable* Table);

// The editors' "DDL" tab of a table: its create text and those of its indexes,
// exported triggers and generated foreign keys, without comments.
QString TableEditorDDL(TDbTable* Table);
