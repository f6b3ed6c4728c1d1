#include "UpgradeTestSupport.h"

#include "foundation/Strings.h"
#include "upgrade/ModelUpgrade.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>

TUpgradeRun::TUpgradeRun() {
  EXPECT_TRUE(FDir.isValid());
}

QString TUpgradeRun::Write(const QString& name, const QByteArray& content) const {
  const QString path = Path(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  return path;
}

TUpgradeResult TUpgradeRun::Upgrade(const QString& source, uint32_t version, QString dest) const {
  if (dest.isEmpty()) dest = Path(QStringLiteral("qvm_upgrade.xml"));
  std::array<char16_t, 1024> message{};
  message.fill(u'#');
  TUpgradeResult result;
  result.Code = NewVersion(reinterpret_cast<const char16_t*>(source.utf16()),
                           reinterpret_cast<const char16_t*>(dest.utf16()), version, message.data(),
                           static_cast<uint32_t>(message.size()));
  result.Message = QString::fromUtf16(message.data());
  if (result.Code == QV_UPGRADE_OK && QFileInfo::exists(dest)) {
    result.Doc = std::make_unique<TXMLDocument>();
    result.Doc->LoadFromFile(dest);
  }
  return result;
}

TUpgradeResult TUpgradeRun::UpgradeFixture(const QString& fixture, uint32_t version) const {
  return Upgrade(FixturePath(fixture), version);
}

TUpgradeResult TUpgradeRun::UpgradeText(const QByteArray& xml, uint32_t version) const {
  return Upgrade(Write(QStringLiteral("source.qvm"), xml), version);
}

QString FixturePath(const QString& name) {
  return QStringLiteral(QV_UPGRADE_FIXTURES) + u'/' + name;
}

namespace {
const TXMLNode* Step(const TXMLNode* node, QStringView segment) {
  const qsizetype open = segment.indexOf(u'[');
  if (open < 0) return node->Find(segment);
  const QStringView name = segment.left(open);
  const QStringView selector = segment.mid(open + 1, segment.size() - open - 2);
  const qsizetype eq = selector.indexOf(u'=');
  int wanted = eq < 0 ? selector.toInt() : 0;
  for (int i = 0; i < node->Count(); ++i) {
    const TXMLNode* child = node->Items(i);
    if (!SameText(child->Name(), name)) continue;
    if (eq >= 0) {
      const TXMLNode* key = child->Find(selector.left(eq));
      if (key != nullptr && key->Value() == selector.mid(eq + 1)) return child;
    } else if (wanted-- == 0) {
      return child;
    }
  }
  return nullptr;
}
} // namespace

const TXMLNode* At(const TXMLNode* from, const QString& path) {
  const TXMLNode* node = from;
  for (QStringView segment : QStringView(path).split(u'/', Qt::SkipEmptyParts)) {
    if (node == nullptr) return nullptr;
    node = Step(node, segment);
  }
  return node;
}

QString Val(const TXMLNode* from, const QString& path) {
  const TXMLNode* node = At(from, path);
  return node != nullptr ? node->Value() : QStringLiteral("<missing>");
}

int CountOf(const TXMLNode* from, const QString& path, const QString& name) {
  const TXMLNode* node = At(from, path);
  if (node == nullptr) return -1;
  int count = 0;
  for (int i = 0; i < node->Count(); ++i)
    count += SameText(node->Items(i)->Name(), name) ? 1 : 0;
  return count;
}

QString ChildNames(const TXMLNode* from, const QString& path) {
  const TXMLNode* node = At(from, path);
  if (node == nullptr) return QStringLiteral("<missing>");
  QStringList names;
  for (int i = 0; i < node->Count(); ++i)
    names.append(node->Items(i)->Name());
  return names.join(u',');
}
