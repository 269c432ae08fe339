#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/fatal_error.h"

// An array of at most N elements stored inside its owner: no heap, no pointer
// to follow, so per-entity lists stay inside their records. Elements shift by
// block moves, as in paVector, and slots past the count are raw memory.
template <typename T, int32_t N>
class paFixedVector {
  static_assert(N > 0, "a fixed vector holds at least one element");

 public:
  paFixedVector() : m_count(0), m_capacity(N) {}
  paFixedVector(const paFixedVector& other) : paFixedVector() { Assign(other); }
  paFixedVector& operator=(const paFixedVector& other) { return Assign(other); }
  // One destructor for every T: clang before 16 picks a defaulted one even
  // when its constraint excludes it, and the union makes that one deleted.
  ~paFixedVector() {
    if constexpr (!std::is_trivially_destructible_v<T>) Clear();
  }

  // Opens a raw slot at `index`. Null, with nothing changed, for an index
  // outside 0 to count or when the vector is full.
  [[nodiscard]] T* InsertAt(int32_t index) {
    if (index < 0 || index > m_count || m_count >= m_capacity) return nullptr;
    if (index < m_count) {
      memmove(static_cast<void*>(m_items + index + 1), static_cast<const void*>(m_items + index),
              static_cast<size_t>(m_count - index) * sizeof(T));
    }
    ++m_count;
    return m_items + index;
  }

  // Stores a copy of `value` at `index`; false when InsertAt gives no slot.
  // The value may be an element of this vector.
  [[nodiscard]] bool InsertValueAt(const T& value, int32_t index) {
    const int32_t source = IndexOf(&value);
    T* slot = InsertAt(index);
    if (!slot) return false;
    const T* from = source < 0 ? &value : m_items + (source >= index ? source + 1 : source);
    ::new (static_cast<void*>(slot)) T(*from);
    return true;
  }

  [[nodiscard]] bool PushBack(const T& value) { return InsertValueAt(value, m_count); }
  // PushBack for callers that sized the vector to fit: a full vector stops
  // the program instead of answering false.
  void PushBackOrStop(const T& value) {
    if (!PushBack(value)) paFatalStop();
  }

  // Destroys the element at `index` (a holder lets go of its object) and moves
  // the tail down. False, with nothing changed, for an index outside the
  // elements. The tail moves before the element is destroyed, so a destructor
  // that comes back to this vector finds it whole.
  [[nodiscard]] bool RemoveAt(int32_t index) {
    if (index < 0 || index >= m_count) return false;
    alignas(T) unsigned char removed[sizeof(T)];
    memcpy(removed, static_cast<const void*>(m_items + index), sizeof(T));
    memmove(static_cast<void*>(m_items + index), static_cast<const void*>(m_items + index + 1),
            static_cast<size_t>(m_count - index - 1) * sizeof(T));
    --m_count;
    std::destroy_at(reinterpret_cast<T*>(removed));
    return true;
  }

  // Puts `newValue` where the first element equal to `oldValue` was, the
  // other elements keeping their places. False when `oldValue` is absent.
  [[nodiscard]] bool ReplaceValue(const T& oldValue, const T& newValue) {
    for (int32_t i = 0; i < m_count; ++i) {
      if (m_items[i] == oldValue) {
        m_items[i] = newValue;
        return true;
      }
    }
    return false;
  }

  // The sum of the elements, wrapping as int32 arithmetic does.
  int32_t Sum() const
    requires std::is_same_v<T, int32_t>
  {
    uint32_t sum = 0;
    for (int32_t i = 0; i < m_count; ++i) sum += static_cast<uint32_t>(m_items[i]);
    return static_cast<int32_t>(sum);
  }

  // Copies the other vector's elements into the same indices with each
  // element's own copy; elements this vector had beyond them are destroyed.
  paFixedVector& Assign(const paFixedVector& other) {
    if (&other == this) return *this;
    const int32_t kept = m_count < other.m_count ? m_count : other.m_count;
    for (int32_t i = 0; i < kept; ++i) m_items[i] = other.m_items[i];
    for (int32_t i = kept; i < other.m_count; ++i) ::new (static_cast<void*>(m_items + i)) T(other.m_items[i]);
    for (int32_t i = m_count - 1; i >= other.m_count; --i) std::destroy_at(m_items + i);
    m_count = other.m_count;
    return *this;
  }

  // Destroys the elements, last first.
  void Clear() {
    for (int32_t i = m_count - 1; i >= 0; --i) std::destroy_at(m_items + i);
    m_count = 0;
  }

  // The element at `index`, or null outside 0 to count - 1.
  T* At(int32_t index) { return index >= 0 && index < m_count ? m_items + index : nullptr; }
  const T* At(int32_t index) const { return index >= 0 && index < m_count ? m_items + index : nullptr; }

  T& operator[](int32_t index) { return m_items[index]; }
  const T& operator[](int32_t index) const { return m_items[index]; }
  T* GetData() { return m_items; }
  const T* GetData() const { return m_items; }
  T* begin() { return m_items; }
  T* end() { return m_items + m_count; }
  const T* begin() const { return m_items; }
  const T* end() const { return m_items + m_count; }

  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_count == 0; }
  bool IsFull() const { return m_count >= m_capacity; }

 private:
  int32_t IndexOf(const T* element) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(element);
    const uintptr_t first = reinterpret_cast<uintptr_t>(m_items);
    if (address < first || address >= first + static_cast<size_t>(m_count) * sizeof(T)) return -1;
    return static_cast<int32_t>((address - first) / sizeof(T));
  }

  int32_t m_count;
  int32_t m_capacity;
  // A union leaves the elements unconstructed until an insertion makes them.
  union {
    T m_items[N];
  };
};
