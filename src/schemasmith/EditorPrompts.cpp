#include "schemasmith/EditorPrompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>

namespace {

std::unique_ptr<TEditorPrompts>& Current() {
  static std::unique_ptr<TEditorPrompts> prompts = std::make_unique<TDialogEditorPrompts>();
  return prompts;
}

// The filter language of the definition files ("Text|pattern|Text|pattern")
// in the form of the file dialogs.
QString QtFilter(const QString& Filter) {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i];
  return filters.join(QStringLiteral(";;"));
}

class TUpperCaseFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    const QString text = key->text();
    if (text.isEmpty() || text == text.toUpper() || !text.front().isPrint()) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // The same key with upper-case text, so that the field reacts as to typing.
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text.toUpper(),
                    key->isAutoRepeat(), static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(Watched, &upper);
    return true;
    return false;
  }
};

} // namespace

TEditorPrompts& EditorPrompts() {
  return *Current();
}

void SetEditorPrompts(std::unique_ptr<TEditorPrompts> Prompts) {
  Current() = Prompts ? std::move(Prompts) : std::make_unique<TDialogEditorPrompts>();
}

bool TDialogEditorPrompts::Confirm(QWidget* Parent, const QString& Text) {
  return QMessageBox::question(Parent, QString(), Text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

QString TDialogEditorPrompts::OpenFile(QWidget* Parent, const QString& Folder,
                                       const QString& Filter) {
  return QFileDialog::getOpenFileName(Parent, QString(), Folder, QtFilter(Filter));
}

QString TDialogEditorPrompts::SaveFile(QWidget* Parent, const QString& Folder,
                                       const QString& Filter) {
  QFileDialog dialog(Parent, QString(), Folder, QtFilter(Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString TDialogEditorPrompts::Folder(QWidget* Parent, const QString& Title, const QString& Start) {
  return QFileDialog::getExistingDirectory(Parent, Title, Start);
}

std::optional<QString> TDialogEditorPrompts::Input(QWidget* Parent, const QString& Caption,
                                                   const QString& Prompt) {
  bool ok = false;
  const QString text = QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, {}, &ok);
  if (!ok) return std::nullopt;
  return text;
}

void TDialogEditorPrompts::Inform(QWidget* Parent, const QString& Text) {
  QMessageBox::information(Parent, QString(), Text);
}

void TDialogEditorPrompts::OpenDocument(const QString& Path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}

bool TDialogEditorPrompts::Run(QDialog* Dialog) {
  return Dialog->exec() == QDialog::Accepted;
}

void TypeUpperCase(QWidget* Field) {
  QWidget* target = Field;
  if (auto* combo = qobject_cast<QComboBox*>(Field); combo && combo->lineEdit())
    target = combo->lineEdit();
  target->installEventFilter(new TUpperCaseFilter(target));
}

void MakeFixedPitch(QWidget* TextBox) {
  TextBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  if (auto* box = qobject_cast<QPlainTextEdit*>(TextBox))
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
}
