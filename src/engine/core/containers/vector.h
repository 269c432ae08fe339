#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

// A growable array whose storage is one block of the "Global" heap. Elements
// are relocated byte for byte (growth and shifts are block copies), so every
// element type kept here must survive being moved that way: string handles,
// holders, nested vectors, plain records. Nothing is constructed when storage
// grows; a slot handed out by InsertAt is raw memory for the caller to
// construct in.
//
// The grow step decides what a full vector does: 0 keeps it fixed (the
// insertion fails), a negative step doubles it (1, 2, 4, ...), a positive one
// adds that many slots.
template <typename T>
class paVector {
 public:
  static constexpr int32_t kFixed = 0;
  static constexpr int32_t kDouble = -1;

  constexpr paVector() = default;
  // A refused reservation leaves the vector empty, not broken: the first
  // insertions grow it (or answer false) as usual.
  explicit paVector(int32_t capacity) {
    if (capacity > 0) (void)Reserve(capacity);
  }
  paVector(const paVector& other) : m_growStep(other.m_growStep) { CopyFrom(other); }
  paVector& operator=(const paVector& other) { return Assign(other); }
  ~paVector() { Release(); }

  // Replaces the storage by one of `n` slots. False when the heap refuses or
  // when `n` is below the count (that would drop live elements); the vector is
  // then unchanged.
  [[nodiscard]] bool Reserve(int32_t n) { return ReserveFrom(n, &paAllocAligned); }

  // Opens a raw slot at `index` (0 to count), growing when full. Null, with
  // the vector unchanged, for an index outside that range or when no slot can
  // be had.
  [[nodiscard]] T* InsertAt(int32_t index) {
    if (index < 0 || index > m_count) return nullptr;
    if (m_count >= m_capacity && !Grow()) return nullptr;
    if (index < m_count) {
      memmove(static_cast<void*>(m_data + index + 1), static_cast<const void*>(m_data + index),
              static_cast<size_t>(m_count - index) * sizeof(T));
    }
    ++m_count;
    return m_data + index;
  }

  // Stores a copy of `value` at `index`; false when no slot can be had. The
  // value may be an element of this vector.
  [[nodiscard]] bool InsertValueAt(const T& value, int32_t index) {
    const int32_t source = IndexOf(&value);
    T* slot = InsertAt(index);
    if (!slot) return false;
    const T* from = source < 0 ? &value : m_data + (source >= index ? source + 1 : source);
    ::new (static_cast<void*>(slot)) T(*from);
    return true;
  }

  [[nodiscard]] bool PushBack(const T& value) { return InsertValueAt(value, m_count); }
  // PushBack for callers that cannot go on without the element (a growing
  // vector whose heap refuses, or a fixed one the caller sized to fit):
  // stops the program instead of answering false.
  void PushBackOrStop(const T& value) {
    if (!PushBack(value)) paFatalStop();
  }
  // PushBack for elements a script asks for, so that a collection a script
  // keeps growing is refused, not stopped: the growth takes its block without
  // the out-of-memory stop (paTryAllocAligned). False, the vector unchanged,
  // when the heap cannot serve it.
  // The value may be an element of this vector.
  [[nodiscard]] bool TryPushBack(const T& value) {
    const int32_t source = IndexOf(&value);
    if (m_count >= m_capacity && !Grow(&paTryAllocAligned)) return false;
    return PushBack(source < 0 ? value : m_data[source]);
  }

  // Grows with value-initialised elements (null pointers) or drops the tail
  // without destroying it, which is why only element types without a
  // destructor may be resized. False for a negative size or when the heap
  // refuses; the vector is then unchanged.
  [[nodiscard]] bool Resize(int32_t n)
    requires std::is_trivially_destructible_v<T>
  {
    if (n < 0) return false;
    if (n > m_capacity && !Reserve(n)) return false;
    for (int32_t i = m_count; i < n; ++i) ::new (static_cast<void*>(m_data + i)) T();
    m_count = n;
    return true;
  }

  // Copies the other vector's elements (each with its own copy) in place of
  // this one's, keeping this vector's grow step.
  paVector& Assign(const paVector& other) {
    if (&other == this) return *this;
    Clear();
    CopyFrom(other);
    return *this;
  }

  // Destroys the element at `index` (0 to count - 1) and closes the gap;
  // false, nothing changed, for an index outside.
  bool RemoveAt(int32_t index) {
    if (index < 0 || index >= m_count) return false;
    std::destroy_at(m_data + index);
    if (index + 1 < m_count) {
      memmove(static_cast<void*>(m_data + index), static_cast<const void*>(m_data + index + 1),
              static_cast<size_t>(m_count - index - 1) * sizeof(T));
    }
    --m_count;
    return true;
  }

  // Destroys the elements, last first; the storage stays.
  void Clear() {
    for (int32_t i = m_count - 1; i >= 0; --i) std::destroy_at(m_data + i);
    m_count = 0;
  }

  // Clear, then gives the storage back.
  void Release() {
    Clear();
    if (m_data) paHeap::Free(m_data);
    m_data = nullptr;
    m_capacity = 0;
  }

  // The element at `index`, or null outside 0 to count - 1.
  T* At(int32_t index) { return index >= 0 && index < m_count ? m_data + index : nullptr; }
  const T* At(int32_t index) const { return index >= 0 && index < m_count ? m_data + index : nullptr; }

  T& operator[](int32_t index) { return m_data[index]; }
  const T& operator[](int32_t index) const { return m_data[index]; }
  T* GetData() { return m_data; }
  const T* GetData() const { return m_data; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_count; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_count; }

  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_count == 0; }
  int32_t GetGrowStep() const { return m_growStep; }
  void SetGrowStep(int32_t growStep) { m_growStep = growStep; }

 private:
  static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;

  using Allocator = void* (*)(size_t size, size_t alignment);

  // Reserve with the block taken from `allocate`.
  [[nodiscard]] bool ReserveFrom(int32_t n, Allocator allocate) {
    if (n < m_count) return false;
    if (n <= 0) return true;
    void* block = allocate(static_cast<size_t>(n) * sizeof(T), kAlignment);
    if (!block) return false;
    if (m_data) {
      memcpy(block, static_cast<void*>(m_data), static_cast<size_t>(n < m_capacity ? n : m_capacity) * sizeof(T));
      paHeap::Free(m_data);
    }
    m_data = static_cast<T*>(block);
    m_capacity = n;
    return true;
  }

  // Capacities are computed wide: a capacity past the int32 range fails the
  // growth instead of wrapping to a small block.
  bool Grow(Allocator allocate = &paAllocAligned) {
    if (m_growStep == kFixed) return false;
    int64_t next = m_growStep > 0 ? int64_t{m_capacity} + m_growStep : 2 * int64_t{m_capacity};
    if (next <= 0) next = 1;
    if (next > INT32_MAX) return false;
    return ReserveFrom(static_cast<int32_t>(next), allocate);
  }

  // A refused reservation is not final: the insertions below grow the
  // storage step by step, and an element that gets no slot is left out, as
  // the copy constructor has no way to answer.
  void CopyFrom(const paVector& other) {
    if (m_capacity < other.m_capacity) (void)Reserve(other.m_capacity);
    for (const T& element : other) {
      T* slot = InsertAt(m_count);
      if (slot) ::new (static_cast<void*>(slot)) T(element);
    }
  }

  // The index of an element that lives in this vector, else -1.
  int32_t IndexOf(const T* element) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(element);
    const uintptr_t first = reinterpret_cast<uintptr_t>(m_data);
    if (!m_data || address < first || address >= first + static_cast<size_t>(m_count) * sizeof(T)) return -1;
    return static_cast<int32_t>((address - first) / sizeof(T));
  }

  T* m_data = nullptr;
  int32_t m_capacity = 0;
  int32_t m_count = 0;
  int32_t m_growStep = kDouble;
};

static_assert(sizeof(paVector<int32_t>) == 24, "data, capacity, count, grow step");
