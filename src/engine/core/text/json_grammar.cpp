#include "engine/core/text/json_grammar.h"

namespace {

// A cursor over the text. Iterative for containers (a stack of what each open
// container is), so the depth limit, not the C stack, bounds the nesting.
class GrammarCheck {
 public:
  GrammarCheck(const char* text, size_t length) : m_at(reinterpret_cast<const unsigned char*>(text)), m_end(m_at + length) {}

  bool Document(int32_t maxDepth) {
    // One bit per open container: set for an object. The depth limit keeps it
    // within its words.
    constexpr int32_t kWordBits = 64;
    constexpr int32_t kMaxTrackedDepth = 4096;
    uint64_t isObject[kMaxTrackedDepth / kWordBits] = {};
    if (maxDepth > kMaxTrackedDepth) maxDepth = kMaxTrackedDepth;
    int32_t depth = 0;

    SkipSpace();
    for (;;) {
      // A value is expected here.
      if (m_at == m_end) return false;
      if (*m_at == '[' || *m_at == '{') {
        const bool object = *m_at == '{';
        ++m_at;
        if (depth >= maxDepth) return false;
        const uint64_t bit = uint64_t{1} << (depth % kWordBits);
        if (object) {
          isObject[depth / kWordBits] |= bit;
        } else {
          isObject[depth / kWordBits] &= ~bit;
        }
        ++depth;
        SkipSpace();
        if (m_at != m_end && *m_at == (object ? '}' : ']')) {
          ++m_at;
          --depth;
        } else {
          if (object && !MemberName()) return false;
          continue;  // the first value of the container
        }
      } else if (!Scalar()) {
        return false;
      }
      // After a value: a separator, the end of containers, or the end.
      for (;;) {
        SkipSpace();
        if (depth == 0) return m_at == m_end;
        if (m_at == m_end) return false;
        const bool object = (isObject[(depth - 1) / kWordBits] >> ((depth - 1) % kWordBits)) & 1;
        if (*m_at == ',') {
          ++m_at;
          SkipSpace();
          if (object && !MemberName()) return false;
          break;  // the next value
        }
        if (*m_at != (object ? '}' : ']')) return false;
        ++m_at;
        --depth;
      }
    }
  }

 private:
  void SkipSpace() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) ++m_at;
  }

  bool Literal(const char* word) {
    for (; *word; ++word, ++m_at) {
      if (m_at == m_end || *m_at != static_cast<unsigned char>(*word)) return false;
    }
    return true;
  }

  // "name" : (the white space after the colon is skipped).
  bool MemberName() {
    if (!String()) return false;
    SkipSpace();
    if (m_at == m_end || *m_at != ':') return false;
    ++m_at;
    SkipSpace();
    return true;
  }

  bool Scalar() {
    switch (*m_at) {
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  bool Digits() {
    const unsigned char* start = m_at;
    while (m_at != m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
    return m_at != start;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool Number() {
    if (m_at != m_end && *m_at == '-') ++m_at;
    if (m_at == m_end) return false;
    if (*m_at == '0') {
      ++m_at;
    } else if (*m_at < '1' || *m_at > '9' || !Digits()) {
      return false;
    }
    if (m_at != m_end && *m_at == '.') {
      ++m_at;
      if (!Digits()) return false;
    }
    if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
      ++m_at;
      if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
      if (!Digits()) return false;
    }
    return true;
  }

  // Four hexadecimal digits after "\u".
  bool HexUnit(uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i, ++m_at) {
      if (m_at == m_end) return false;
      const unsigned char c = *m_at;
      uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      unit = unit * 16 + digit;
    }
    return true;
  }

  // After the backslash. A high surrogate must be followed by an escaped low
  // one; a low surrogate on its own is refused.
  bool Escape() {
    if (m_at == m_end) return false;
    const unsigned char c = *m_at++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u': {
        uint32_t unit = 0;
        if (!HexUnit(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit < 0xD800 || unit > 0xDBFF) return true;
        if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u') return false;
        m_at += 2;
        return HexUnit(unit) && unit >= 0xDC00 && unit <= 0xDFFF;
      }
      default:
        return false;
    }
  }

  // One well-formed UTF-8 sequence whose lead byte (0x80 or above) is at the
  // cursor: the shortest form, no surrogates, nothing above U+10FFFF.
  bool Utf8Sequence() {
    const unsigned char lead = *m_at++;
    int32_t continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
      if (lead == 0xED) high = 0x9F;  // U+D800 to U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      if (lead == 0xF0) low = 0x90;   // overlong below U+10000
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;  // a stray continuation byte, C0, C1 or F5 to FF
    }
    for (int32_t i = 0; i < continuations; ++i, ++m_at) {
      if (m_at == m_end || *m_at < low || *m_at > high) return false;
      low = 0x80;
      high = 0xBF;
    }
    return true;
  }

  bool String() {
    if (m_at == m_end || *m_at != '"') return false;
    ++m_at;
    while (m_at != m_end) {
      const unsigned char c = *m_at;
      if (c == '"') {
        ++m_at;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++m_at;
        if (!Escape()) return false;
      } else if (c >= 0x80) {
        if (!Utf8Sequence()) return false;
      } else {
        ++m_at;
      }
    }
    return false;
  }

  const unsigned char* m_at;
  const unsigned char* const m_end;
};

}  // namespace

bool paIsStrictJson(const char* text, size_t length, int32_t maxDepth) {
  if (!text) return false;
  return GrammarCheck(text, length).Document(maxDepth);
}

