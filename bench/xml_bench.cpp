// Speed of the XML reader and writer on a large model-shaped document: many
// nested containers and short leaf values, some escaped characters, some
// non-ASCII names and multi-line texts. The document is generated with a fixed
// seed, so every run and every machine measures the same bytes.
//
//   bench_xml [benchmark flags]                     generated sample (30 MB)
//   bench_xml --sample-mb=N [benchmark flags]       generated sample of about N MB
//   bench_xml --sample=PATH [benchmark flags]       an existing file instead
//   bench_xml --write-sample=PATH [--sample-mb=N]   writes the sample and exits

#include "BenchSupport.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Some models carry names in the users' languages.
constexpr std::array<const char*, 6> kLocalWords = {"Straße",    "Größe", "Café",
                                                    "Übersicht", "Niño",  "Ørsted"};
constexpr std::array<const char*, 12> kTypes = {
    "INTEGER", "VARCHAR", "NUMERIC", "DATE",    "TIMESTAMP", "BOOLEAN",
    "CHAR",    "TEXT",    "BIGINT",  "DECIMAL", "SMALLINT",  "DOUBLE PRECISION"};
// Texts with every character the writer escapes, and line breaks (held as CR).
constexpr std::array<const char*, 8> kComments = {
    "Amount in EUR & including tax",
    "Set by the <import> job",
    "Key of the \"parent\" row, see 'ORDER'",
    "Primary key",
    "Rows older than 10 years are archived\rand removed after review",
    "a < b && b > c",
    "Status: 'A' active, 'I' inactive",
    "Unique per customer and region"};
constexpr std::array<const char*, 5> kDefaults = {"0", "'N'", "CURRENT_TIMESTAMP", "''", "'n/a'"};

class TSampleBuilder {
public:
  explicit TSampleBuilder(qsizetype targetBytes) : FTarget(targetBytes) {}

  std::unique_ptr<TXMLDocument> Build() {
    auto doc = std::make_unique<TXMLDocument>(QStringLiteral("QUORVANE"));
    TXMLNode* root = doc->Root();
    Leaf(root, "VERSION", "7.4");
    Leaf(root, "MODELNAME", "Generated sample & <benchmark>");
    TXMLNode* metadata = Container(root, "METADATA");
    TXMLNode* settings = Container(metadata, "SETTINGS");
    for (int i = 0; i < 40; ++i)
      Leaf(settings, QStringLiteral("OPTION%1").arg(i), QString::number(FRandom.Below(1000)));
    TXMLNode* tables = Container(metadata, "TABLES");
    TXMLNode* relations = Container(metadata, "RELATIONS");
    TXMLNode* pages = Container(root, "PAGES");
    TXMLNode* objects = nullptr;
    std::vector<QString> tableOids;
    for (int t = 0; FBytes < FTarget; ++t) {
      if (t % 400 == 0) {
        TXMLNode* page = Container(pages, "PAGE");
        Leaf(page, "OID", Guid());
        Leaf(page, "NAME", QStringLiteral("Page %1").arg(t / 400 + 1));
        Leaf(page, "ZOOM", "100");
        objects = Container(page, "OBJECTS");
      }
      const QString oid = Guid();
      AddTable(tables, oid, t);
      AddPageObject(objects, oid, t);
      if (!tableOids.empty() && FRandom.Percent(70)) {
        AddRelation(
            relations,
            tableOids[static_cast<size_t>(FRandom.Below(static_cast<int>(tableOids.size())))], oid,
            t);
      }
      tableOids.push_back(oid);
    }
    return doc;
  }

private:
  QString Guid() {
    const uint64_t a = FRandom.Next();
    const uint64_t b = FRandom.Next();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%04X-%012llX}",
                  static_cast<unsigned>(a >> 32), static_cast<unsigned>((a >> 16) & 0xFFFF),
                  static_cast<unsigned>(a & 0xFFFF), static_cast<unsigned>(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return QString::fromLatin1(buffer);
  }

  QString Name(int index) {
    QString name =
        QString::fromUtf8(FRandom.Percent(5) ? FRandom.Pick(kLocalWords) : FRandom.Pick(kWords));
    if (FRandom.Percent(60)) name += u'_' + QString::fromUtf8(FRandom.Pick(kWords));
    return name + u'_' + QString::number(index);
  }

  TXMLNode* Container(TXMLNode* parent, const char* tag) {
    FBytes += 2 * static_cast<qsizetype>(std::strlen(tag)) + 9;
    return parent->AddChild(QLatin1StringView(tag));
  }

  void Leaf(TXMLNode* parent, const QString& tag, const QString& value) {
    FBytes += 2 * tag.size() + 7 + value.size();
    for (QChar c : value) {
      if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'') FBytes += 4;
    }
    parent->AddChild(tag)->SetValue(value);
  }
  void Leaf(TXMLNode* parent, const char* tag, const QString& value) {
    Leaf(parent, QString::fromLatin1(tag), value);
  }
  void Leaf(TXMLNode* parent, const char* tag, const char* value) {
    Leaf(parent, QString::fromLatin1(tag), QString::fromUtf8(value));
  }
  void Leaf(TXMLNode* parent, const char* tag, int value) {
    Leaf(parent, QString::fromLatin1(tag), QString::number(value));
  }

  void Properties(TXMLNode* parent, int count) {
    TXMLNode* properties = Container(parent, "PROPERTIES");
    for (int i = 0; i < count; ++i) {
      TXMLNode* property = Container(properties, "PROPERTY");
      Leaf(property, "NAME", QStringLiteral("Prop%1").arg(FRandom.Below(50)));
      Leaf(property, "VALUE",
           FRandom.Percent(20) ? QString::fromUtf8(FRandom.Pick(kComments))
                               : QString::number(FRandom.Below(100000)));
    }
  }

  void AddTable(TXMLNode* tables, const QString& oid, int index) {
    TXMLNode* table = Container(tables, "TABLE");
    Leaf(table, "OID", oid);
    const QString name = Name(index);
    Leaf(table, "NAME", name);
    Leaf(table, "CAPTION", name.toLower());
    Leaf(table, "SCHEMA", FRandom.Percent(50) ? "dbo" : "sales");
    if (FRandom.Percent(40)) Leaf(table, "COMMENTS", FRandom.Pick(kComments));
    Leaf(table, "TEMPORARY", 0);
    Properties(table, FRandom.Below(3));
    TXMLNode* columns = Container(table, "COLUMNS");
    const int columnCount = 4 + FRandom.Below(22);
    std::vector<QString> columnOids;
    for (int c = 0; c < columnCount; ++c) {
      TXMLNode* column = Container(columns, "COLUMN");
      columnOids.push_back(Guid());
      Leaf(column, "OID", columnOids.back());
      Leaf(column, "NAME", c == 0 ? QStringLiteral("ID") : Name(c));
      const char* type = c == 0 ? "INTEGER" : FRandom.Pick(kTypes);
      Leaf(column, "DATATYPE", type);
      if (std::strcmp(type, "VARCHAR") == 0 || std::strcmp(type, "CHAR") == 0) {
        Leaf(column, "PARAM1", 1 + FRandom.Below(255));
      } else if (std::strcmp(type, "NUMERIC") == 0 || std::strcmp(type, "DECIMAL") == 0) {
        Leaf(column, "PARAM1", 10 + FRandom.Below(9));
        Leaf(column, "PARAM2", FRandom.Below(5));
      }
      Leaf(column, "NOTNULL", (c == 0 || FRandom.Percent(40)) ? 1 : 0);
      Leaf(column, "PRIMARYKEY", c == 0 ? 1 : 0);
      if (FRandom.Percent(15)) Leaf(column, "DEFAULTVALUE", FRandom.Pick(kDefaults));
      if (FRandom.Percent(25)) Leaf(column, "COMMENTS", FRandom.Pick(kComments));
      if (FRandom.Percent(30)) Properties(column, 1 + FRandom.Below(3));
    }
    TXMLNode* keys = Container(table, "KEYS");
    TXMLNode* key = Container(keys, "KEY");
    Leaf(key, "OID", Guid());
    Leaf(key, "NAME", QStringLiteral("PK_") + name);
    TXMLNode* keyColumns = Container(key, "KEYCOLUMNS");
    Leaf(keyColumns, "COLUMNOID", columnOids.front());
    if (FRandom.Percent(30)) {
      TXMLNode* indexes = Container(table, "INDEXES");
      TXMLNode* idx = Container(indexes, "INDEX");
      Leaf(idx, "OID", Guid());
      Leaf(idx, "NAME", QStringLiteral("IX_") + name);
      Leaf(idx, "UNIQUE", FRandom.Below(2));
      Leaf(idx, "COLUMNOID", columnOids[static_cast<size_t>(FRandom.Below(columnCount))]);
    }
    if (FRandom.Percent(10)) {
      TXMLNode* triggers = Container(table, "TRIGGERS");
      TXMLNode* trigger = Container(triggers, "TRIGGER");
      Leaf(trigger, "NAME", QStringLiteral("TR_") + name);
      Leaf(trigger, "CODE",
           QStringLiteral("BEGIN\r  IF NEW.AMOUNT < 0 AND NEW.STATUS <> 'X' THEN\r"
                          "    RAISE 'negative amount & status';\r  END IF;\rEND"));
    }
  }

  void AddRelation(TXMLNode* relations, const QString& parentOid, const QString& childOid,
                   int index) {
    TXMLNode* relation = Container(relations, "RELATION");
    Leaf(relation, "OID", Guid());
    Leaf(relation, "NAME", QStringLiteral("FK_%1").arg(index));
    Leaf(relation, "PARENTOID", parentOid);
    Leaf(relation, "CHILDOID", childOid);
    Leaf(relation, "ONDELETE", FRandom.Below(4));
    Leaf(relation, "ONUPDATE", FRandom.Below(4));
    Leaf(relation, "CARDINALITY", "0..*");
  }

  void AddPageObject(TXMLNode* objects, const QString& tableOid, int index) {
    TXMLNode* object = Container(objects, "OBJECT");
    Leaf(object, "OID", Guid());
    Leaf(object, "TYPE", "TABLE");
    Leaf(object, "TABLEOID", tableOid);
    Leaf(object, "LEFT", (index % 20) * 260 + FRandom.Below(40));
    Leaf(object, "TOP", (index / 20 % 20) * 300 + FRandom.Below(40));
    Leaf(object, "WIDTH", 160 + FRandom.Below(120));
    Leaf(object, "HEIGHT", 80 + FRandom.Below(300));
    Leaf(object, "COLOR",
         QStringLiteral("%1,%2,%3")
             .arg(FRandom.Below(256))
             .arg(FRandom.Below(256))
             .arg(FRandom.Below(256)));
    Leaf(object, "FONT", "Segoe UI,9,0,clWindowText");
  }

  TRandom FRandom{0x5EEDC0DE2026ull};
  qsizetype FTarget;
  qsizetype FBytes = 0;
};

// The file every benchmark works on, made once.
struct TSample {
  QByteArray Bytes;
  QString Text;    // as LoadFromFile hands it to SetXML
  QString Path;    // the file on disk
  QString OutPath; // where SaveToFile writes
  QTemporaryDir Dir;
};

qsizetype gSampleBytes = 30 * 1000 * 1000;
QString gSamplePath;

QByteArray GenerateSample(qsizetype targetBytes) {
  return TSampleBuilder(targetBytes).Build()->SaveToBytes();
}

TSample& Sample() {
  static TSample* sample = [] {
    auto* s = new TSample;
    if (!gSamplePath.isEmpty()) {
      s->Path = gSamplePath;
      s->Bytes = ReadWholeFile(gSamplePath);
    } else {
      s->Bytes = GenerateSample(gSampleBytes);
      s->Path = s->Dir.filePath(QStringLiteral("sample.xml"));
      WriteFileAtomic(s->Path, s->Bytes);
    }
    s->OutPath = s->Dir.filePath(QStringLiteral("saved.xml"));
    s->Text = TXMLDocument::DecodeFileText(s->Bytes);
    return s;
  }();
  return *sample;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * Sample().Bytes.size());
  state.counters["file_MB"] = static_cast<double>(Sample().Bytes.size()) / 1e6;
}

// A fresh document each time: freeing the tree is part of reading a file once.
void BM_SetXML(benchmark::State& state) {
  const QString& text = Sample().Text;
  for (auto _ : state) {
    TXMLDocument doc;
    doc.SetXML(text);
    benchmark::DoNotOptimize(doc.Root());
  }
  SetBytes(state);
}

// Parsing alone: the tree is freed outside the timed part.
void BM_SetXMLParseOnly(benchmark::State& state) {
  const QString& text = Sample().Text;
  for (auto _ : state) {
    auto doc = std::make_unique<TXMLDocument>();
    doc->SetXML(text);
    benchmark::DoNotOptimize(doc->Root());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  SetBytes(state);
}

void BM_GetXML(benchmark::State& state) {
  TXMLDocument doc;
  doc.SetXML(Sample().Text);
  for (auto _ : state) {
    QString xml = doc.GetXML();
    benchmark::DoNotOptimize(xml.constData());
  }
  SetBytes(state);
}

void BM_LoadFromFile(benchmark::State& state) {
  const QString& path = Sample().Path;
  for (auto _ : state) {
    TXMLDocument doc;
    doc.LoadFromFile(path);
    benchmark::DoNotOptimize(doc.Root());
  }
  SetBytes(state);
}

void BM_SaveToFile(benchmark::State& state) {
  TXMLDocument doc;
  doc.SetXML(Sample().Text);
  const QString& path = Sample().OutPath;
  for (auto _ : state)
    doc.SaveToFile(path);
  SetBytes(state);
}

// The decoding step of LoadFromFile alone (UTF-8 check, line breaks).
void BM_DecodeFileText(benchmark::State& state) {
  const QByteArray& bytes = Sample().Bytes;
  for (auto _ : state) {
    QString text = TXMLDocument::DecodeFileText(bytes);
    benchmark::DoNotOptimize(text.constData());
  }
  SetBytes(state);
}

BENCHMARK(BM_SetXML)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetXMLParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetXML)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeFileText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  QString writePath;
  QString megabytes;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (TakeFlag(argv[i], "--write-sample=", writePath) ||
        TakeFlag(argv[i], "--sample-mb=", megabytes) ||
        TakeFlag(argv[i], "--sample=", gSamplePath)) {
      continue;
    }
    rest.push_back(argv[i]);
  }
  if (!megabytes.isEmpty()) {
    bool ok = false;
    const double mb = megabytes.toDouble(&ok);
    if (!ok || mb <= 0) {
      std::fprintf(stderr, "bench_xml: --sample-mb needs a positive number\n");
      return 2;
    }
    gSampleBytes = static_cast<qsizetype>(mb * 1e6);
  }
  try {
    if (!writePath.isEmpty()) {
      const QByteArray bytes = GenerateSample(gSampleBytes);
      WriteFileAtomic(writePath, bytes);
      std::printf("%s: %lld bytes\n", writePath.toLocal8Bit().constData(),
                  static_cast<long long>(bytes.size()));
      return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const EQvError& e) {
    std::fprintf(stderr, "bench_xml: %s\n", e.what());
    return 1;
  }
  return 0;
}
