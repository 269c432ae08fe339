#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// Shortening of names and labels so that they fit the user interface,
// counted in UTF-8 characters (a lead byte with the continuation bytes after
// it), never in bytes. Scripts reach them through the table
// "NStringLanguageHelper".
//
//   paString label = NStringLanguageHelper::TruncateStringToCharacterCount(name, 8);
//   // "Alexandrova" -> "Alexan..." (the first 6 characters and an ellipsis)
//
// Texts are first copied into a fixed string, so one longer than 261 bytes is
// cut there (between characters) before anything else. Whatever a cut leaves
// is decoded and written again, a malformed sequence becoming U+FFFD, so that
// a shortened text is always well-formed UTF-8.
namespace NStringLanguageHelper {

// The text itself when it has at most `count` characters; otherwise its first
// count - 2 characters followed by "..." (count + 1 characters in all; "..."
// alone for a count of 2 or less).
paString TruncateStringToCharacterCount(const char* text, int32_t count);

// A player's surname for a name label: whole for a tier-1 player, however
// long, otherwise truncated as above.
paString TruncatePlayerNameToCharacterCount(const char* surname, bool isTier1, int32_t count);

// The first `length` characters of the text (the whole text for -1 or a
// length beyond it) less the last of them; the empty string for an empty
// text or a length of 0.
paString MatchLengthRemoveOneCharacterFromString(const char* text, int32_t length);

}  // namespace NStringLanguageHelper

struct lua_State;

namespace paLua {

// Fills the table "NStringLanguageHelper" in the namespace table on the stack
// top, making it when there is none (the binding list runs it at start-up).
void RegisterStringLanguageHelper(lua_State* state);

}  // namespace paLua
