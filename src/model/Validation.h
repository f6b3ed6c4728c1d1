#pragma once
// Model validation: every object of the model checked against the model's
// target definition, each finding a hint, warning or error by message number.

#include "model/WriterObject.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <span>

class TModelHolder;
class TInterfaceObject;

enum TWriterObjectType { wtNone = 0, wtDesignObject, wtDomain, wtSequence };

struct TWriterItem {
  QString ID;       // name of the reporting object
  QString Category; // "Validate.hint", "Validate.warning" or "Validate.error"
  QString Argument; // the formatted message
  int PageID = -1;
  QString PageName;
  QString ObjectID;
  TWriterObjectType WriterObjectType = wtNone;
  int Code = 0;
  int Kind = 0; // 0 hint, 1 warning, 2 error
};

struct TValidateItem {
  int FIndex;        // the message number
  int FKind;         // 0 hint, 1 warning, 2 error
  const char* FText; // printf-like, "%s" and "%d"
};

// Which findings are listed; every finding is counted regardless.
struct TValidateOptions {
  bool ShowHints = true;
  bool ShowWarnings = true;
  QSet<int> HiddenCodes; // hints and warnings of these numbers are not listed
  // "1, 507,713" as the settings keep it; what is not a number is skipped.
  static QSet<int> ParseCodes(const QString& Text);
};

// Numbers of the findings that are not in the shared message table: the
// definition gives a replacement statement for what the target refuses.
namespace ValidateNo {
constexpr int NullableUniqueKey = 716;
constexpr int RefusedSelfReferenceRules = 717;
} // namespace ValidateNo

class TValidate : public TWriterObject {
public:
  explicit TValidate(TValidateOptions Options = {}) : FOptions(std::move(Options)) {}

  static std::span<const TValidateItem> Messages();
  static const TValidateItem* FindMessage(int Code);
  static QString FormatMessage(const char* Text, const QStringList& Args);

  // The object the following findings are about; none for the model itself.
  void RegisterObject(TInterfaceObject* AObject, TWriterObjectType Type);
  void RegisterDesignObject(TInterfaceObject* AObject) override {
    RegisterObject(AObject, wtDesignObject);
  }
  // The finding Code with its arguments; an unknown number is the error
  // "Unknown error".
  void Fmt(int Code, const QStringList& Args = {});
  void WriteMessage(int Index, const QStringList& Args) override { Fmt(Index, Args); }

  int Hints() const { return FHints; }
  int Warnings() const { return FWarnings; }
  int Errors() const { return FErrors; }
  const QList<TWriterItem>& Items() const { return FItems; }
  // " Validate: Hints 1  Warnings 0  Errors 1"
  QString Caption() const;
  static QString SeverityName(int Kind); // "hint", "warning", "error"

private:
  void AddResult(int Code, int Kind, const QString& Text);
  TValidateOptions FOptions;
  QList<TWriterItem> FItems;
  QString FObjectID;
  TWriterObjectType FWriterObjectType = wtNone;
  int FHints = 0;
  int FWarnings = 0;
  int FErrors = 0;
};

// Domains first, then sequences and generators, then every object of the
// main page in list order.
void ValidateObjects(TModelHolder& Model, TValidate& Writer);
