#include "engine/luabind/math/lua_value_class.h"

#include <cstdarg>

#include "engine/core/text/fixed_string.h"

namespace paLua {

void PushFormatted(lua_State* state, const char* format, ...) {
  paFixedString text;
  va_list arguments;
  va_start(arguments, format);
  text.FormatV(format, arguments);
  va_end(arguments);
  lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
}

}  // namespace paLua
