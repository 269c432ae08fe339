#include "engine/core/text/string_record.h"

#include <algorithm>

#include "engine/core/text/name_hash.h"

uint32_t paStringRecord::HashText(const char* text, size_t length) {
  return paMurmurHash2(text, std::min(length, kHashedBytes));
}
