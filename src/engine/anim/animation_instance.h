#pragma once

#include <cstdint>

struct paLuaClassRecord;

// What a job reads of an animation instance: the object a script adds to a
// job as an input (Lua "CAnimationJobInput"). Its contents belong to the
// animation runtime's jobs.
class CAnimationJobInput {
 public:
  // The bytes of the object a job may read or write (Lua "getFetchSize").
  int32_t GetFetchSize() const { return static_cast<int32_t>(sizeof(CAnimationJobInput)); }
};

// A playing animation (Lua "CAnimationInstance"). Scripts read its job input
// through the read-only property "jobInput": the same Lua object each time,
// nil while the instance has none.
class CAnimationInstance {
 public:
  CAnimationJobInput* m_jobInput = nullptr;
};

namespace paLua {

paLuaClassRecord* GetAnimationInstanceRecord();
paLuaClassRecord* GetAnimationJobInputRecord();

}  // namespace paLua
