// Planted: the platform layer includes an engine header.
#include "engine/core/text/string.h"
