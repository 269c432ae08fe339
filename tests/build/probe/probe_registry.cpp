#include "probe_registry.h"

namespace probe {
namespace {
constexpr int kCapacity = 8;
const char* g_names[kCapacity];
int g_count = 0;
}  // namespace

void Register(const char* name) {
  if (g_count < kCapacity) g_names[g_count++] = name;
}
int RegisteredCount() { return g_count; }
const char* RegisteredName(int index) { return g_names[index]; }
}  // namespace probe
