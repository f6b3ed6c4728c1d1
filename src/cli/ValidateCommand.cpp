// validate: the model checked against its target, one line per finding and
// the summary line; the exit status tells whether there were errors.

#include "cli/CliSupport.h"
#include "model/InterfaceControl.h"
#include "model/Validation.h"

namespace qvcli {
namespace {

constexpr int kHasErrors = 3;

// Names come from the model: a line break or tab must not split a line.
QString OneLine(QString S) {
  for (QChar& c : S)
    if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
  return S;
}

int Validate(const TArgs& Args) {
  Args.Expect({"--hints", "--warnings"}, 1);
  const TCliSettings settings;
  TModelHolder& holder = NewModelHolder();
  holder.LoadFromFile(Args.Positional.first());

  TValidateOptions options;
  options.ShowHints = Args.Has(QStringLiteral("--hints"));
  options.ShowWarnings = Args.Has(QStringLiteral("--warnings"));
  TValidate writer(options);
  ValidateObjects(holder, writer);
  for (const TWriterItem& item : writer.Items())
    Print(TValidate::SeverityName(item.Kind) + QLatin1Char('\t') + QString::number(item.Code) +
          QLatin1Char('\t') + OneLine(item.ID) + QLatin1Char('\t') + OneLine(item.Argument));
  Print(writer.Caption().trimmed());
  return writer.Errors() > 0 ? kHasErrors : kDone;
}

const TFlagRegistrar kHints("--hints");
const TFlagRegistrar kWarnings("--warnings");
const TCommandRegistrar kValidate(
    "validate",
    "validate MODEL.qvm [--hints] [--warnings]   check a model against its target (exit 3 "
    "with errors)",
    Validate);

} // namespace
} // namespace qvcli
