#pragma once
// The model options editor. It works on a copy of the options; the caller
// assigns the copy back when the dialog is confirmed.

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QTableWidget;
class TModel;

// The name-template rows in the order the editor lists them.
struct TNameTemplateRow {
  const char* Label;
  QString TModel::*Field;
};
const std::vector<TNameTemplateRow>& NameTemplateRows();

class TfrmModelOptions : public QDialog {
  Q_OBJECT

public:
  TfrmModelOptions(QWidget* Parent, TModel& Model);

  // Checked: the confirmed options also become the defaults of new models.
  bool DefaultModelProperties() const;
  QTableWidget* Templates() const { return FTemplates; }
  QCheckBox* DefaultBox() const { return FDefaultBox; }

  void accept() override;

private:
  TModel& FModel;
  QTableWidget* FTemplates = nullptr;
  QCheckBox* FDefaultBox = nullptr;
  // Each editor writes its value back into FModel on accept.
  std::vector<std::function<void()>> FWriters;
};
