#pragma once

#include <cstdint>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/serialise/serialisable_field.h"
#include "engine/core/text/string.h"

class paDataBuffer;
class paSerialisableSchema;
class paTime;

// The value written into a "Career::DateTime" struct field.
struct paSerialisableDateTime {
  uint16_t m_year;
  uint8_t m_month;
  uint8_t m_day;
  uint8_t m_hour;
  uint8_t m_minute;
};

// The value written into a "paDecalIdOrIcon" struct field.
struct paSerialisableDecalIdOrIcon {
  uint32_t m_decalId;
  uint8_t m_iconCategory;
  uint16_t m_iconIndex;
};

// One record type of a schema: a table of named fields, each with an offset
// within an instance, a type and an element count. Offsets follow the order in
// which fields were added; nothing is aligned or padded.
//
// A reader asks for a field by name and a width. The field may have been
// stored by another version of the program in another width, or not at all,
// or by a machine of the other byte order: the readers convert, fall back to
// defaults and swap, and never touch a byte outside the blob. A field whose
// type id names no type of the schema (a damaged or hostile blob) reads as
// missing.
class paSerialisableType {
 public:
  // Fields by the FNV-1a hash of their name; -1 marks free slots.
  using FieldMap = paTypedMap<paDict, paSerialisableFieldEntry>;

  static constexpr int32_t kFieldEntryBytes = 12;
  static constexpr int32_t kLayoutHeadBytes = 6;

  paSerialisableType(uint16_t id, bool native);
  ~paSerialisableType();
  paSerialisableType(const paSerialisableType&) = delete;
  paSerialisableType& operator=(const paSerialisableType&) = delete;

  // ---- Schema building ----------------------------------------------------

  // Enters the field at the end of the type: offset = the current size. A
  // field added again under the same hash keeps its slot, gets the new place
  // and leaves its earlier bytes unused. The size grows by count (raw) or by
  // count x the size of the type with that id.
  void AddField(const paSerialisableSchema& schema, uint32_t nameHash, uint16_t typeId, uint16_t count,
                paStringView name);
  // The field stored under the name's FNV-1a hash, else under its
  // MurmurHash2; null when neither is present.
  const paSerialisableField* FindField(paStringView name) const;
  // Drops every field; the table keeps its storage and the size stays.
  void Clear();

  void AddBoolField(paSerialisableSchema& schema, paStringView name, uint16_t count);
  void AddU8Field(paSerialisableSchema& schema, paStringView name, uint16_t count);
  void AddU16Field(paSerialisableSchema& schema, paStringView name, uint16_t count);
  void AddFloatField(paSerialisableSchema& schema, paStringView name);
  // Registers the struct type "paTimeValue" {s64 "m_microseconds"} when the
  // schema lacks it, then adds one field of it.
  void AddTimeValueField(paSerialisableSchema& schema, paStringView name);

  // ---- Layout in the blob header ------------------------------------------

  // Writes {field count, size, field entries} at `position`, stopping at the
  // first item that does not fit; returns the bytes written.
  uint32_t WriteLayout(paDataBuffer& blob, uint32_t position) const;
  // Read one layout into an empty type (the second swaps every number),
  // entering each field with an empty name and setting the native flag as
  // the blob's order says; return the layout's length.
  uint64_t ReadLayout(const paDataBuffer& blob, uint64_t position);
  uint64_t ReadLayoutSwapped(const paDataBuffer& blob, uint64_t position);
  // Bytes WriteLayout writes in full.
  uint32_t GetLayoutSize() const;

  // ---- Raw bytes ----------------------------------------------------------

  // Copies `length` bytes of the field out (zeros when they pass the end);
  // returns length, or 0 with the destination untouched for a missing field.
  uint32_t ReadRaw(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base, paStringView name,
                   void* destination, uint32_t length) const;
  // Copies `length` bytes into the field when they fit; returns length, or 0
  // when nothing was written.
  uint32_t WriteRaw(paDataBuffer& blob, uint64_t base, paStringView name, const void* source,
                    uint32_t length) const;

  // ---- Readers ------------------------------------------------------------
  // Each finds the field; a missing one leaves the destination (or writes
  // the default) and returns 0. Otherwise it returns the blob bytes it
  // covered: element count x stored width.

  uint32_t ReadInt8(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                    uint8_t* destination, paStringView name) const;
  // Other widths read as a bool byte (1 when non-zero).
  uint32_t ReadInt8OrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                             uint8_t* destination, paStringView name, const uint8_t* defaultValue) const;
  // Other widths read as their low byte.
  uint32_t ReadInt8OrDefault2(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                              uint8_t* destination, paStringView name, const uint8_t* defaultValue) const;
  // n bytes; other widths read as bool bytes.
  uint32_t ReadBytes(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                     uint8_t* destination, paStringView name, int32_t n) const;
  // n bytes; other widths read as their low bytes.
  uint32_t ReadBytes2(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                      uint8_t* destination, paStringView name, int32_t n) const;
  // Always returns 2. A raw field's width is its count. Widths 1 (zero-
  // extended), 2 and 4 (low 16 bits) are read; others leave the destination.
  // Swaps unless this type's own native flag is set.
  uint32_t ReadInt16(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                     paStringView name, uint16_t* destination, uint16_t defaultValue) const;
  uint32_t ReadInt16Array(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                          uint16_t* destination, paStringView name, int32_t n) const;
  uint32_t ReadInt16OrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                              uint16_t* destination, paStringView name, const uint16_t* defaultValue) const;
  // A "float" bit for bit, a "double" narrowed; other widths return 0.
  uint32_t ReadFloat(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                     float* destination, paStringView name) const;
  uint32_t ReadFloatOrDefault(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                              float* destination, paStringView name, const float* defaultValue) const;
  uint32_t ReadEnum32(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                      int32_t* destination, paStringView name) const;
  uint32_t ReadInt32Array(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                          int32_t* destination, paStringView name, int32_t n) const;
  uint32_t ReadUInt32Array(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                           uint32_t* destination, paStringView name, int32_t n) const;
  // A "double" bit for bit, a "float" widened; other widths return 0.
  uint32_t ReadDouble(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                      double* destination, paStringView name) const;

  // ---- Converters ---------------------------------------------------------
  // Element i is read at position + field offset + i x width (zero past the
  // end), swapped unless native, then converted. They return n x width, or 0
  // with nothing written for a width they do not convert (a struct read as a
  // number). A negative count reads nothing.

  // Bool bytes: 1 when the stored value is non-zero.
  static uint32_t ConvertField(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                               uint64_t position, uint8_t* destination, int32_t n, bool native);
  // Low byte; the single form converts one element.
  static uint32_t ConvertToInt8(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                uint64_t position, uint8_t* destination, bool native);
  static uint32_t ConvertToInt8Array(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                     uint64_t position, uint8_t* destination, int32_t n, bool native);
  // Bytes zero-extended, wider values cut to their low 16 bits.
  static uint32_t ConvertToInt16Array(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                      uint64_t position, uint16_t* destination, int32_t n, bool native);
  // Narrower values sign-extended, 64-bit cut to the low 32 bits.
  static uint32_t ConvertToInt32(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                 uint64_t position, int32_t* destination, bool native);
  static uint32_t ConvertToInt32Array(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                      uint64_t position, int32_t* destination, int32_t n, bool native);
  // Narrower values zero-extended, 64-bit cut to the low 32 bits.
  static uint32_t ConvertToUInt32Array(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                       uint64_t position, uint32_t* destination, int32_t n, bool native);
  static uint32_t ConvertToInt64Array(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                      uint64_t position, uint64_t* destination, int32_t n, bool native);
  static uint32_t ConvertToSignedInt64Array(uint32_t width, const paSerialisableField& field,
                                            const paDataBuffer& blob, uint64_t position, int64_t* destination,
                                            int32_t n, bool native);
  // Widths 4 (a float) and 8 (a double, narrowed) only; one element.
  static uint32_t ConvertToFloat(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                 uint64_t position, float* destination, bool native);
  // Widths 4 (a float, widened) and 8 (a double) only; one element.
  static uint32_t ConvertToDouble(uint32_t width, const paSerialisableField& field, const paDataBuffer& blob,
                                  uint64_t position, double* destination, bool native);

  // ---- Writers ------------------------------------------------------------
  // Store n elements in this machine's order, each only when it fits; return
  // the bytes stored. A field the type lacks writes nothing.

  uint32_t WriteBytes(paDataBuffer& blob, uint64_t base, const uint8_t* source, paStringView name, int32_t n) const;
  uint32_t WriteInt16Array(paDataBuffer& blob, uint64_t base, const uint16_t* source, paStringView name,
                           int32_t n) const;
  uint32_t WriteInt32Array(paDataBuffer& blob, uint64_t base, const uint32_t* source, paStringView name,
                           int32_t n) const;

  // ---- Struct-valued fields -----------------------------------------------
  // Writers fill the struct instance at base + field offset through the
  // members of the schema's struct type, each member bounds-checked, and
  // return the size of the field's type (0 for a missing field).

  uint32_t WriteDateTime(const paSerialisableSchema& schema, paDataBuffer& blob, uint64_t base,
                         const paSerialisableDateTime& value, paStringView name) const;
  uint32_t WriteDecalIdOrIcon(const paSerialisableSchema& schema, paDataBuffer& blob, uint64_t base,
                              const paSerialisableDecalIdOrIcon& value, paStringView name) const;
  // The counted byte array "tags" of the struct: count 3 and three bytes.
  uint32_t WriteSharingSearchTags(const paSerialisableSchema& schema, paDataBuffer& blob, uint64_t base,
                                  const uint8_t* tags, paStringView name) const;
  // "m_microseconds" of the "paTimeValue" field; returns the size of the
  // field's type (0 for a missing field). A missing struct type or member
  // leaves the destination.
  uint32_t ReadTimeValue(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t base,
                         paTime* destination, paStringView name) const;
  // "sexType" of the "paSex" instance at `position`; returns the bytes read
  // (0, destination untouched, when the struct type or member is missing).
  static uint32_t ReadSex(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t position,
                          uint8_t* destination);
  // "index" of the "paIndex" instance at `position`; -1 when the member is
  // missing, nothing when the struct type is.
  static uint32_t ReadIndex(const paSerialisableSchema& schema, const paDataBuffer& blob, uint64_t position,
                            int32_t* destination);

  // ---- Access ---------------------------------------------------------------

  uint32_t GetSize() const { return m_size; }
  void SetSize(uint32_t size) { m_size = size; }
  uint16_t GetId() const { return m_id; }
  bool IsNative() const { return m_native; }
  int32_t GetFieldCount() const { return m_fields.GetCount(); }
  const FieldMap& GetFields() const { return m_fields; }

 private:
  // The field under `name` and its stored width, or null when it is missing
  // or its type id names no type of the schema.
  const paSerialisableField* FindStored(const paSerialisableSchema& schema, paStringView name,
                                        uint32_t& width) const;
  // The field table's slot for `nameHash`, entered (with an empty name) when
  // new; null for the hash that marks free slots, which cannot be stored.
  paSerialisableFieldEntry* EnterField(uint32_t nameHash);
  uint64_t ReadLayoutInOrder(const paDataBuffer& blob, uint64_t position, bool native);
  void AddBuiltInField(paSerialisableSchema& schema, paStringView name, const char* typeName, uint16_t count);

  FieldMap m_fields;
  uint32_t m_size = 0;
  uint16_t m_id;
  bool m_native;
};
