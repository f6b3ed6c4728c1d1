#pragma once
// Small rules of the main window that need no widget: untitled model names, the
// open-request lines a second start sends, the zoom levels and the file filters.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TConfig;

// The zoom levels of the designer in percent, largest first.
inline constexpr std::array<int, 19> kZoomFactors = {
    300, 275, 250, 225, 200, 175, 150, 125, 100, 90, 80, 70, 60, 50, 40, 30, 20, 15, 10};
inline constexpr int kDefaultZoomIndex = 8; // the designer's home level
inline constexpr int kZoom100Index = 8;
// "300%", "275%", ...
QStringList ZoomCaptions();

// "New Model N.qvm" with the smallest N from 1 that none of UsedNames has
// (compared ignoring case, with or without folder).
QString UntitledModelName(const QStringList& UsedNames);

// The caption of a model window: the file name without folder and extension.
QString ModelDisplayName(const QString& FileName);

// A line "[Open("file")]" gives the text after its first double quote up to the
// next one (or the end of the line); other lines give nothing.
std::optional<QString> ParseOpenRequest(const QString& Line);
QString FormatOpenRequest(const QString& FileName);

// Qt filter strings of the open and save dialogs.
QString OpenModelFilter();
QString SaveModelFilter();

// The default target database (a schema short name) of the settings; empty when
// none is set.
QString DefaultTarget(TConfig& Config);
void SetDefaultTarget(TConfig& Config, const QString& ShortName);
