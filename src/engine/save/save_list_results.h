#pragma once

#include <cstdint>

#include "engine/assets/time/utc_time.h"
#include "engine/core/containers/vector.h"
#include "engine/core/text/string.h"

struct lua_State;

// One save found by a listing: where it is and what its metadata says.
struct CSaveListItemDescriptor {
  paUtcTime m_utc;
  paString m_mountName;
  // The save file's name with every ".SAV" removed.
  paString m_subFileName;
  paString m_title;
  paString m_subTitle;
  paString m_description;
  paString m_privateData;
  // The metadata's version, as read even when it was not accepted.
  int32_t m_version = 0;
  // The metadata was read and the file's size fits the listing's limit.
  bool m_valid = false;
  bool m_incorrectVersion = false;
  bool m_versionUpdated = false;

  // Whether its subTitle contains "Complete" (exact case, anywhere, also
  // inside a longer word).
  bool IsComplete() const;
};

static_assert(sizeof(CSaveListItemDescriptor) == 64, "a list item is 64 bytes");

// What a listing answers: the saves found, in the order found until sorted
// or pruned, and four figures about the save location.
//
// A listing fills it through AppendItem, then sets the fields of the new item
// and the figures directly:
//
//   CSaveListItemDescriptor* item = results.AppendItem();
//   if (!item) ...                        // the heap refused
//   item->m_mountName = folderName;
//   results.m_freeSpaceKB = freeBytes >> 10;
//
// Scripts hold items as views into the list (see ForgetItemViews): engine
// code that appends to a list scripts already read calls ForgetItemViews on
// the main thread first, because growing the list may move its items.
class CSaveListResults {
 public:
  CSaveListResults() = default;
  CSaveListResults(const CSaveListResults&) = delete;
  CSaveListResults& operator=(const CSaveListResults&) = delete;

  int32_t GetCount() const { return m_items.GetCount(); }
  // The item at a 0-based index; null outside 0 to count - 1.
  CSaveListItemDescriptor* GetItem(int32_t index) { return m_items.At(index); }
  const CSaveListItemDescriptor* GetItem(int32_t index) const { return m_items.At(index); }

  // A new, empty item at the end; null, nothing changed, when the heap
  // cannot grow the list.
  [[nodiscard]] CSaveListItemDescriptor* AppendItem();
  // Destroys the item at a 0-based index and moves the later ones down one
  // place, keeping their order; false, nothing changed, outside the items.
  bool RemoveItem(int32_t index);
  // Valid items first, newest first within each group (no defined order for
  // items of the same validity and time).
  void Sort();
  // The index of the first item whose mountName is `mountName`, or -1.
  int32_t FindItemWithMountName(const paString& mountName) const;
  // The number of items whose subTitle lacks "Complete".
  int32_t GetIncompleteCount() const;

  paVector<CSaveListItemDescriptor> m_items;
  // The three-digit index ("%03d") of the first unused folder name; empty
  // until a listing sets it.
  paString m_firstUnusedIndex;
  int64_t m_freeSpaceKB = 0;
  int64_t m_requiredSpaceKB = 0;
  int32_t m_filesIgnoredDueToOwnership = 0;
};

namespace paLua {

// Items handed to scripts by reference are views of places in the list: they
// show whatever item occupies the place later (after a sort or a removal),
// and each keeps its results object alive. A view of a place that no longer
// holds an item (removed past the end), or of a results object a script
// destroyed, is a Lua error on use, never a read of freed memory.
//
// Makes every view of the list's current places such an error: for engine
// code about to append to a list that scripts may have read, since growing it
// may move the items.
void ForgetItemViews(lua_State* state, CSaveListResults& results);

}  // namespace paLua
