#pragma once
// Shared pieces of the benchmark programs: deterministic data for the
// generators and their command-line flags.

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// splitmix64: the same sequence on every platform and standard library.
class TRandom {
public:
  explicit TRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Percent(int p) { return Below(100) < p; }
  template <size_t N> const char* Pick(const std::array<const char*, N>& list) {
    return list[static_cast<size_t>(Below(static_cast<int>(N)))];
  }

private:
  uint64_t FState;
};

inline constexpr std::array<const char*, 24> kWords = {
    "CUSTOMER", "ORDER",  "INVOICE", "PRODUCT", "SUPPLIER", "ADDRESS",  "PAYMENT", "SHIPMENT",
    "EMPLOYEE", "DEPT",   "REGION",  "STORE",   "ITEM",     "CATEGORY", "PRICE",   "STOCK",
    "ACCOUNT",  "LEDGER", "CONTACT", "NOTE",    "STATUS",   "HISTORY",  "RATE",    "CURRENCY"};

// "--name=value" flags that the programs read before Google Benchmark sees the
// rest of the command line.
inline bool TakeFlag(const char* arg, const char* flag, QString& value) {
  const size_t n = std::strlen(flag);
  if (std::strncmp(arg, flag, n) != 0) return false;
  value = QString::fromLocal8Bit(arg + n);
  return true;
}

// "--tables=N[,N...]": every part a number of at least Min; false on a bad part.
inline bool ParseSizes(const QString& Flag, int Min, std::vector<int>& Sizes) {
  std::vector<int> sizes;
  for (const QString& part : Flag.split(u',')) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok || n < Min) return false;
    sizes.push_back(n);
  }
  Sizes = std::move(sizes);
  return true;
}
