#pragma once
// Conversion of model documents from older format versions to the current one.
// Each step rewrites the XML tree in place; the oldest one builds a new tree.

#include <QString>

#include <cstdint>
#include <memory>

class TXMLDocument;

inline constexpr uint32_t CurrentModelFormat = 24;

// Runs every step from Version up to the current format. Doc may be replaced.
// Raises EQvError with the message of the failing step.
void UpgradeModelDocument(std::unique_ptr<TXMLDocument>& Doc, uint32_t Version);

// Reads SourceFile, upgrades it and writes DestFile atomically; on failure
// DestFile is left as it was. Raises EQvError.
void UpgradeModelFile(const QString& SourceFile, const QString& DestFile, uint32_t Version);
