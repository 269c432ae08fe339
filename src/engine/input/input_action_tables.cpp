#include "engine/input/input_action_tables.h"

constinit paInputActionTable paInputActionTables[kDeviceTypeCount] = {
    paInputActionTable(-1, paDict::kDouble),
    paInputActionTable(-1, paDict::kDouble),
    paInputActionTable(-1, paDict::kDouble),
    paInputActionTable(-1, paDict::kDouble),
};

namespace {

// Its destructor is the tables' exit handler. Being dynamically initialised,
// it is destroyed before the constant-initialised tables themselves.
struct ActionTablesExit {
  ActionTablesExit() = default;
  ~ActionTablesExit() { paClearInputActionTables(); }
  ActionTablesExit(const ActionTablesExit&) = delete;
  ActionTablesExit& operator=(const ActionTablesExit&) = delete;
};

ActionTablesExit s_actionTablesExit;

}  // namespace

int32_t paGetInputActionReserve(EDeviceType kind) { return kind == EDeviceType::Keyboard ? 120 : 16; }

bool paResetInputActionTable(EDeviceType kind) {
  paInputActionTable& table = paInputActionTables[static_cast<int32_t>(kind)];
  // Clearing frees the table and zeroes the counts; the empty key, grow step
  // and slot size stay as laid out.
  table.Clear();
  return table.Reserve(paGetInputActionReserve(kind));
}

void paAddInputAction(EDeviceType kind, const paString& name, int32_t controlIndex, int32_t secondControlIndex) {
  paInputAction* action =
      paInputActionTables[static_cast<int32_t>(kind)].FindOrAdd(static_cast<int32_t>(name.GetHash()));
  action->m_controlIndex = controlIndex;
  action->m_secondControlIndex = secondControlIndex;
}

void paClearInputActionTables() {
  for (int32_t kind = kDeviceTypeCount - 1; kind >= 0; --kind) paInputActionTables[kind].Clear();
}
