#include "engine/core/runtime/asset_log.h"

bool paAssetLog(const void*, int32_t, const char*, ...) { return false; }
