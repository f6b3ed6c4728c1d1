#pragma once
// "Save as Image": a page of the model as a picture at one of the designer's
// zoom levels, shown with its size, copied to the clipboard or saved in the
// format the chosen filter entry names.

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class TConfig;
class TDesignPage;
class TModelHolder;
class TPagePainter;

class TfrmImageExport : public QDialog {
  Q_OBJECT
public:
  // The active page is preselected; ZoomLevel is the level shown first.
  TfrmImageExport(TModelHolder& Holder, TConfig& Config, int ZoomLevel, QWidget* Parent = nullptr);
  ~TfrmImageExport() override;

  const QImage& Picture() const { return FPicture; }
  QString SizeText() const;
  TDesignPage* Page() const { return FPage; }
  void SelectPage(int Index);
  void SelectZoomLevel(int Level);
  int ZoomLevel() const;
  void CopyToClipboard();
  // Asks for a file and saves; answers whether a file was written.
  bool Save();
  // Writes the picture in the format of filter entry FilterIndex.
  void SaveToFile(const QString& FileName, int FilterIndex);

  // The save dialog: file name and chosen filter entry (empty when cancelled).
  // Tests replace it.
  std::function<QString(const QString& Folder, const QString& Proposed, int& FilterIndex)>
      AskFileName;

private:
  void Render();
  TModelHolder& FHolder;
  TConfig& FConfig;
  std::unique_ptr<TPagePainter> FPainter;
  TDesignPage* FPage = nullptr;
  QImage FPicture;
  QListWidget* FPages = nullptr;
  QComboBox* FZoom = nullptr;
  QLabel* FSize = nullptr;
  QLabel* FView = nullptr;
};
