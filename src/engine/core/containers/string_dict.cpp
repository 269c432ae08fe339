#include "engine/core/containers/string_dict.h"

#include <memory>
#include <new>

void paStringDict::Clear() {
  ForEach([](paStringPair& pair) { std::destroy_at(&pair.value); });
  paNameHashMap::Clear();
}

void paStringDict::InitFromList(const paStringPair* pairs, int32_t count) {
  Clear();
  if (!pairs || count <= 0) return;
  // One reservation for all of them; a failure leaves the insertions to grow
  // the table (or stop the program) as usual.
  (void)Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    bool added = false;
    paStringPair* pair = FindOrAdd(pairs[i].key, added);
    if (added) {
      ::new (static_cast<void*>(&pair->value)) paString(pairs[i].value);
    } else {
      pair->value = pairs[i].value;
    }
  }
}
