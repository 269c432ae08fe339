// The blob header: the writer's schema, so that a reader of another version
// or byte order can find and convert every field.
#include <cstring>

#include "engine/core/serialise/blob_bytes.h"
#include "engine/core/serialise/serialisable_schema.h"

uint32_t paSerialisableSchema::GetHeaderSize() const {
  const int32_t typeCount = m_ownHashes.GetCount();
  uint64_t size = kHeaderHeadBytes;
  for (int32_t id = 0; id < typeCount; ++id) {
    size += kTypeHashEntryBytes;
    if (const paSerialisableType* type = GetOwnType(id)) size += type->GetLayoutSize();
  }
  if (m_flags & kFlagTypeNames) {
    m_typeNames.ForEach([&size](const TypeNameEntry& entry) {
      size += kTypeNameHeadBytes + static_cast<uint32_t>(entry.m_name.GetLength());
    });
  }
  return static_cast<uint32_t>(size);
}

uint32_t paSerialisableSchema::WriteHeader(paDataBuffer& blob, uint32_t position) const {
  paBlobWriteCursor out(blob, position);
  const uint16_t typeCount = static_cast<uint16_t>(m_ownHashes.GetCount());
  out.U32(kMagic);
  out.U8(kVersion);
  out.U8(m_flags);
  out.U16(typeCount);
  m_ownHashes.ForEach([&out](const TypeHashEntry& entry) {
    out.U32(entry.m_nameHash);
    out.U16(entry.m_id);
  });
  for (int32_t id = 0; id < typeCount && out.IsOk(); ++id) {
    const paSerialisableType* type = GetOwnType(id);
    if (!type) continue;
    const uint32_t written = type->WriteLayout(blob, static_cast<uint32_t>(out.GetPosition()));
    out.Advance(written);
    // A layout cut short ends the header there.
    if (written != type->GetLayoutSize()) out.Stop();
  }
  if (m_flags & kFlagTypeNames) {
    m_typeNames.ForEach([&out](const TypeNameEntry& entry) {
      if (!out.IsOk()) return false;
      out.U16(entry.m_id);
      out.U32(static_cast<uint32_t>(entry.m_name.GetLength()));
      out.Bytes(entry.m_name.GetText(), static_cast<uint32_t>(entry.m_name.GetLength()));
      return true;
    });
  }
  return static_cast<uint32_t>(out.GetWritten());
}

uint32_t paSerialisableSchema::ReadHeader(const paDataBuffer& blob, uint32_t position) {
  const uint32_t magic = static_cast<uint32_t>(paBlobLoad(blob, position, 4, true));
  bool native = false;
  if (magic == kMagic) {
    native = true;
    m_native = true;
  } else if (magic != kSwappedMagic) {
    return 0;
  }
  paBlobCursor in(blob, uint64_t{position} + 4, native);
  if (in.U8() >= 2) return 0;
  m_flags = in.U8();
  const uint16_t typeCount = in.U16();
  for (uint32_t i = 0; i < typeCount; ++i) {
    const uint32_t nameHash = in.U32();
    EnterHash(m_ownHashes, nameHash, in.U16());
  }
  for (uint32_t i = 0; i < typeCount; ++i) {
    paSerialisableType* type = CreateType(static_cast<uint16_t>(m_ownTypes.GetCount()), native);
    if (!m_ownTypes.PushBack(type)) paFatalStop();
    in.Skip(native ? type->ReadLayout(blob, in.GetPosition()) : type->ReadLayoutSwapped(blob, in.GetPosition()));
  }
  if (m_flags & kFlagTypeNames) ReadTypeNames(in, typeCount);
  const uint64_t length = in.GetPosition() - position;
  // Only a header that runs far past the end of a 4 GiB blob comes near
  // this; the record then reads as zeros either way.
  return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

void paSerialisableSchema::ReadTypeNames(paBlobCursor& in, uint16_t count) {
  char text[kMaxTypeNameBytes];
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t id = in.U16();
    const uint32_t length = in.U32();
    const uint32_t kept = length < kMaxTypeNameBytes ? length : kMaxTypeNameBytes;
    // Characters past the end read as zeros and are not counted as read.
    if (paBlobCopyOut(in.GetBlob(), in.GetPosition(), text, kept)) in.Skip(kept);
    paString name = paString::FromText(text, kept);
    StoreTypeName(id, name);
  }
}
