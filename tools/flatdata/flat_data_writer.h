#pragma once

// Writes flat script data as the engine reads it: the main block of tables,
// strings and vectors, and the initialisation block of expressions the
// engine evaluates into it at start. Names are hashed with the engine's own
// paMurmurHash2 and words laid out by its flat_data_format.h.
//
//   paFlatDataWriter data;
//   const uint32_t list = data.NewTable();
//   data.Append(list, paFlatDataWriter::Integer(3));
//   data.Set(paFlatDataWriter::kRoot, data.String("list"), data.Table(list));
//   const paFlatPlace speed = data.SetPlace(paFlatDataWriter::kRoot, data.String("speed"));
//   std::vector<uint8_t> main = data.Write();          // empty on failure (Error())
//
//   paFlatInitWriter init;
//   init.AddScalar("Tuning.speed * 2", {data.OffsetOf(speed)});
//   std::vector<uint8_t> initBlock = init.Write();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/luabind/flatdata/flat_data_format.h"

// One value as the writer holds it until the layout fixes offsets.
struct paFlatValue {
  enum class Kind : uint8_t { Word, String, StringReference, Object };
  Kind m_kind = Kind::Word;
  uint32_t m_word = 0;  // Word: the value word itself; String*, Object: the id
};

// A place in the main block that the writer hands out: a value word, or the
// body of an object (a vector to fill, a table to sort).
struct paFlatPlace {
  enum class Kind : uint8_t { Element, PairValue, Object };
  Kind m_kind = Kind::Object;
  uint32_t m_object = 0;
  uint32_t m_index = 0;  // element from 1, or pair in insertion order
};

class paFlatDataWriter {
 public:
  static constexpr uint32_t kRoot = 0;

  paFlatDataWriter();

  // Scalars.
  static paFlatValue Nil() { return {}; }
  static paFlatValue Number(float value) { return Word(paFlatData::SingleWord(value)); }
  static paFlatValue Integer(int32_t value) { return Word(paFlatData::IntegerWord(value)); }
  static paFlatValue Bool(bool value) { return Word(value ? paFlatData::kTrueWord : paFlatData::kFalseWord); }
  static paFlatValue Enum(uint32_t category, uint32_t value) { return Word(paFlatData::EnumWord(category, value)); }
  // Any word, valid or not (for tests of the checks).
  static paFlatValue Word(uint32_t word) { return {paFlatValue::Kind::Word, word}; }
  // A string, entered in the names table; as a string word (lowest bit 3)
  // or as a reference past the names table (lowest bit 2).
  paFlatValue String(std::string_view text);
  paFlatValue StringReference(std::string_view text);

  // Objects.
  uint32_t NewTable(bool sortPairs = true);  // the table's object number
  static paFlatValue Table(uint32_t table) { return {paFlatValue::Kind::Object, table}; }
  paFlatValue Vector(paFlatData::paFlatVectorKind kind, float x, float y, float z = 0.0f, float w = 0.0f);

  void Append(uint32_t table, const paFlatValue& value);
  void Set(uint32_t table, const paFlatValue& key, const paFlatValue& value);
  // The same with a nil value, answering its place for a fix-up target.
  paFlatPlace AppendPlace(uint32_t table);
  paFlatPlace SetPlace(uint32_t table, const paFlatValue& key);
  // The body of an object (a vector's words, a table's header).
  static paFlatPlace ObjectPlace(const paFlatValue& object) { return {paFlatPlace::Kind::Object, object.m_word, 0}; }

  // Words 0 and 1 as stored (by default a non-zero mark, and the number of
  // objects plus one).
  void SetHeaderWords(uint32_t word0, uint32_t sizeHint) {
    m_word0 = word0;
    m_sizeHint = sizeHint;
  }

  // The main block; empty when it cannot be written (two names with one
  // hash, more than 32767 entries in a table, offsets past 2^29).
  std::vector<uint8_t> Write();
  const std::string& Error() const { return m_error; }
  // The byte offset of a place in the block last written.
  uint32_t OffsetOf(const paFlatPlace& place) const;
  uint32_t NamesOffset() const { return m_namesOffset; }

 private:
  struct Pair {
    paFlatValue m_key;
    paFlatValue m_value;
  };
  struct Object {
    bool m_table = true;
    bool m_sortPairs = true;
    paFlatData::paFlatVectorKind m_vector = paFlatData::paFlatVectorKind::Invalid;
    float m_components[4] = {};
    std::vector<paFlatValue> m_elements;
    std::vector<Pair> m_pairs;
    uint32_t m_offset = 0;              // after Write
    std::vector<uint32_t> m_pairOrder;  // after Write: insertion index of each stored pair
  };

  uint32_t InternString(std::string_view text);
  uint32_t Encode(const paFlatValue& value) const;

  std::vector<Object> m_objects;
  std::vector<std::string> m_strings;
  std::vector<uint32_t> m_stringOffsets;  // after Write
  uint32_t m_namesOffset = 0;
  uint32_t m_word0 = 0xF1A7DA7Au;
  uint32_t m_sizeHint = 0;  // 0: the number of objects plus one
  std::string m_error;
};

// The initialisation block: named chunks, scalar results, vector results
// and tables to sort, each target a byte offset in the main block.
class paFlatInitWriter {
 public:
  void AddChunk(std::string name, std::string code);
  void AddScalar(std::string expression, std::vector<uint32_t> targets);
  void AddVector(std::string expression, paFlatData::paFlatVectorKind kind, std::vector<uint32_t> targets);
  void AddTableToSort(uint32_t offset) { m_sorts.push_back(offset); }

  std::vector<uint8_t> Write() const;

 private:
  struct Result {
    std::string m_expression;
    uint32_t m_flags = 0;  // vectors only
    std::vector<uint32_t> m_targets;
  };
  std::vector<std::pair<std::string, std::string>> m_chunks;
  std::vector<Result> m_scalars;
  std::vector<Result> m_vectors;
  std::vector<uint32_t> m_sorts;
};
