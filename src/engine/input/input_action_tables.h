#pragma once

#include <cstdint>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "engine/input/device_type.h"

// One action of a device kind: the control whose value it reads.
struct paInputAction {
  // The stored hash of the action's interned name.
  int32_t m_nameHash;
  int32_t m_controlIndex;
  // A further control read with it; -1 for none.
  int32_t m_secondControlIndex;
};
static_assert(sizeof(paInputAction) == 12, "12-byte slots");

using paInputActionTable = paTypedMap<paDict, paInputAction>;

// One action table per device kind, indexed by EDeviceType (0 mouse,
// 1 keyboard, 2 pad, 3 touch). Laid out at load time with no table, empty key
// -1 and doubling growth; nothing is reserved until the controls are set up.
// At exit the tables are cleared, touch first.
extern paInputActionTable paInputActionTables[kDeviceTypeCount];

// The entries the set-up of the controls reserves in a kind's table: 16 for
// pads, mice and touch screens, 120 for keyboards.
int32_t paGetInputActionReserve(EDeviceType kind);

// The controls' set-up of one kind's table: empties it (its table freed),
// lays it out afresh and reserves the kind's entries. False, the table empty,
// when the heap refuses.
[[nodiscard]] bool paResetInputActionTable(EDeviceType kind);

// Enters an action of a kind under its name's hash (an action entered again
// takes the new controls).
void paAddInputAction(EDeviceType kind, const paString& name, int32_t controlIndex, int32_t secondControlIndex = -1);

// What the exit handler does: clears the tables 3, 2, 1 and 0, in that order.
void paClearInputActionTables();
