#pragma once
// The result list under a model's diagram: the findings of a validation or the
// hits of a search, one row each; a double-click asks for the object.

#include "model/Validation.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TSearchObject;

class TResultList : public QWidget {
  Q_OBJECT

public:
  explicit TResultList(QWidget* Parent = nullptr);

  // Rows of severity, code, object, message and page; the caption is the
  // validation's summary line.
  void ShowValidation(const TValidate& Writer);
  // Rows of category, object, matching line and page.
  void ShowSearch(const TSearchObject& Writer);

  QLabel* Caption() const { return FCaption; }
  QTreeWidget* Tree() const { return FTree; }
  // Shown with validation results: the switches that list hints and warnings.
  QCheckBox* HintsBox() const { return FHints; }
  QCheckBox* WarningsBox() const { return FWarnings; }
  // The item behind a row; none for a row out of range.
  const TWriterItem* Item(int Row) const;
  int Count() const { return FItems.size(); }

  // A row was double-clicked (or Return pressed on it).
  std::function<void(const TWriterItem& Item)> OnLocate;
  // A validation switch changed: the host validates again.
  std::function<void(bool Hints, bool Warnings)> OnSwitchesChanged;

private:
  void Fill(const QStringList& Headers, const QList<QStringList>& Rows);
  void Activated(QTreeWidgetItem* Row);

  QLabel* FCaption;
  QCheckBox* FHints;
  QCheckBox* FWarnings;
  QTreeWidget* FTree;
  QList<TWriterItem> FItems;
};
