#include "shell/QueryToolsLink.h"

namespace {
TQueryToolHooks& Hooks() {
  static TQueryToolHooks hooks;
  return hooks;
}
} // namespace

void SetQueryToolHooks(TQueryToolHooks Value) {
  Hooks() = std::move(Value);
}

const TQueryToolHooks& QueryToolHooks() {
  return Hooks();
}
