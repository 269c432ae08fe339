#pragma once

#include <cstdint>

#include "engine/luabind/lua_instance.h"
#include "engine/panet/wire/serialisable.h"

// The base of the network messages. A message carries its serialisable
// interface first, then its Lua instance and the holder count through which
// native queues share it with Lua. Scripts derive their own message types
// from the Lua class "CMessage": such a message is a Lua table bound to a
// plain CMessage object, marshalled member by member; the native message
// types derive from this class and code their own fields.
class CMessage : public paSerialisable, public paLuaSharedInstance {
 public:
  CMessage() : paLuaSharedInstance(static_cast<CMessage*>(this)) {}
  ~CMessage() override = default;

  // A script-defined message answers its script type's id and name (the
  // "__type_id" and "__type" of its Lua class); the native messages their
  // class's own.
  int32_t GetTypeId() const override;
  paString GetTypeName() const override;

  void Destroy() override { delete this; }
};

struct paLuaClassRecord;

namespace paLua {

// The record of the Lua class "CMessage".
paLuaClassRecord* GetMessageRecord();

}  // namespace paLua
