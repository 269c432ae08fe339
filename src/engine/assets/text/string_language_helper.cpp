#include "engine/assets/text/string_language_helper.h"

#include <lua.hpp>

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/utf8.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_namespace_table.h"

namespace {

// Decodes the text and writes it again: a malformed sequence left by a cut
// (or there before it) becomes U+FFFD. Stops at the first character that no
// longer fits.
void RewriteWellFormed(paFixedStringBase& text) {
  paFixedString rewritten;
  const char* cursor = text.GetText();
  for (uint32_t c; (c = paUtf8::DecodeScalar(cursor)) != 0;) {
    const int32_t before = rewritten.GetLength();
    rewritten.AppendCodePoint(c);
    if (rewritten.GetLength() == before) break;
  }
  text.CopyFrom(rewritten);
}

}  // namespace

namespace NStringLanguageHelper {

paString TruncateStringToCharacterCount(const char* text, int32_t count) {
  paFixedString fixed;
  fixed.Format("%s", text ? text : "");
  if (paUtf8::CharacterCount(fixed.GetText()) > count) {
    fixed.Substring(0, count > 2 ? count - 2 : 0);
    RewriteWellFormed(fixed);
    fixed.AppendFormat("...");
  }
  return fixed.ToString();
}

paString TruncatePlayerNameToCharacterCount(const char* surname, bool isTier1, int32_t count) {
  if (isTier1) return paString::FromCString(surname ? surname : "");
  return TruncateStringToCharacterCount(surname, count);
}

paString MatchLengthRemoveOneCharacterFromString(const char* text, int32_t length) {
  paFixedString fixed;
  fixed.Format("%s", text ? text : "");
  const int32_t characters = paUtf8::CharacterCount(fixed.GetText());
  const int32_t kept = length == -1 || length > characters ? characters : length;
  if (kept <= 0) return paString::GetEmpty();
  fixed.Substring(0, kept - 1);
  RewriteWellFormed(fixed);
  return fixed.ToString();
}

}  // namespace NStringLanguageHelper

// ---------------------------------------------------------------------------
// Script face. "truncatePlayerNameToCharacterCount" joins the table with the
// player class, which gives the surname and the tier.

namespace {

paLuaBinder s_stringLanguageHelperBinder(&paLua::RegisterStringLanguageHelper);

}  // namespace

namespace paLua {

void RegisterStringLanguageHelper(lua_State* state) {
  PushNamespaceTable(state, "NStringLanguageHelper");
  Namespace(state)
      .Function<&NStringLanguageHelper::TruncateStringToCharacterCount>("truncateStringToCharacterCount")
      .Function<&NStringLanguageHelper::MatchLengthRemoveOneCharacterFromString>(
          "matchLengthRemoveOneCharacterFromString");
  lua_pop(state, 1);
}

}  // namespace paLua
