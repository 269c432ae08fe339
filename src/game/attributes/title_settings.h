#pragma once

#include <cstdint>

// How this title is known on its platforms and online services: product
// configuration, not secrets. These are the values of this build; a build
// for a store gives the ids that store assigned. The service configuration id
// is not a setting of its own: it follows from the Windows-store title id.
namespace paTitleSettings {

// The title id on the Windows store, and on every other platform.
inline constexpr uint32_t kTitleIdWindowsStore = 0x9A3C51D2;
inline constexpr uint32_t kTitleIdOther = 0x0029A6F1;

// The second 32-bit identifier of the title.
inline constexpr uint32_t kSecondaryTitleId = 0x0029A6F2;

// The application identifier of the publisher's services: 36 characters,
// 8-4-4-4-12 lower-case hexadecimal digits.
inline constexpr const char* kApplicationId = "5d1c3e7a-2b94-4f06-8c1d-9e7a40b3c5f2";

// The application ids of the title's store entries, in decimal (platforms
// other than the Windows store, whose one product id is empty).
inline constexpr const char* kStoreApplicationIds[3] = {"2729713", "2729714", "2729715"};

// The title's identifier on the online platform service: five upper-case
// hexadecimal characters.
inline constexpr const char* kZedaziServiceTitleId = "1D3C6";

}  // namespace paTitleSettings
