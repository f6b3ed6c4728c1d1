#include "model/UnitObjects.h"

QString SchemaPartOf(const QString& Name) {
  const qsizetype p = Name.indexOf(QLatin1Char('.'));
  return p < 0 ? QString() : Name.left(p);
}

QString ObjectPartOf(const QString& Name) {
  const qsizetype p = Name.indexOf(QLatin1Char('.'));
  return p < 0 ? Name : Name.mid(p + 1);
}

QString JoinSchemaName(const QString& Schema, const QString& Name) {
  if (!Schema.trimmed().isEmpty() && !Name.contains(QLatin1Char('.')))
    return Schema + QLatin1Char('.') + Name;
  return Name;
}

QString ApplyMaskModifier(const QString& Value, const QString& Modifier) {
  const QString m = Modifier.trimmed();
  if (m.isEmpty()) return Value;
  const QChar letter = m.at(0).toUpper();
  const QStringList nums = m.mid(1).split(QLatin1Char(','));
  auto num = [&](int i, int def) {
    if (i >= nums.size()) return def;
    return StrToIntDef(nums.at(i).trimmed(), def);
  };
  const int len = static_cast<int>(Value.size());
  if (letter == QLatin1Char('L')) return Value.left(std::max(0, num(0, len)));
  if (letter == QLatin1Char('R')) return Value.right(std::max(0, num(0, len)));
  if (letter == QLatin1Char('M')) {
    const int p = std::max(1, num(0, 1));
    return Value.mid(p - 1, std::max(0, num(1, len)));
  }
  return Value;
}

QString ExpandMask(const QString& Source, const TMaskLookup& Lookup) {
  QString out;
  qsizetype i = 0;
  const qsizetype n = Source.size();
  while (i < n) {
    const QChar c = Source.at(i);
    if (c != QLatin1Char('%')) {
      out += c;
      ++i;
      continue;
    }
    const qsizetype close = Source.indexOf(QLatin1Char('%'), i + 1);
    if (close < 0) break; // unpaired: dropped with the rest
    const QString ref = Source.mid(i + 1, close - i - 1);
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    const QString var = colon < 0 ? ref : ref.left(colon);
    QString value;
    if (Lookup(var, value))
      out += colon < 0 ? value : ApplyMaskModifier(value, ref.mid(colon + 1));
    else
      out += QLatin1Char('%') + ref + QLatin1Char('%');
    i = close + 1;
  }
  return out;
}

QString SubstituteMaskVar(const QString& Source, const QString& Var, const QString& Value) {
  return ExpandMask(Source, [&](const QString& v, QString& out) {
    if (!SameText(v, Var)) return false;
    out = Value;
    return true;
  });
}

QString TrimScriptText(const QString& Source) {
  qsizetype e = Source.size();
  while (e > 0) {
    const QChar c = Source.at(e - 1);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' '))
      --e;
    else
      break;
  }
  return Source.left(e).trimmed();
}

QString ReplaceTextIgnoreCase(const QString& Text, const QString& What, const QString& With) {
  if (What.isEmpty()) return Text;
  QString r = Text;
  return r.replace(What, With, Qt::CaseInsensitive);
}

static QString Bracket(const QString& Name) {
  return QLatin1Char('[') + Name + QLatin1Char(']');
}

bool ContainsColumnRef(const QString& Text, const QString& Column) {
  return UpperCase(Text).contains(Bracket(UpperCase(Column)));
}

QString RenameColumnRef(const QString& Text, const QString& OldName, const QString& NewName) {
  return ReplaceTextIgnoreCase(Text, Bracket(OldName), Bracket(NewName));
}

QString RemoveColumnRef(const QString& Text, const QString& Column) {
  return ReplaceTextIgnoreCase(Text, Bracket(Column), kInvalidColumnRef);
}

bool SameColumnSet(QStringList A, QStringList B) {
  auto less = [](const QString& x, const QString& y) { return CompareText(x, y) < 0; };
  std::sort(A.begin(), A.end(), less);
  std::sort(B.begin(), B.end(), less);
  return SameText(A.join(QLatin1Char(',')), B.join(QLatin1Char(',')));
}

QString FoldLookupKey(const QString& Key) {
  const char16_t* p = reinterpret_cast<const char16_t*>(Key.constData());
  const qsizetype n = Key.size();
  qsizetype firstUpper = -1;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c >= 0x80) return Key.toCaseFolded();
    if (firstUpper < 0 && c >= u'A' && c <= u'Z') firstUpper = i;
  }
  if (firstUpper < 0) return Key;
  QString folded(n, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(folded.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    out[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c | 0x20) : c;
  }
  return folded;
}
