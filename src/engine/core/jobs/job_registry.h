#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_name_hash_map.h"
#include "engine/core/jobs/job_registration.h"
#include "engine/core/text/string.h"

// A slot of the job-name registry.
struct paJobRegistryEntry {
  paString name;
  const paJobDescriptor* descriptor;
};

static_assert(sizeof(paJobRegistryEntry) == 16, "16-byte slots");

// The registry of job functions by name, filled once at start-up from the job
// list. Its table lies inside it (682 slots for 512 names) and never grows: a
// 513th name stops the program.
class paJobRegistry {
 public:
  static constexpr int32_t kMaxNames = 512;
  using Map = paFixedNameHashMap<paJobRegistryEntry, kMaxNames>;

  // Registers every descriptor of the job list in list order: the name is
  // interned as a permanent string; a name already present keeps its slot
  // and takes the later descriptor. Run by the main-thread initialisation
  // before the job pool is made; running it again changes nothing.
  static void Build();
  // The descriptor registered under `name`, or null.
  static const paJobDescriptor* Find(const char* name);
  static const paJobDescriptor* Find(const paString& name);
  // Rehashes for `count` names (at most kMaxNames); false when they do not fit.
  [[nodiscard]] static bool Reserve(int32_t count);
  // Forgets every name (the names stay interned: they are permanent).
  static void Clear();
  static int32_t GetCount();
  static Map& GetMap();
};
