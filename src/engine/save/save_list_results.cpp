#include "engine/save/save_list_results.h"

#include <algorithm>
#include <lua.hpp>
#include <new>

#include "engine/assets/time/time_lua_classes.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/save/save_lua_classes.h"

bool CSaveListItemDescriptor::IsComplete() const { return m_subTitle.Find(0, "Complete") >= 0; }

CSaveListItemDescriptor* CSaveListResults::AppendItem() {
  CSaveListItemDescriptor* slot = m_items.InsertAt(m_items.GetCount());
  return slot ? ::new (static_cast<void*>(slot)) CSaveListItemDescriptor() : nullptr;
}

bool CSaveListResults::RemoveItem(int32_t index) { return m_items.RemoveAt(index); }

void CSaveListResults::Sort() {
  std::sort(m_items.begin(), m_items.end(), [](const CSaveListItemDescriptor& a, const CSaveListItemDescriptor& b) {
    if (a.m_valid != b.m_valid) return a.m_valid;
    return a.m_utc.m_seconds > b.m_utc.m_seconds;
  });
}

int32_t CSaveListResults::FindItemWithMountName(const paString& mountName) const {
  for (int32_t i = 0; i < m_items.GetCount(); ++i) {
    if (m_items[i].m_mountName == mountName) return i;
  }
  return -1;
}

int32_t CSaveListResults::GetIncompleteCount() const {
  int32_t count = 0;
  for (const CSaveListItemDescriptor& item : m_items) {
    if (!item.IsComplete()) ++count;
  }
  return count;
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_itemRecord;
constinit paLuaClassRecord s_resultsRecord;

// The view of item `index` (0-based, within the items) of the results at
// stack position 1; the view keeps the results alive.
void PushItemView(lua_State* state, CSaveListResults& results, int32_t index) {
  paLua::PushMemberReference(state, 1, &s_itemRecord, results.GetItem(index));
}

// A 1-based index argument within the items, as a 0-based index. Anything
// else is an argument error: no script reaches outside the list.
int32_t CheckItemIndex(lua_State* state, int argument, const CSaveListResults& results) {
  const lua_Integer index = luaL_checkinteger(state, argument);
  if (index < 1 || index > results.GetCount()) {
    luaL_argerror(state, argument,
                  lua_pushfstring(state, "index out of range (the list holds %d items)", results.GetCount()));
  }
  return static_cast<int32_t>(index - 1);
}

CSaveListResults& Self(lua_State* state) { return paLuaStack<CSaveListResults&>::Get(state, 1); }

int GetFileListItemFunction(lua_State* state) {
  CSaveListResults& results = Self(state);
  PushItemView(state, results, CheckItemIndex(state, 2, results));
  return 1;
}

// The place past the new end loses its item: its view is forgotten first.
int RemoveItemFromListFunction(lua_State* state) {
  CSaveListResults& results = Self(state);
  const int32_t index = CheckItemIndex(state, 2, results);
  paLua::MarkObjectDead(state, &s_itemRecord, results.GetItem(results.GetCount() - 1));
  results.RemoveItem(index);
  return 0;
}

// Two results, the item and its 1-based index; none at all when absent.
int GetFileListItemWithMountNameFunction(lua_State* state) {
  CSaveListResults& results = Self(state);
  const paString mountName = paLuaStack<paString>::Get(state, 2);
  const int32_t index = results.FindItemWithMountName(mountName);
  if (index < 0) return 0;
  PushItemView(state, results, index);
  lua_pushinteger(state, index + 1);
  return 2;
}

// A new table of every item's view under 1 to the count. The results are
// read again at each step: a finaliser run by a collection step inside the
// loop may have changed them.
int DebugFileListFunction(lua_State* state) {
  lua_createtable(state, Self(state).GetCount(), 0);
  for (int32_t i = 0; i < Self(state).GetCount(); ++i) {
    PushItemView(state, Self(state), i);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

void SortList(CSaveListResults& results) { results.Sort(); }
int32_t GetIncompleteFileListCount(const CSaveListResults& results) { return results.GetIncompleteCount(); }
int32_t GetFileListCount(const CSaveListResults& results) { return results.GetCount(); }

// "LargeInt" fields, read and written as such.
int GetLargeIntField(lua_State* state, void* field) {
  paLua::PushLargeInt(state, *static_cast<const int64_t*>(field));
  return 1;
}
void SetLargeIntField(lua_State* state, int index, void* field) {
  *static_cast<int64_t*>(field) = paLua::CheckLargeInt(state, index);
}

// "__gc" of the results: a results object that Lua owns takes its items with
// it, so their views become errors before the generic step destroys it.
int CollectResults(lua_State* state) {
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (header && header->m_object && header->IsOwned() && header->GetRecord() == &s_resultsRecord) {
    paLua::ForgetItemViews(state, *static_cast<CSaveListResults*>(header->m_object));
  }
  return paLuaClassRecord::gc(state);
}

void RegisterSaveListItem(lua_State* state) {
  if (paLua::AliasRegisteredClass(state, &s_itemRecord, "CSaveListItemDescriptor")) return;
  paLua::OwnedClass<CSaveListItemDescriptor>(state, &s_itemRecord, "CSaveListItemDescriptor")
      .FieldReadOnly<&CSaveListItemDescriptor::m_utc>("utc")
      .FieldReadOnly<&CSaveListItemDescriptor::m_mountName>("mountName")
      .FieldReadOnly<&CSaveListItemDescriptor::m_subFileName>("subFileName")
      .FieldReadOnly<&CSaveListItemDescriptor::m_title>("title")
      .FieldReadOnly<&CSaveListItemDescriptor::m_subTitle>("subTitle")
      .FieldReadOnly<&CSaveListItemDescriptor::m_description>("description")
      .FieldReadOnly<&CSaveListItemDescriptor::m_privateData>("privateData")
      .FieldReadOnly<&CSaveListItemDescriptor::m_version>("version")
      .FieldReadOnly<&CSaveListItemDescriptor::m_valid>("valid")
      .FieldReadOnly<&CSaveListItemDescriptor::m_incorrectVersion>("incorrectVersion")
      .FieldReadOnly<&CSaveListItemDescriptor::m_versionUpdated>("versionUpdated")
      .End();
}

void RegisterSaveListResults(lua_State* state) {
  if (paLua::AliasRegisteredClass(state, &s_resultsRecord, "CSaveListResults")) return;
  using paLua::detail::FieldOffset;
  paLua::OwnedClass<CSaveListResults>(state, &s_resultsRecord, "CSaveListResults")
      .FieldReadOnly<&CSaveListResults::m_firstUnusedIndex>("firstUnusedIndex")
      .NativeProperty(FieldOffset<CSaveListResults>(&CSaveListResults::m_freeSpaceKB), "freeSpaceKB",
                      GetLargeIntField, SetLargeIntField)
      .NativeProperty(FieldOffset<CSaveListResults>(&CSaveListResults::m_requiredSpaceKB), "requiredSpaceKB",
                      GetLargeIntField, SetLargeIntField)
      .FieldReadOnly<&CSaveListResults::m_filesIgnoredDueToOwnership>("filesIgnoredDueToOwnership")
      .Property("debugFileList", DebugFileListFunction)
      .Method("getFileListItem", GetFileListItemFunction)
      .Method("removeItemFromList", RemoveItemFromListFunction)
      .Method<&SortList>("sortList")
      .Method<&GetIncompleteFileListCount>("getIncompleteFileListCount")
      .Method("getFileListItemWithMountName", GetFileListItemWithMountNameFunction)
      .Method<&GetFileListCount>("getFileListCount")
      .Metamethod("__gc", CollectResults)
      .End();
}

// The item class first: the results hand out its objects.
paLuaBinder s_itemBinder(&RegisterSaveListItem);
paLuaBinder s_resultsBinder(&RegisterSaveListResults);

}  // namespace

paLuaClassRecord* paLua::GetSaveListItemRecord() { return &s_itemRecord; }
paLuaClassRecord* paLua::GetSaveListResultsRecord() { return &s_resultsRecord; }

void paLua::ForgetItemViews(lua_State* state, CSaveListResults& results) {
  for (int32_t i = 0; i < results.GetCount(); ++i) MarkObjectDead(state, &s_itemRecord, results.GetItem(i));
}
