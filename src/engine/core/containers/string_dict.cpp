#include "engine/core/containers/string_dict.h"

#include <memory>
#include <new>

void paStringDict::Clear() {
  for (Iterator it = Iterate(); it.Next();) std::destroy_at(&GetPair(it.GetSlot())->value);
  paNameHashMap::Clear();
}

void paStringDict::InitFromList(const paStringPair* pairs, int32_t count) {
  Clear();
  if (!pairs || count <= 0) return;
  // One reservation for all of them; a failure leaves the insertions to grow
  // the table (or stop the program) as usual.
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    bool found = false;
    const int32_t slot = FindOrInsert(pairs[i].key, found);
    paStringPair* pair = GetPair(slot);
    if (found) {
      pair->value = pairs[i].value;
    } else {
      StoreKey(slot, pairs[i].key);
      ::new (static_cast<void*>(&pair->value)) paString(pairs[i].value);
    }
  }
}
