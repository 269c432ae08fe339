#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

// Network traffic accounting.
//
//   monitor.Account(paBandwidthCategoryNames[int(EBandwidthCategory::Frame)], bytes);
//
// The categories under which the network engine and the sessions' bandwidth
// monitor account traffic. Lua enum "EBandwidthCategory".
enum class EBandwidthCategory : uint8_t {
  RuleState = 0,
  Request = 1,
  Package = 2,
  Frame = 3,
  Event = 4,
  Count = 5,
};

inline constexpr int32_t kBandwidthCategoryCount = static_cast<int32_t>(EBandwidthCategory::Count);

// The category names by EBandwidthCategory: "RuleState", "Request",
// "Package", "Frame" and "Event", interned at start-up in that order and
// released at exit in the reverse order.
extern paString paBandwidthCategoryNames[kBandwidthCategoryCount];

// The start-up interning, and what the exit handler does: releases elements
// 4 to 0, leaving each null.
void paInternBandwidthCategoryNames();
void paReleaseBandwidthCategoryNames();
