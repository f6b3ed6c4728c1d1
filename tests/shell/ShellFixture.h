#pragma once
// A main window over settings in a private folder, with scripted answers in
// place of the dialogs and the error box.

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "schema/Schema2.h"
#include "shell/Main.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"
#include "shell/ShellSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

class TFakePrompts : public TShellPrompts {
public:
  std::deque<TAnswer> Answers;
  std::deque<QString> SaveNames;
  std::deque<QString> OpenNames;
  std::deque<QString> Targets;
  QStringList Questions;
  QStringList SaveCaptions;
  QStringList SaveProposals;
  QStringList TargetCaptions;
  QStringList AskTitles;
  int Reports = 0;

  TAnswer Ask(QWidget*, const QString& Text, bool WithCancel, const QString& Title) override {
    AskTitles << Title;
    Questions << Text + (WithCancel ? QStringLiteral(" [YNC]") : QStringLiteral(" [YN]"));
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text.toStdString();
      return Cancel;
    }
    const TAnswer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&) override { return Pop(OpenNames); }
  QString SaveFileName(QWidget*, const QString& Caption, const QString& Proposed,
                       const QString&) override {
    SaveCaptions << Caption;
    SaveProposals << Proposed;
    return Pop(SaveNames);
  }
  QString SelectTarget(QWidget*, const QString& Caption, TConfig&) override {
    TargetCaptions << Caption;
    return Pop(Targets);
  }

  void ShowReport(QWidget*, const TConversionReport&) override { ++Reports; }

private:
  static QString Pop(std::deque<QString>& Queue) {
    if (Queue.empty()) return QString();
    QString s = Queue.front();
    Queue.pop_front();
    return s;
  }
};

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTmp.isValid());
    TFolderBases bases;
    bases.UserData = Path(QStringLiteral("data"));
    bases.UserConfig = Path(QStringLiteral("cfg"));
    bases.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
    bases.ProgramData = Path(QStringLiteral("prog"));
    QDir().mkpath(bases.UserConfig);
    Config = std::make_unique<TConfig>(bases);
    SetDefaultTarget(*Config, QStringLiteral("SQLITE3"));
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
    auto prompts = std::make_unique<TFakePrompts>();
    Prompts = prompts.get();
    Main = std::make_unique<TfrmMain>(*Config, std::move(prompts));
  }
  void TearDown() override {
    Main.reset();
    SetErrorReporter(nullptr);
  }

  QString Path(const QString& Name) const { return FTmp.filePath(Name); }

  // A saved model file of the default target at Name (in the private folder).
  QString MakeModelFile(const QString& Name) {
    const QString file = Path(Name);
    TModelHolder holder;
    holder.Schema2()->LoadFromShortName(QStringLiteral("SQLITE3"), Config->FFolder.GetSchemaPath());
    holder.SaveToFile(file);
    return file;
  }
  QString CopyExample(const QString& Name) {
    const QString file = Path(Name);
    QFile::copy(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + Name, file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file;
  }
  QStringList Captions() const {
    QStringList result;
    for (int i = 0; i < Main->WindowCount(); ++i)
      result << Main->Window(i)->DisplayName();
    return result;
  }

  QTemporaryDir FTmp;
  std::unique_ptr<TConfig> Config;
  TFakePrompts* Prompts = nullptr;
  std::unique_ptr<TfrmMain> Main;
  QStringList Errors;
};
