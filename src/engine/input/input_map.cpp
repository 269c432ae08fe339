#include "engine/input/input_map.h"

#include "engine/input/device_type.h"
#include "engine/input/input_action_tables.h"

paInputMapTable g_paInputMapTable;

paInputMap* paInputMapTable::FindMap(const paString& name) {
  bool found = false;
  const int32_t slot = FindSlot(name.GetHash(), name, found);
  return found ? &EntryAt(slot)->m_map : nullptr;
}

void paInputMapTable::Shutdown() {
  paInputMap::Destroy(*this);
  // Destroy has released the keys; what remains is giving up the table. The
  // empty key is the null handle: nothing to release.
  Destroy();
}

int32_t paInputMap::FindActionId(uint8_t deviceKind, const paString& name) {
  if (deviceKind >= kDeviceTypeCount) return -1;
  // Interning the name's text yields its own record: the stored hash is the
  // same for every handle of that text.
  const uint32_t hash = paString::FromText(name.GetText(), static_cast<size_t>(name.GetLength())).GetHash();
  const paInputAction* action = paInputActionTables[deviceKind].Find(static_cast<int32_t>(hash));
  return action ? action->m_controlIndex : -1;
}

paInputMap* paInputMap::FindInputMap(const paString& name) { return g_paInputMapTable.FindMap(name); }

void paInputMap::Destroy(paInputMapTable& table) {
  table.ForEach([](paInputMapSlot& slot) {
    for (int32_t entry = kEntryCount - 1; entry >= 0; --entry) {
      for (paInputMapEntry::Half& half : slot.m_map.m_entries[entry].m_halves) half.m_first = 0;
    }
  });
  table.Clear();
}
