#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/text/string.h"

class paStringVerification;

// Decals: images users make in the decal editor, keep in the decal databases
// and share with other players.
//
//   CDecal copy;
//   if (!copy.Set(decal, true)) ...           // refused: nothing copied
//   paString shown = decal.GetDisplayName();  // censored when shared and censoring
//   decal.Censor();                           // rewrites the stored name
//   paString offered = decal.AddStringToBeVerified(verification);
//
// A decal's name and data come from other players, so every read of them is
// bounded to their buffers, whatever bytes they hold.

// How a decal was shared (the sharing service's record); a decal never shared
// has the identifier with all bits set.
struct paSharingInformation {
  static constexpr uint32_t kNeverShared = 0xFFFFFFFFu;

  uint32_t m_sharingId = kNeverShared;
};

// The start of a decal's data block: the payload's size in bytes; the
// payload follows the 8-byte header.
struct paDecalDataHeader {
  int32_t m_payloadSize;
  int32_t m_reserved;
};
static_assert(sizeof(paDecalDataHeader) == 8, "an 8-byte header");

// Lua "CDecal".
class CDecal {
 public:
  // The name buffer holds at most 63 bytes and a zero.
  static constexpr int32_t kNameBytes = 64;
  static constexpr int32_t kMaxNameLength = kNameBytes - 1;
  // The longest name the decal editor lets a user type.
  static constexpr int32_t kMaxCustomNameLength = 18;

  // Flag bits.
  static constexpr uint8_t kStringsValidForZedazi = 1u << 0;
  static constexpr uint8_t kIsConsideredToBeUserCreatedContent = 1u << 1;
  static constexpr uint8_t kHidden = 1u << 2;

  // Copies the id, the whole name buffer, the sharing information, the flags
  // and the tags from `source`; with `withData`, also the source's data block
  // (header and payload) over this decal's block, the block pointers staying
  // as they are. A data copy that does not fit (see GetDataCopyError) is
  // refused: the answer is false and nothing is copied.
  [[nodiscard]] bool Set(const CDecal& source, bool withData);
  // The data block alone, as Set copies it; false, nothing copied, when
  // refused.
  [[nodiscard]] bool CopyData(const CDecal& source);
  // Why the source's data block cannot be copied over this decal's, or null
  // when it can: both decals need a block, the source's payload size must not
  // be negative, and this block (taken to be as large as its own header
  // says) must hold the source's header and payload.
  const char* GetDataCopyError(const CDecal& source) const;

  // The name as the user interface shows it: the stored name, unless the
  // decal was shared and the game censors user-created content; then its
  // first character, "-" and the censored placeholder (empty for an empty
  // name).
  paString GetDisplayName() const;
  // Rewrites the stored name as its first character, "-" and the censored
  // placeholder, cut to 63 bytes between whole characters, the rest of the
  // buffer zero. The caller decides when: neither the sharing nor the
  // setting is looked at.
  void Censor();
  // Offers the stored name to the online string verification. When it is
  // newly queued, answers the name between double quotes and a line feed,
  // otherwise the empty string. (Defined with the verification, in
  // engine/zedazi.)
  paString AddStringToBeVerified(paStringVerification& verification) const;

  // The stored name's bytes: up to its zero and at most 63 bytes; a buffer
  // with no zero among its first 63 bytes is cut there, between whole
  // characters.
  std::string_view GetStoredName() const;
  // Sets the stored name from a text, cut to 63 bytes between whole
  // characters, the rest of the buffer zero.
  void SetStoredName(const char* text);

  bool IsShared() const { return m_sharing.m_sharingId != paSharingInformation::kNeverShared; }

  uint32_t m_id = 0;
  char m_name[kNameBytes] = {};
  paSharingInformation m_sharing;
  uint8_t m_flags = 0;
  // One bit per value of "EDecalTags".
  uint32_t m_tags = 0;
  // The data block; the decal's owner keeps it.
  paDecalDataHeader* m_data = nullptr;

 private:
  // "%c-%s" of the first character and the placeholder into `out`; 0 bytes
  // for an empty name.
  int32_t FormatCensored(char* out, int32_t size) const;
};
