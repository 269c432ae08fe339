#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"

class CInputDevice;
struct paInputMap;

// Binds an action to whichever control the player moves. The rebinder takes
// a snapshot of the device's channels when made; each TryMap looks for the
// first channel that has moved more than the threshold from it and makes
// that channel (with the direction it moved in) the only channel of the
// action's slot.
//
//   CInputRebinder rebinder(pad, *paInputMap::FindByName(name), action, 0);
//   if (rebinder.TryMap()) ...    // once a frame until it answers true
//
// Scripts: "CInputRebinder"(device, actionMap, action, slot) with a 1-based
// slot, then rebinder:tryMap(). The snapshot is never renewed, so a control
// held away from it binds again on the next call. A disabled device reads
// as all zeros, in the snapshot and afterwards.
class CInputRebinder {
 public:
  static constexpr float kThreshold = 0.5f;

  // `action` within 0-511 and `slot` 0 or 1 (the binder checks both).
  CInputRebinder(CInputDevice& device, paInputMap& map, int32_t action, int32_t slot);

  // True when a channel moved by more than the threshold and was bound.
  [[nodiscard]] bool TryMap();

  CInputDevice& GetDevice() const { return *m_device; }
  paInputMap& GetMap() const { return *m_map; }

 private:
  float ReadChannel(int32_t channel) const;

  paVector<float> m_snapshot;
  CInputDevice* m_device;
  paInputMap* m_map;
  int32_t m_action;
  int32_t m_slot;
  float m_threshold = kThreshold;
};
