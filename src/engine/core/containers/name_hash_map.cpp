#include "engine/core/containers/name_hash_map.h"

void paNameHashMap::InitFromBytePairs(const paNameByteEntry* pairs, int32_t count) {
  Clear();
  if (!pairs || count <= 0) return;
  // One reservation for all of them; a failure leaves the insertions to grow
  // the table (or stop the program) as usual.
  (void)Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    bool found = false;
    const int32_t slot = FindOrInsert(pairs[i].key, found);
    if (!found) StoreKey(slot, pairs[i].key);
    *GetValue<uint8_t>(slot) = pairs[i].value;
  }
}
