#pragma once

#include <cstdint>

#include "engine/core/runtime/error_info.h"

// The error value of a failed PlayFab request: the engine code for the
// service's own code, with that code kept as the native code. Codes the
// engine has no meaning for of its own (HTTP statuses the service passes
// through, system errors) go through paErrorFromSystemCode, so unknown codes
// end as API_CALL_UNKNOWN_FAILURE and 0 stays SUCCESS.
paErrorInfo paErrorFromPlayFabCode(int32_t playFabCode);
