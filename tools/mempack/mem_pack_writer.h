#pragma once

// Writes memory packs as the engine's memory file system reads them (the
// layout of engine/assets/files/mem_pack_image.h): the members' bytes
// laid end to end in one stream, cut into 32 KiB chunks, each chunk one
// zstd frame; the entry table names every member in lookup form.
//
//   paMemPackWriter writer;
//   writer.Add("Scripts\\Main.lua", text, textBytes);   // stored as scripts/main.lua
//   std::vector<uint8_t> image;
//   if (!writer.Build(image)) ... writer.GetLastError();
//   // then store the image as a blob: paBlobSetWriter::Add("mempacks/lua.mempack", {image...})
//
// Image order: header, entry table, names, chunk table (4-byte aligned),
// compressed chunks.

#include <cstdint>
#include <string>
#include <vector>

class paMemPackWriter {
 public:
  // zstd level of the chunks.
  explicit paMemPackWriter(int32_t compressionLevel = 3) : m_level(compressionLevel) {}

  // A member, in the order added; the bytes are copied. A name given twice
  // is stored twice, the later one winning when the pack is indexed.
  void Add(const std::string& name, const void* data, size_t size);

  // The pack's image. False, with the reason in GetLastError, when the
  // stream or the image would not fit the format's 32-bit fields or a chunk
  // cannot be compressed.
  [[nodiscard]] bool Build(std::vector<uint8_t>& image) const;

  // The lookup form of a name: lower case (the engine's case table), '/'
  // between folders.
  static std::string LookupName(const std::string& name);

  size_t GetMemberCount() const { return m_members.size(); }
  const std::string& GetLastError() const { return m_lastError; }

 private:
  struct Member {
    std::string name;  // lookup form
    std::vector<uint8_t> bytes;
  };

  int32_t m_level;
  std::vector<Member> m_members;
  mutable std::string m_lastError;
};
