#include "engine/input/input_controller_functions.h"

#include "engine/input/input_device.h"

float paInputChannelQuery(const CInputDevice& /*device*/, const paString& /*channelName*/) { return 0.0f; }

void paLua::RegisterControllerFunctionsFirst(lua_State* /*state*/) {}
