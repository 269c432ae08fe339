#pragma once

#include <cstdint>

// The asset log: where the asset notifier, the asset manager, the image
// store and the interface layer report loading events ("Callback %s on
// already loaded %s"). This build keeps no such log: the call does nothing
// and answers false (nothing was logged), whatever the message.
bool paAssetLog(const void* context, int32_t channel, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
