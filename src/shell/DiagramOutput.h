#pragma once
// The main window's commands that take a model out of the program: "Save as
// Image...", "Print...", "Style Manager..." and "HTML Report...".

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TConfig;
class TModelWindow;
class TStyleManager;

namespace DiagramOutput {

void SaveAsImage(TModelWindow* Window, TConfig& Config, QWidget* Parent);
void Print(TModelWindow* Window, TConfig& Config, QWidget* Parent);
void StyleManager(TModelWindow* Window, TConfig& Config, QWidget* Parent);
// The style groups of this program run, opened from the user's file on first use.
TStyleManager& Styles(TConfig& Config);
// New objects of the window's model take the current group's appearance.
void UseStyleGroups(TModelWindow* Window, TConfig& Config);

// The report generator link.
struct TReportJob {
  QString ModelCopy;    // the quick-saved copy of the model (".$$$")
  QString SettingsFile; // "reportgen.ini" in the user configuration folder
  QString Output;       // the report file
  QString Program;      // the report program beside the main program
  QString Argument;     // "CONFIG=" and the settings file
};
// The report file: the report output folder with the model's name (".html")
// when the model was saved to a file that exists, else "reportgen.html" there.
QString ReportOutputFile(TConfig& Config, const QString& ModelFileName);
// Saves the copy into TempFolder, writes the settings file and answers the
// job; nothing is started.
TReportJob PrepareReport(TModelWindow* Window, TConfig& Config, const QString& TempFolder);
// Starts the report program without waiting for it; when it ends well the
// report is shown with Open (the desktop's handler when none is given).
// Keep is held until the program has ended (the folder of the copy).
void StartReport(const TReportJob& Job, QObject* Parent, std::shared_ptr<void> Keep,
                 std::function<void(const QString& Output)> Open = {});
// "HTML Report...": prepare and start.
void HtmlReport(TModelWindow* Window, TConfig& Config, QWidget* Parent);

} // namespace DiagramOutput
