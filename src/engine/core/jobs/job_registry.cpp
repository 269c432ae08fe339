#include "engine/core/jobs/job_registry.h"

#include "engine/core/fatal_error.h"
#include "engine/core/text/string_heap.h"

namespace {

// Reserved for 512 names by its static initialiser; only the job list, which
// is constant-initialised, is touched before Build runs.
paJobRegistry::Map g_registry;

}  // namespace

paJobRegistry::Map& paJobRegistry::GetMap() { return g_registry; }

void paJobRegistry::Build() {
  for (int32_t i = 0; i < g_paJobList.count; ++i) {
    const paJobDescriptor* descriptor = g_paJobList.descriptors[i];
    const char* text = descriptor->name ? descriptor->name : "";
    paString name = paString::AdoptRecord(paStringHeap::Get().Intern(text, strlen(text), /*permanent=*/true));
    g_registry.FindOrAdd(name)->descriptor = descriptor;
  }
}

const paJobDescriptor* paJobRegistry::Find(const char* name) {
  if (!name) return nullptr;
  const paJobRegistryEntry* entry = g_registry.FindByView(paStringView(name));
  return entry ? entry->descriptor : nullptr;
}

const paJobDescriptor* paJobRegistry::Find(const paString& name) {
  const paJobRegistryEntry* entry = g_registry.Find(name);
  return entry ? entry->descriptor : nullptr;
}

bool paJobRegistry::Reserve(int32_t count) { return count <= kMaxNames && g_registry.Reserve(count); }

void paJobRegistry::Clear() { g_registry.Clear(); }

int32_t paJobRegistry::GetCount() { return g_registry.GetCount(); }
