#include "engine/sound/localisation.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_stack.h"
#include "engine/render/user_content_censoring.h"

namespace {

struct LanguageCode {
  ELanguage m_language;
  const char* m_code;
};

constexpr LanguageCode kLanguageCodes[] = {
    {ELanguage::English, "en"},
    {ELanguage::French, "fr"},
    {ELanguage::German, "de"},
    {ELanguage::Italian, "it"},
    {ELanguage::Spanish, "es"},
    {ELanguage::Polish, "pl"},
    {ELanguage::Russian, "ru"},
    {ELanguage::BrazilianPortuguese, "pt-BR"},
    {ELanguage::SimplifiedChinese, "zh-Hans"},
    {ELanguage::TraditionalChinese, "zh-Hant"},
    {ELanguage::Japanese, "ja"},
    {ELanguage::Korean, "ko"},
};
static_assert(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]) == kLanguageCount, "one code per language");

}  // namespace

void paLocalisation::FillLanguageCodes() {
  for (const LanguageCode& entry : kLanguageCodes) {
    paLanguageCodeTable.SetCode(entry.m_language, paString::FromCString(entry.m_code));
  }
}

paString paLocalisation::GetLanguageCode(uint8_t language) {
  if (language < kLanguageCount) {
    if (const paString* code = paLanguageCodeTable.FindCode(language)) return *code;
  }
  return paString::FromCString("en");
}

// The setting and the placeholder are kept where the decals, below this
// folder, read them (engine/render/user_content_censoring.h).
bool paLocalisation::GetCensorAllUGC() { return paUserContentCensoring::IsCensoringAll(); }
void paLocalisation::SetCensorAllUGC(bool censor) { paUserContentCensoring::SetCensoringAll(censor); }

const paString& paLocalisation::GetCensoredPlaceholder() { return paUserContentCensoring::GetPlaceholder(); }
void paLocalisation::SetCensoredPlaceholder(const paString& placeholder) {
  paUserContentCensoring::SetPlaceholder(placeholder);
}

// ---------------------------------------------------------------------------
// Lua "setCensorAllUGC" and "getCensorAllUGC"

namespace {

// "setCensorAllUGC" (flag, ...): arguments after the flag are ignored.
void RegisterCensorFunctions(lua_State* state) {
  paLua::Namespace(state)
      .Function<&paLocalisation::SetCensorAllUGC>("setCensorAllUGC")
      .Function<&paLocalisation::GetCensorAllUGC>("getCensorAllUGC");
}

paLuaBinder s_censorFunctionsBinder(&RegisterCensorFunctions);

}  // namespace
