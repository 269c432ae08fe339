#pragma once

// The serialiser: a save blob is a header that describes its record types
// (paSerialisableSchema, of paSerialisableType) followed by the records.
// A reader finds each field by the hash of its name, in whatever width and
// byte order the writer used, and keeps its default for a field the writer
// did not have. Typical use:
//
//   paSerialisableSchema schema;
//   schema.RegisterBuiltInTypes();
//   paSerialisableType* player = schema.AddType(paFnvHashString("Player"));
//   player->AddU16Field(schema, "m_rank", 1);
//   player->AddFloatField(schema, "m_skill");
//
//   paDataBuffer blob(static_cast<int32_t>(schema.GetHeaderSize() + schema.GetLargestTypeSize()));
//   const uint32_t base = schema.WriteHeader(blob, 0);   // the record follows the header
//   const uint16_t rank = 12;
//   player->WriteInt16Array(blob, base, &rank, "m_rank", 1);
//
//   paSerialisableSchema read;                           // reading, perhaps another version
//   const uint32_t at = read.ReadHeader(blob, 0);        // 0: not a blob header
//   uint16_t loadedRank = 0;                             // the default, kept when missing
//   read.FindType("Player")->ReadInt16(read, blob, at, "m_rank", &loadedRank, 0);


#include <cstdint>

#include "engine/core/containers/dict.h"
#include "engine/core/serialise/serialisable_type.h"
#include "engine/core/containers/short_dict.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/core/containers/vector.h"

class paBlobCursor;
class paDataBuffer;

// The set of record types that describes one save blob. A writer builds it
// from its classes, writes it as the blob's header and the record after it; a
// reader rebuilds the writer's schema from that header and finds each field by
// the hash of its name, wherever and in whatever width the writer put it.
//
// Own types have ids 0, 1, 2 ... in the order of addition; the thirteen
// built-in types have ids 65000 to 65012. The schema owns its types.
class paSerialisableSchema {
 public:
  static constexpr uint16_t kFirstBuiltInId = 65000;
  static constexpr int32_t kBuiltInCount = 13;
  static constexpr uint16_t kTypeNameEmptyKey = 64999;

  // The header's magic as this machine reads its own blobs, and as it reads
  // those of a machine of the other byte order.
  static constexpr uint32_t kMagic = 0x1234EDBCu;
  static constexpr uint32_t kSwappedMagic = 0xBCED3412u;
  static constexpr uint8_t kVersion = 1;
  // Flags bit 0: the header carries the type-name section.
  static constexpr uint8_t kFlagTypeNames = 1;
  static constexpr uint32_t kHeaderHeadBytes = 8;
  static constexpr uint32_t kTypeHashEntryBytes = 6;
  static constexpr uint32_t kTypeNameHeadBytes = 6;
  // Longer names in the type-name section are cut to this.
  static constexpr uint32_t kMaxTypeNameBytes = 512;

  paSerialisableSchema();
  ~paSerialisableSchema();
  paSerialisableSchema(const paSerialisableSchema&) = delete;
  paSerialisableSchema& operator=(const paSerialisableSchema&) = delete;

  // Enters "bool" to "Vector3", each a type with one raw field named after it.
  void RegisterBuiltInTypes();

  // A new empty own type whose id is the number of own types so far.
  paSerialisableType* AddType(uint32_t nameHash);
  // Stores `name` under the id (releasing a name stored there before),
  // taking over the caller's reference and leaving its handle null.
  void SetTypeName(uint16_t id, paString& name);
  // The name stored under the id; null when there is none.
  paString GetTypeName(uint16_t id) const;

  // By the FNV-1a hash of the name: own types, then built-in ones.
  paSerialisableType* FindType(paStringView name) const;
  // FNV-1a, then MurmurHash2, among own types; then the same among built-in
  // ones.
  paSerialisableType* GetType(paStringView name) const;
  // Ids below 65000 are own types, 65000 to 65012 built-in ones and 0xFFFF
  // (raw bytes) gives "u8". Ids come from files, so any other id, and an own
  // id past the last own type, gives null.
  paSerialisableType* GetTypeById(uint16_t id) const;

  // 8 + per own type (6 + 6 + 12 x its fields) + with the type-name flag,
  // per named type (6 + the name's length).
  uint32_t GetHeaderSize() const;
  // The largest own type's size (the root's); 0 without own types.
  uint32_t GetLargestTypeSize() const;

  // Writes the header at `position`; a header that does not fit is cut short
  // at the first item that does not. Returns the bytes written.
  uint32_t WriteHeader(paDataBuffer& blob, uint32_t position) const;
  // Fills this (empty) schema from the header at `position` and returns the
  // header's length, or 0 when the bytes there are not a header (wrong magic
  // or version).
  uint32_t ReadHeader(const paDataBuffer& blob, uint32_t position);

  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  bool IsNative() const { return m_native; }
  int32_t GetOwnTypeCount() const { return m_ownTypes.GetCount(); }
  paSerialisableType* GetOwnType(int32_t index) const {
    paSerialisableType* const* type = m_ownTypes.At(index);
    return type ? *type : nullptr;
  }

 private:
  struct TypeHashEntry {
    uint32_t m_nameHash;
    uint16_t m_id;
  };
  struct TypeNameEntry {
    uint16_t m_id;
    paString m_name;
  };
  // Type ids by name hash (-1 marks free slots); type names by id.
  using TypeHashMap = paTypedMap<paDict, TypeHashEntry>;
  using TypeNameMap = paTypedMap<paShortDict, TypeNameEntry>;

  static int32_t FindId(const TypeHashMap& hashes, uint32_t nameHash);
  static void EnterHash(TypeHashMap& hashes, uint32_t nameHash, uint16_t id);
  static paSerialisableType* CreateType(uint16_t id, bool native);
  static void DestroyType(paSerialisableType* type);
  paSerialisableType* OwnTypeByHash(uint32_t nameHash) const;
  paSerialisableType* BuiltInTypeByHash(uint32_t nameHash) const;
  void StoreTypeName(uint16_t id, paString& name);
  void ReadTypeNames(paBlobCursor& cursor, uint16_t count);

  TypeNameMap m_typeNames;
  TypeHashMap m_ownHashes;
  paVector<paSerialisableType*> m_ownTypes;
  TypeHashMap m_builtInHashes;
  paVector<paSerialisableType*> m_builtInTypes;
  uint8_t m_flags = 0;
  bool m_native = false;
};
