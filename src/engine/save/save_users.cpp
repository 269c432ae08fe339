#include "engine/save/save_users.h"

namespace {

constinit paLuaClassRecord s_userRecord;

}  // namespace

paLuaClassRecord* paSaveUserRecord() { return &s_userRecord; }
