#pragma once
// Plugs libmodelupgrade into the model loader: files of older formats are
// converted through NewVersion before they are read.

void InstallModelUpgradeLibrary();
