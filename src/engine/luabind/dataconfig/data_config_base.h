#pragma once

// Data configuration records: compact typed records whose layout is declared
// by the Lua design modules rather than compiled in.
//
// A design module returns { Data = { { TypeName = { option = definition, ... } }, ... } };
// the registry builds one config type per name and lays its options out in a
// packed byte storage:
//
//   -- design.matchtypemap
//   return { Data = { { MatchType = {
//     name   = { type = "string", byteSize = 16, default = "exhibition" },
//     sets   = { type = "integer", byteSize = 1, default = 3 },
//     speed  = { type = "float", byteSize = 2, min = 0, max = 40, default = 20, arraySize = 2 },
//     fast   = function(record, index) return record:getOption("speed") > 30 end,
//   } } } }
//
//   paDataConfigRegistry::Get().LoadModule(L, moduleReference);   // on the init thread
//
//   paDataConfigRecord<64> match;                  // header + 64 bytes of storage
//   paDataConfigBase::InitialiseType(&match, "MatchType");   // type index, then defaults
//   paDataConfigMapOption* sets = match.GetConfigType()->FindOption("sets");
//   paDataConfigBase::SetInteger(&match, sets, 5, paDataConfigBase::kFirst);
//   float speed = paDataConfigBase::GetFloat(&match, match.GetConfigType()->FindOption("speed"), 1);
//
//   -- and from Lua, on a record the engine pushed:
//   record:setOption("speed", 35, 2)   -- 1-based element index
//   print(record:getOption("speed#1"), record.debugDict.integer.sets)
//
// Saving goes through the serialiser's schema: BuildSchema adds the type
// "paDataConfigBase<TypeName>" with one field per option element, Serialise
// writes a record, Deserialise reads it back option by option against the
// schema stored with the data, so options may be added, removed, resized or
// deprecated between versions.
//
// Every access is bounded by the record's own bufferSize: an element that
// lies outside it (a record smaller than its type, an index past the
// option's elements) reads as zero bytes and is never written.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/core/text/string.h"
#include "engine/luabind/dataconfig/data_config_map.h"
#include "engine/luabind/dataconfig/data_config_option.h"

class paDataBuffer;
class paSerialisableSchema;
class paSerialisableType;

// Stores `value` quantised into `width` bytes over [min, max]: width 4 keeps
// the float's bits, 1 and 2 store the position in the range scaled to 255 or
// 65535 (rounded, clamped; a reversed range counts from min down to max),
// any other width stores nothing.
void paQuantiseFloat(uint8_t* destination, int32_t width, float value, float min, float max);
// The value a stored element of `width` bytes stands for: the inverse of
// paQuantiseFloat for widths 1 and 2, the float bits for 4, -1 otherwise.
float paDequantiseFloat(uint32_t stored, int32_t width, float min, float max);

// The record header: the type's index in the registry and the number of
// option-storage bytes that follow, packed (no alignment anywhere, so records
// embed at any byte offset).
struct paDataConfigBase {
  static constexpr int32_t kHeaderBytes = 3;
  // Element indexes: 0 and above address one element.
  static constexpr int32_t kAll = -1;    // every element (setters), the whole array (readers)
  static constexpr int32_t kFirst = -2;  // the first element, or the one a name's "#n" names

  uint8_t m_type = 0;
  uint8_t m_bufferSize[2] = {0, 0};  // 16-bit, this machine's order

  uint16_t GetBufferSize() const {
    uint16_t size;
    memcpy(&size, m_bufferSize, sizeof(size));
    return size;
  }
  void SetBufferSize(uint16_t size) { memcpy(m_bufferSize, &size, sizeof(size)); }
  uint8_t* GetStorage() { return reinterpret_cast<uint8_t*>(this) + kHeaderBytes; }
  const uint8_t* GetStorage() const { return reinterpret_cast<const uint8_t*>(this) + kHeaderBytes; }
  // The record's config type, or null when the type byte names none.
  paDataConfigMap* GetConfigType() const;

  // ---- Types and defaults ---------------------------------------------------

  // Sets the type byte to the named type's index and every option to its
  // default; bufferSize stays as the concrete record set it. A name the
  // registry lacks leaves the record as it was.
  static void InitialiseType(paDataConfigBase* record, const paStringView& typeName);
  static void SetDefaults(paDataConfigBase* record);
  static void SetOptionDefault(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);
  // bufferSize := capacity, the source's type, defaults, then the source's
  // storage copied over: min(source bufferSize, capacity) bytes.
  static void CopyConstruct(paDataConfigBase* record, uint16_t capacity, const paDataConfigBase* source);
  // The source's type byte and min(both bufferSizes) bytes of its storage;
  // this record's bufferSize stays.
  static void CopyFrom(paDataConfigBase* record, const paDataConfigBase* source);

  // ---- Reading and writing options -------------------------------------------
  // A null option, an element outside the option or the record, and a width
  // other than 1, 2 or 4 read as zero (Float: -1) and are never written.

  static bool GetBool(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);
  static uint32_t GetInteger(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);
  static float GetFloat(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);
  // A view of the element's text inside the record (a Derived option's string
  // result is kept until the next such call); empty when there is none.
  static paStringView GetString(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);

  // These three do nothing for a deprecated option.
  static void SetBool(paDataConfigBase* record, const paDataConfigMapOption* option, bool value, int32_t index);
  static void SetInteger(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t value,
                         int32_t index);
  static void SetFloat(paDataConfigBase* record, const paDataConfigMapOption* option, float value, int32_t index);
  // String options only (deprecated ones too): whole characters, at most
  // byteSize - 1 bytes, then the terminator.
  static void SetString(paDataConfigBase* record, const paDataConfigMapOption* option, const paStringView& text,
                        int32_t index);

  // By name, the element number after "#" in the name (else 0).
  static void SetBoolByName(paDataConfigBase* record, const paStringView& name, bool value);
  static void SetIntegerByName(paDataConfigBase* record, const paStringView& name, int32_t value);
  // Releases `text` afterwards.
  static void SetStringByName(paDataConfigBase* record, const paStringView& name, paString& text);
  static void SetIntegerElementByName(paDataConfigBase* record, const paStringView& name, uint16_t value);
  // Element 0 of the option "name" (String options only / a Derived "name" is
  // called).
  static void SetName(paDataConfigBase* record, const paStringView& text);
  static paStringView GetName(const paDataConfigBase* record);

  // The element's address (-1: element 0), or null outside the record.
  static uint8_t* GetOptionData(paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index);
  // The embedded record of a DataConfig element (-1, -2: element 0), or null
  // when it is not inside the record or its header claims more storage than
  // the element has.
  static paDataConfigBase* GetNestedRecord(paDataConfigBase* record, const paDataConfigMapOption* option,
                                           int32_t index);
  // Index -2: the name's "#n" gives the element; otherwise the exact name.
  static uint8_t* GetOptionDataByName(paDataConfigBase* record, const paStringView& name, int32_t index);

  // From the fill vector, lanes k = 0.. from elements max(index, 0) + k while
  // they exist; a Derived option's function gives the whole vector.
  static paVec2 GetVec2(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                        paVec2 fill);
  static paVec3 GetVec3(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                        paVec3 fill);
  static paVec4 GetVec4(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                        paVec4 fill);
  // Lanes as GetVecN fills them, for N of 1 to 4; false for a Derived option
  // (whose function the caller calls).
  static bool ReadLanes(const paDataConfigBase* record, const paDataConfigMapOption* option, int32_t index,
                        float* lanes, int32_t laneCount);

  // ---- Whole records --------------------------------------------------------

  // Every option of the source's type that the destination's type also has,
  // element by element, converted by the source option's kind.
  static void CopyOptionsByName(paDataConfigBase* destination, const paDataConfigBase* source);
  // Same type and, with `whole`, equal storage over b's bufferSize (false
  // when a's storage is shorter); otherwise equal saved options.
  static bool Matches(const paDataConfigBase* a, const paDataConfigBase* b, bool whole);
  // The first record of [first, end) (records `stride` bytes apart) whose
  // "name" equals `text`, ASCII letters compared case-insensitively; end when
  // none. A record without a name matches only a null text.
  static paDataConfigBase* FindInArrayByName(paDataConfigBase* first, paDataConfigBase* end, size_t stride,
                                             const char* text);
  // The low bytes of the record's options named by the options of the type
  // "PlayerAttributesCountTowardsBudget", summed.
  static uint32_t SumOptionValues(const paDataConfigBase* record);
  // A new registry reference to the Derived option's function, or -1.
  static int32_t GetFunctionRef(const paDataConfigBase* record, const paStringView& name);

  // ---- Saving ---------------------------------------------------------------

  // The schema type "paDataConfigBase<TypeName>", built when the schema
  // lacks it: one raw field "name#i" per element of each saved option, one
  // field of the nested type per DataConfig option.
  static paSerialisableType* BuildSchema(paSerialisableSchema& schema, const paDataConfigMap& type);
  static void Serialise(const paDataConfigBase* record, const paSerialisableSchema& schema, paDataBuffer& blob,
                        uint64_t base);
  // Reads the record against the schema stored with the data; a type the
  // schema lacks gives the defaults, an element it lacks its default.
  static void Deserialise(paDataConfigBase* record, const paSerialisableSchema& stored, const paDataBuffer& blob,
                          uint64_t base);

  // ---- Derived options --------------------------------------------------------

  // Calls the Derived option's function with the record and index + 1 (nil
  // for -2) through the script host's call service and leaves one result on
  // the main state's stack (nil when the call failed). Answers the state, or
  // null (nothing pushed) when there is no state or no function.
  static lua_State* PushDerived(const paDataConfigBase* record, const paDataConfigMapOption* option,
                                int32_t index);
};

static_assert(sizeof(paDataConfigBase) == 3 && alignof(paDataConfigBase) == 1, "a packed 3-byte header");

// A concrete record: the header and Capacity bytes of option storage. Its
// bufferSize is its capacity, which should be at least its type's bufferSize
// (options beyond it are not stored).
template <uint16_t Capacity>
struct paDataConfigRecord : paDataConfigBase {
  uint8_t m_storage[Capacity];

  paDataConfigRecord() : m_storage{} { SetBufferSize(Capacity); }
  paDataConfigRecord(const paDataConfigRecord& other) : paDataConfigBase(), m_storage{} {
    CopyConstruct(this, Capacity, &other);
  }
  paDataConfigRecord& operator=(const paDataConfigRecord& other) {
    CopyFrom(this, &other);
    return *this;
  }
};

static_assert(sizeof(paDataConfigRecord<5>) == 8 && alignof(paDataConfigRecord<5>) == 1,
              "the storage follows the header at byte 3");
