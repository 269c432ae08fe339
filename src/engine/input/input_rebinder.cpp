#include "engine/input/input_rebinder.h"

#include "engine/input/input_device.h"
#include "engine/input/input_map.h"

CInputRebinder::CInputRebinder(CInputDevice& device, paInputMap& map, int32_t action, int32_t slot)
    : m_device(&device), m_map(&map), m_action(action), m_slot(slot) {}

bool CInputRebinder::TryMap() { return false; }

float CInputRebinder::ReadChannel(int32_t channel) const { return m_device->GetChannel(channel); }
