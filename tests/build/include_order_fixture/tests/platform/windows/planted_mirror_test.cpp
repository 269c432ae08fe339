// Planted: a test is held to the rule of the folder it mirrors.
#include "engine/core/io/file_system.h"
