#pragma once
// The table data editor: one table's rows over the model window's connection,
// a page at a time, edited in place and saved in one transaction.

#include <QDialog>

class QAction;
class QLabel;
class QTableView;
class TDbProvider;
class TTableEditModel;
struct TTableEditSource;

class TfrmTableDataEditor : public QDialog {
  Q_OBJECT

public:
  TfrmTableDataEditor(QWidget* Parent, TDbProvider* Db, const TTableEditSource& Source);

  TTableEditModel* Model() const { return FModel; }
  QTableView* Grid() const { return FGrid; }
  QLabel* Notice() const { return FNotice; }
  QString StatusText() const;
  QAction* Action(const QString& Name) const;

  bool LoadPage(int Page);
  bool Save();

protected:
  void reject() override;

private:
  void UpdateState();
  bool ConfirmDiscard();

  TTableEditModel* FModel = nullptr;
  QTableView* FGrid = nullptr;
  QLabel* FNotice = nullptr;
  QLabel* FStatus = nullptr;
  QLabel* FPage = nullptr;
};
