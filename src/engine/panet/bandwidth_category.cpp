#include "engine/panet/bandwidth_category.h"

constinit paString paBandwidthCategoryNames[kBandwidthCategoryCount] = {nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr const char* kCategoryTexts[kBandwidthCategoryCount] = {"RuleState", "Request", "Package", "Frame", "Event"};

// Interns the names at start-up; its destructor is their exit handler.
struct BandwidthCategoryNamesLifetime {
  BandwidthCategoryNamesLifetime() { paInternBandwidthCategoryNames(); }
  ~BandwidthCategoryNamesLifetime() { paReleaseBandwidthCategoryNames(); }
  BandwidthCategoryNamesLifetime(const BandwidthCategoryNamesLifetime&) = delete;
  BandwidthCategoryNamesLifetime& operator=(const BandwidthCategoryNamesLifetime&) = delete;
};

BandwidthCategoryNamesLifetime s_bandwidthCategoryNamesLifetime;

}  // namespace

void paInternBandwidthCategoryNames() {
  for (int32_t i = 0; i < kBandwidthCategoryCount; ++i) {
    paBandwidthCategoryNames[i] = paString::FromCString(kCategoryTexts[i]);
  }
}

void paReleaseBandwidthCategoryNames() {
  for (int32_t i = kBandwidthCategoryCount - 1; i >= 0; --i) paBandwidthCategoryNames[i].Reset();
}
