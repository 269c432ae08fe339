#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/malloc/heap.h"
#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/flatdata/flat_data_detail.h"

// Checks of the two blocks before anything reads them. Every offset read
// from a block is compared with its size in 64-bit arithmetic, so no sum
// wraps.
namespace {

using namespace paFlatData;

bool Refuse(paFlatDataReason* reason, const char* format, ...) {
  if (reason) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason->m_text, sizeof(reason->m_text), format, arguments);
    va_end(arguments);
  }
  return false;
}

// A zero-terminated text starting at `offset` inside the block.
bool IsText(const uint8_t* block, uint64_t size, uint64_t offset) {
  return offset < size && memchr(block + offset, 0, size - offset) != nullptr;
}

class paMainBlockCheck {
 public:
  paMainBlockCheck(const uint8_t* block, uint64_t size, paFlatDataReason* reason)
      : m_block(block), m_size(size), m_reason(reason) {}
  ~paMainBlockCheck() {
    if (m_pending) paHeap::Free(m_pending);
    if (m_seen) paHeap::Free(m_seen);
  }
  paMainBlockCheck(const paMainBlockCheck&) = delete;
  paMainBlockCheck& operator=(const paMainBlockCheck&) = delete;

  bool RunNames() {
    if (m_size < kHeaderBytes + 4) return Refuse(m_reason, "block of %llu bytes is too short", Size());
    if (m_size > 0xFFFFFFF0u) return Refuse(m_reason, "block of %llu bytes is too long", Size());
    m_names = ReadWord(m_block + 8);
    if (m_names % 4 != 0 || m_names < kObjectTableOffset + 4 || m_names + 4ull > m_size) {
      return Refuse(m_reason, "names table offset %u is outside the block", m_names);
    }
    return CheckNames();
  }

  bool Run() {
    if (!RunNames()) return false;
    // Object numbers lie below the names offset and their offset-table
    // entries before the names table.
    m_objectSlots = (m_names - kObjectTableOffset) / 4;
    m_seen = static_cast<uint8_t*>(paTryAllocAligned((m_objectSlots + 7) / 8, 16));
    m_pending = static_cast<uint32_t*>(paTryAllocAligned(m_objectSlots * sizeof(uint32_t), 16));
    if (!m_seen || !m_pending) return Refuse(m_reason, "not enough memory to check %u objects", m_objectSlots);
    memset(m_seen, 0, (m_objectSlots + 7) / 8);
    if (!Reach(0)) return false;
    const uint8_t* root = Object(0);
    if (root && (ReadWord(root) & 3) != 0) return Refuse(m_reason, "the root object is not a table");
    while (m_pendingCount > 0) {
      if (!CheckObject(m_pending[--m_pendingCount])) return false;
    }
    return true;
  }

 private:
  unsigned long long Size() const { return static_cast<unsigned long long>(m_size); }

  bool CheckNames() {
    const uint32_t header = ReadWord(m_block + m_names);
    const uint32_t count = PairCountOfHeader(header);
    if ((header & 3) != 0 || ArrayCountOfHeader(header) != 0 || m_names + 4 + 8ull * count > m_size) {
      return Refuse(m_reason, "names table header 0x%08x does not fit the block", header);
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* pair = m_block + m_names + 4 + 8 * i;
      if (i > 0 && ReadWord(pair) <= ReadWord(pair - 8)) {
        return Refuse(m_reason, "names table hashes are not ascending at pair %u", i);
      }
      const uint32_t word = ReadWord(pair + 4);
      if (!IsStringWord(word)) return Refuse(m_reason, "name %u has the value word 0x%08x, not a string", i, word);
    }
    return true;
  }

  bool IsStringWord(uint32_t word) const {
    const paFlatKind kind = KindOfWord(word);
    if (kind == paFlatKind::Object && (word >> 3) < m_names) return false;
    return (kind == paFlatKind::String || kind == paFlatKind::Object) && IsText(m_block, m_size, word >> 3);
  }

  // The object's header, when its offset and first word lie inside.
  const uint8_t* Object(uint32_t number) const {
    const uint32_t offset = ReadWord(m_block + kObjectTableOffset + 4 * number);
    if (offset % 4 != 0 || offset < kObjectTableOffset || offset + 4ull > m_size) return nullptr;
    return m_block + offset;
  }

  // Queues object `number` once.
  bool Reach(uint32_t number) {
    if (number >= m_objectSlots) return Refuse(m_reason, "object %u lies past the object table", number);
    uint8_t& bits = m_seen[number / 8];
    const auto bit = static_cast<uint8_t>(1u << (number % 8));
    if (bits & bit) return true;
    bits |= bit;
    if (!Object(number)) return Refuse(m_reason, "object %u has an offset outside the block", number);
    m_pending[m_pendingCount++] = number;
    return true;
  }

  bool CheckValue(uint32_t word, const char* where, uint32_t number) {
    switch (KindOfWord(word)) {
      case paFlatKind::Nil:
      case paFlatKind::Single:
      case paFlatKind::Integer:
      case paFlatKind::Enum:
      case paFlatKind::Boolean:
        return true;
      case paFlatKind::String:
        if (IsText(m_block, m_size, word >> 3)) return true;
        break;
      case paFlatKind::Object:
        if ((word >> 3) >= m_names) {
          if (IsText(m_block, m_size, word >> 3)) return true;
          break;
        }
        return Reach(word >> 3);
      case paFlatKind::Invalid:
        break;
    }
    return Refuse(m_reason, "%s of object %u has the invalid word 0x%08x", where, number, word);
  }

  bool CheckKey(uint32_t word, uint32_t number) {
    const paFlatKind kind = KindOfWord(word);
    const bool scalar = kind == paFlatKind::Single || kind == paFlatKind::Integer || kind == paFlatKind::String ||
                        kind == paFlatKind::Enum || kind == paFlatKind::Boolean ||
                        (kind == paFlatKind::Object && (word >> 3) >= m_names);
    // A NaN is no Lua table key, and no Lua value converts to one.
    if (!scalar || (kind == paFlatKind::Single && std::isnan(SingleOfWord(word)))) {
      return Refuse(m_reason, "a key of object %u has the word 0x%08x, not a scalar", number, word);
    }
    return CheckValue(word, "a key", number);
  }

  bool CheckObject(uint32_t number) {
    const uint8_t* object = Object(number);
    const uint64_t offset = static_cast<uint64_t>(object - m_block);
    const uint32_t header = ReadWord(object);
    if ((header & 3) == 1 && offset + 8 > m_size) return Refuse(m_reason, "object %u runs past the block", number);
    const paFlatObjectKind kind = ObjectKind(header, (header & 3) == 1 ? ReadWord(object + 4) : 0);
    if (kind == paFlatObjectKind::Invalid) return Refuse(m_reason, "object %u has no known kind", number);
    if (kind != paFlatObjectKind::Table) {
      if (offset + ObjectBytes(kind) > m_size) return Refuse(m_reason, "object %u runs past the block", number);
      return true;
    }
    const uint32_t arrayCount = ArrayCountOfHeader(header), pairCount = PairCountOfHeader(header);
    if (offset + 4 + 4ull * arrayCount + 8ull * pairCount > m_size) {
      return Refuse(m_reason, "table %u (%u elements, %u pairs) runs past the block", number, arrayCount, pairCount);
    }
    for (uint32_t k = 1; k <= arrayCount; ++k) {
      if (!CheckValue(ReadWord(object + 4 * k), "an element", number)) return false;
    }
    const uint8_t* pairs = object + 4 + 4 * arrayCount;
    for (uint32_t i = 0; i < pairCount; ++i) {
      const uint32_t key = ReadWord(pairs + 8 * i);
      if (i > 0 && key <= ReadWord(pairs + 8 * (i - 1))) {
        return Refuse(m_reason, "the keys of table %u are not ascending at pair %u", number, i);
      }
      if (!CheckKey(key, number) || !CheckValue(ReadWord(pairs + 8 * i + 4), "a value", number)) return false;
    }
    return true;
  }

  const uint8_t* m_block;
  uint64_t m_size;
  paFlatDataReason* m_reason;
  uint32_t m_names = 0;
  uint32_t m_objectSlots = 0;
  uint8_t* m_seen = nullptr;
  uint32_t* m_pending = nullptr;
  uint32_t m_pendingCount = 0;
};

// Reads the initialisation block's words in order, refusing any read past
// its end.
class paInitBlockCheck {
 public:
  paInitBlockCheck(const uint8_t* init, uint64_t size, uint64_t mainSize, paFlatDataReason* reason)
      : m_init(init), m_size(size), m_mainSize(mainSize), m_reason(reason) {}

  bool Run() {
    uint32_t count = 0;
    if (!Count(count, 2, "named chunks")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (!Text("a chunk name") || !Text("a chunk's code")) return false;
    }
    if (!Count(count, 2, "scalar results")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t targets = 0;
      if (!Text("a scalar expression") || !Count(targets, 1, "scalar targets")) return false;
      for (uint32_t t = 0; t < targets; ++t) {
        if (!Target(4)) return false;
      }
    }
    if (!Count(count, 2, "vector results")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t flags = 0;
      if (!Text("a vector expression") || !Word(flags)) return false;
      const paFlatVectorKind kind = VectorKindOfFlags(flags);
      if (kind == paFlatVectorKind::Invalid) return Refuse(m_reason, "vector result %u has the flags 0x%08x", i, flags);
      const uint32_t targets = flags >> 4;
      if (targets > (m_size - m_position) / 4) return Refuse(m_reason, "vector result %u has too many targets", i);
      for (uint32_t t = 0; t < targets; ++t) {
        if (!Target(VectorBytes(kind))) return false;
      }
    }
    if (!Count(count, 1, "tables to sort")) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (!Target(4)) return false;
    }
    return true;
  }

 private:
  bool Word(uint32_t& word) {
    if (m_position + 4 > m_size) return Refuse(m_reason, "the initialisation block ends at byte %u", m_position);
    word = ReadWord(m_init + m_position);
    m_position += 4;
    return true;
  }
  // A count of entries of at least `wordsEach` words that the rest can hold.
  bool Count(uint32_t& count, uint32_t wordsEach, const char* what) {
    if (!Word(count)) return false;
    if (count > (m_size - m_position) / (4ull * wordsEach)) {
      return Refuse(m_reason, "%u %s do not fit the initialisation block", count, what);
    }
    return true;
  }
  bool Text(const char* what) {
    uint32_t offset = 0;
    if (!Word(offset)) return false;
    if (!IsText(m_init, m_size, offset)) return Refuse(m_reason, "%s at %u is not a text inside the block", what, offset);
    return true;
  }
  // A word-aligned place in the main block with room for `bytes`.
  bool Target(uint32_t bytes) {
    uint32_t offset = 0;
    if (!Word(offset)) return false;
    if (offset % 4 != 0 || offset + static_cast<uint64_t>(bytes) > m_mainSize) {
      return Refuse(m_reason, "target %u has no room for %u bytes in the main block", offset, bytes);
    }
    return true;
  }

  const uint8_t* m_init;
  uint64_t m_size;
  uint64_t m_mainSize;
  paFlatDataReason* m_reason;
  uint32_t m_position = 0;
};

}  // namespace

namespace paFlatData {

bool Validate(const void* block, size_t size, paFlatDataReason* reason) {
  if (!block) return Refuse(reason, "no block");
  paMainBlockCheck check(static_cast<const uint8_t*>(block), size, reason);
  return check.Run();
}

bool detail::ValidateNames(const void* block, size_t size, paFlatDataReason* reason) {
  if (!block) return Refuse(reason, "no block");
  paMainBlockCheck check(static_cast<const uint8_t*>(block), size, reason);
  return check.RunNames();
}

bool ValidateInit(const void* init, size_t initSize, size_t mainSize, paFlatDataReason* reason) {
  if (!init) return Refuse(reason, "no initialisation block");
  if (initSize > 0xFFFFFFF0u) return Refuse(reason, "initialisation block too long");
  paInitBlockCheck check(static_cast<const uint8_t*>(init), initSize, mainSize, reason);
  return check.Run();
}

}  // namespace paFlatData
