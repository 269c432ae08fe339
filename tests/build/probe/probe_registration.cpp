// Nothing references this object: only its static initialiser makes it
// matter, as with every self-registering engine class.
#include "probe_registry.h"

namespace {
const bool g_registered = (probe::Register("unreferencedRegistration"), true);
}  // namespace
