#pragma once
// Passwords of connections in the desktop keyring (Secret Service, KWallet).

#include "dbaccess/ConnectionParts.h"

class TKeychainPasswordStore : public TPasswordStore {
public:
  QString Read(const QString& Key) override;
  void Write(const QString& Key, const QString& Password) override;
  void Remove(const QString& Key) override;
};
