#include "tools/flatdata/flat_data_writer.h"

#include <algorithm>
#include <numeric>

#include "engine/core/text/name_hash.h"

using namespace paFlatData;

namespace {

void Put(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t word) { WriteWord(bytes.data() + offset, word); }

// Offsets must survive the shift left by 3 of string and reference words.
constexpr uint32_t kMaxOffset = 1u << 29;

}  // namespace

paFlatDataWriter::paFlatDataWriter() { NewTable(); }

uint32_t paFlatDataWriter::InternString(std::string_view text) {
  for (uint32_t i = 0; i < m_strings.size(); ++i) {
    if (m_strings[i] == text) return i;
  }
  m_strings.emplace_back(text);
  return static_cast<uint32_t>(m_strings.size() - 1);
}

paFlatValue paFlatDataWriter::String(std::string_view text) { return {paFlatValue::Kind::String, InternString(text)}; }

paFlatValue paFlatDataWriter::StringReference(std::string_view text) {
  return {paFlatValue::Kind::StringReference, InternString(text)};
}

uint32_t paFlatDataWriter::NewTable(bool sortPairs) {
  Object table;
  table.m_sortPairs = sortPairs;
  m_objects.push_back(std::move(table));
  return static_cast<uint32_t>(m_objects.size() - 1);
}

paFlatValue paFlatDataWriter::Vector(paFlatVectorKind kind, float x, float y, float z, float w) {
  Object vector;
  vector.m_table = false;
  vector.m_vector = kind;
  vector.m_components[0] = x, vector.m_components[1] = y, vector.m_components[2] = z, vector.m_components[3] = w;
  m_objects.push_back(std::move(vector));
  return Table(static_cast<uint32_t>(m_objects.size() - 1));
}

void paFlatDataWriter::Append(uint32_t table, const paFlatValue& value) { m_objects[table].m_elements.push_back(value); }

void paFlatDataWriter::Set(uint32_t table, const paFlatValue& key, const paFlatValue& value) {
  m_objects[table].m_pairs.push_back({key, value});
}

paFlatPlace paFlatDataWriter::AppendPlace(uint32_t table) {
  Append(table, Nil());
  return {paFlatPlace::Kind::Element, table, static_cast<uint32_t>(m_objects[table].m_elements.size())};
}

paFlatPlace paFlatDataWriter::SetPlace(uint32_t table, const paFlatValue& key) {
  Set(table, key, Nil());
  return {paFlatPlace::Kind::PairValue, table, static_cast<uint32_t>(m_objects[table].m_pairs.size() - 1)};
}

uint32_t paFlatDataWriter::Encode(const paFlatValue& value) const {
  switch (value.m_kind) {
    case paFlatValue::Kind::Word: return value.m_word;
    case paFlatValue::Kind::String: return StringWord(m_stringOffsets[value.m_word]);
    case paFlatValue::Kind::StringReference: return ReferenceWord(m_stringOffsets[value.m_word]);
    case paFlatValue::Kind::Object: return ReferenceWord(value.m_word);
  }
  return 0;
}

std::vector<uint8_t> paFlatDataWriter::Write() {
  m_error.clear();
  // Layout: header, object table, objects, names table, strings.
  uint64_t position = kObjectTableOffset + 4ull * m_objects.size();
  for (Object& object : m_objects) {
    if (object.m_elements.size() > kMaxTableCount || object.m_pairs.size() > kMaxTableCount) {
      m_error = "a table holds more than 32767 elements or pairs";
      return {};
    }
    object.m_offset = static_cast<uint32_t>(position);
    position += object.m_table ? 4 + 4 * object.m_elements.size() + 8 * object.m_pairs.size()
                               : VectorBytes(object.m_vector);
  }
  m_namesOffset = static_cast<uint32_t>(position);
  position += 4 + 8 * m_strings.size();
  m_stringOffsets.clear();
  for (const std::string& text : m_strings) {
    position |= 1;  // string words need odd offsets
    m_stringOffsets.push_back(static_cast<uint32_t>(position));
    position += text.size() + 1;
  }
  if (position >= kMaxOffset) {
    m_error = "the block is longer than 2^29 bytes";
    return {};
  }

  std::vector<uint8_t> bytes(static_cast<size_t>(position), 0);
  Put(bytes, 0, m_word0);
  Put(bytes, 4, m_sizeHint ? m_sizeHint : static_cast<uint32_t>(m_objects.size() + 1));
  Put(bytes, 8, m_namesOffset);
  for (size_t i = 0; i < m_objects.size(); ++i) Put(bytes, static_cast<uint32_t>(kObjectTableOffset + 4 * i), m_objects[i].m_offset);

  for (Object& object : m_objects) {
    uint32_t at = object.m_offset;
    if (!object.m_table) {
      uint32_t words[4];
      EncodeVector(object.m_vector, object.m_components, words);
      for (uint32_t i = 0; i < VectorBytes(object.m_vector) / 4; ++i) Put(bytes, at + 4 * i, words[i]);
      continue;
    }
    const auto arrayCount = static_cast<uint32_t>(object.m_elements.size());
    const auto pairCount = static_cast<uint32_t>(object.m_pairs.size());
    Put(bytes, at, TableHeader(arrayCount, pairCount));
    for (const paFlatValue& element : object.m_elements) Put(bytes, at += 4, Encode(element));
    object.m_pairOrder.resize(pairCount);
    std::iota(object.m_pairOrder.begin(), object.m_pairOrder.end(), 0u);
    if (object.m_sortPairs) {
      std::stable_sort(object.m_pairOrder.begin(), object.m_pairOrder.end(), [&](uint32_t a, uint32_t b) {
        return Encode(object.m_pairs[a].m_key) < Encode(object.m_pairs[b].m_key);
      });
    }
    for (uint32_t index : object.m_pairOrder) {
      Put(bytes, at += 4, Encode(object.m_pairs[index].m_key));
      Put(bytes, at += 4, Encode(object.m_pairs[index].m_value));
    }
  }

  std::vector<std::pair<uint32_t, uint32_t>> names;  // {hash, string word}
  for (size_t i = 0; i < m_strings.size(); ++i) {
    names.emplace_back(paMurmurHash2(m_strings[i].data(), m_strings[i].size()), StringWord(m_stringOffsets[i]));
    memcpy(bytes.data() + m_stringOffsets[i], m_strings[i].data(), m_strings[i].size());
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 1; i < names.size(); ++i) {
    if (names[i].first == names[i - 1].first) {
      m_error = "two names share one hash";
      return {};
    }
  }
  uint32_t at = m_namesOffset;
  Put(bytes, at, TableHeader(0, static_cast<uint32_t>(names.size())));
  for (const auto& [hash, word] : names) {
    Put(bytes, at += 4, hash);
    Put(bytes, at += 4, word);
  }
  return bytes;
}

uint32_t paFlatDataWriter::OffsetOf(const paFlatPlace& place) const {
  const Object& object = m_objects[place.m_object];
  switch (place.m_kind) {
    case paFlatPlace::Kind::Element:
      return object.m_offset + 4 * place.m_index;
    case paFlatPlace::Kind::PairValue: {
      const auto stored = static_cast<uint32_t>(
          std::find(object.m_pairOrder.begin(), object.m_pairOrder.end(), place.m_index) - object.m_pairOrder.begin());
      return object.m_offset + 4 + 4 * static_cast<uint32_t>(object.m_elements.size()) + 8 * stored + 4;
    }
    case paFlatPlace::Kind::Object:
      return object.m_offset;
  }
  return 0;
}

void paFlatInitWriter::AddChunk(std::string name, std::string code) {
  m_chunks.emplace_back(std::move(name), std::move(code));
}

void paFlatInitWriter::AddScalar(std::string expression, std::vector<uint32_t> targets) {
  m_scalars.push_back({std::move(expression), 0, std::move(targets)});
}

void paFlatInitWriter::AddVector(std::string expression, paFlatVectorKind kind, std::vector<uint32_t> targets) {
  const paFlatVectorTag tag = VectorTag(kind);
  const auto flags = (static_cast<uint32_t>(targets.size()) << 4) | (tag.g << 2) | tag.k;
  m_vectors.push_back({std::move(expression), flags, std::move(targets)});
}

std::vector<uint8_t> paFlatInitWriter::Write() const {
  // The four lists of words, then the texts they point at.
  std::vector<uint32_t> words;
  std::string texts;
  std::vector<size_t> textSlots;  // word indexes that hold a text's offset into `texts`
  const auto text = [&](const std::string& value) {
    textSlots.push_back(words.size());
    words.push_back(static_cast<uint32_t>(texts.size()));
    texts += value;
    texts += '\0';
  };
  words.push_back(static_cast<uint32_t>(m_chunks.size()));
  for (const auto& [name, code] : m_chunks) {
    text(name);
    text(code);
  }
  words.push_back(static_cast<uint32_t>(m_scalars.size()));
  for (const Result& scalar : m_scalars) {
    text(scalar.m_expression);
    words.push_back(static_cast<uint32_t>(scalar.m_targets.size()));
    words.insert(words.end(), scalar.m_targets.begin(), scalar.m_targets.end());
  }
  words.push_back(static_cast<uint32_t>(m_vectors.size()));
  for (const Result& vector : m_vectors) {
    text(vector.m_expression);
    words.push_back(vector.m_flags);
    words.insert(words.end(), vector.m_targets.begin(), vector.m_targets.end());
  }
  words.push_back(static_cast<uint32_t>(m_sorts.size()));
  words.insert(words.end(), m_sorts.begin(), m_sorts.end());

  const auto textsStart = static_cast<uint32_t>(4 * words.size());
  for (size_t slot : textSlots) words[slot] += textsStart;
  std::vector<uint8_t> bytes(4 * words.size() + texts.size());
  for (size_t i = 0; i < words.size(); ++i) WriteWord(bytes.data() + 4 * i, words[i]);
  memcpy(bytes.data() + textsStart, texts.data(), texts.size());
  return bytes;
}
