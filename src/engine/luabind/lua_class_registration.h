#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_function_adaptor.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_stack.h"

// Class registration: the one way a binder gives Lua a class.
//
// A registrar runs with the namespace table on the stack top. It opens the
// class on its constinit record, chains one line per member and ends it:
//
//   constinit paLuaClassRecord s_ballRecord;
//   template <> struct paLuaClassOf<CBall> : paLuaReferenceClassOf {
//     static paLuaClassRecord* Record() { return &s_ballRecord; }
//   };
//
//   void RegisterBall(lua_State* state) {
//     paLua::ReferenceClass<CBall>(state, &s_ballRecord, "CBall")
//         .Field<&CBall::m_speed>("speed")              // float field, read-write
//         .FieldReadOnly<&CBall::m_bounces>("bounces")  // int32_t field
//         .Property<&CBall::GetSpin>("spin")            // computed, "__propget"
//         .Method<&CBall::Kick>("kick")                 // ball:kick(force [, spin])
//         .Method("trace", TraceFunction)               // hand-written lua_CFunction
//         .Metamethod<&BallText>("__tostring")
//         .Constant("MaxSpeed", 60.0f)                  // CBall.MaxSpeed() -> 60
//         .NamespaceFunction<&FindBall>("findBall")     // free function beside the class
//         .End();                                       // namespace.CBall = the class table
//   }
//   paLuaBinder s_ballBinder(&RegisterBall);
//
// The three kinds of class:
//   ValueClass<T>      objects are copies of T held in their userdata, a new
//                      copy on every push; callable only after Constructor or
//                      Construct. A T that is not trivially copyable is
//                      copy-constructed, and destroyed when collected.
//   ReferenceClass<T>  objects are references to engine-owned T, pushed once
//                      per object (checked get, "__gc" forgets the reference,
//                      identity "__eq").
//   OwnedClass<T>      a reference class whose objects scripts also make by
//                      calling the class table (T() or Constructor<A...>()),
//                      destroyed when collected.
// Each takes an optional base record: the class table starts as a copy of
// the base's, and the record with the base's native properties and ancestors.
//
// Members are set raw in the class table, so methods, metamethods and
// functions without a self are stored alike; the names say which is meant.
// Functions given as template arguments go through paLua::Bind (the argument
// reads and the result follow from the signature); hand-written lua_CFunctions
// are given as arguments. Native fields (Field, FieldReadOnly) are entered in
// the record's property map, read and written without a Lua call; computed
// properties (Property) are functions in "__propget" / "__propset".
template <typename T>
class paLuaClassRegistration;

namespace paLua {

template <typename T>
paLuaClassRegistration<T> ValueClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                     paLuaClassRecord* base = nullptr);
template <typename T>
paLuaClassRegistration<T> ReferenceClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                         paLuaClassRecord* base = nullptr);
template <typename T>
paLuaClassRegistration<T> OwnedClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                     paLuaClassRecord* base = nullptr);

// Stores `function` under `name` in the table at `tableIndex` (raw set).
void SetRawFunction(lua_State* state, int tableIndex, const char* name, lua_CFunction function);

// When the record is registered already: stores its class table under `name`
// in the namespace table on the stack top too (unless that is its name) and
// answers true. Answers false, the stack unchanged, otherwise.
bool AliasRegisteredClass(lua_State* state, paLuaClassRecord* record, const char* name);

}  // namespace paLua

namespace paLua::detail {

enum class ClassKind { Value, Reference, Owned };

// The untyped steps of opening a class: sets the record's size, alignment,
// kind and callbacks, registers the class table (below the base's when a
// base is given) and leaves it pushed above the namespace table.
void OpenClass(lua_State* state, paLuaClassRecord* record, const char* name, paLuaClassRecord* base,
               ClassKind kind, int32_t size, int32_t alignment, paLuaGetSelfFunction getSelf,
               paLuaPushFunction push);
// Sets the constructor steps (storage of m_size bytes, value or owned, then
// `construct`) and makes the class table at `tableIndex` callable.
void SetConstructor(lua_State* state, int tableIndex, paLuaClassRecord* record, bool owned,
                    paLuaCtorConstructFunction construct, int32_t argumentCount);
// Stores the value on the stack top, popping it, under `name` in the table at
// `tableIndex` (paLua::RawSetField, lua_table.h).
void SetRawValue(lua_State* state, int tableIndex, const char* name);
// Stores a closure answering the value on the stack top (popped) under
// `name` in the table at `tableIndex`.
void SetConstant(lua_State* state, int tableIndex, const char* name);
// Stores `function` under `name` in the "__propget" or "__propset" table of
// the class table at `tableIndex`.
void SetComputedProperty(lua_State* state, int tableIndex, const char* which, const char* name,
                         lua_CFunction function);
// "__gc" of value classes whose values hold resources: runs the record's
// m_destroy once and clears the object pointer.
int CollectValue(lua_State* state);

// The get-self and push of value classes.
template <typename T>
void* GetValue(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = CheckObject(state, record, index);
  if (copyTo) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      memcpy(copyTo, object, sizeof(T));
    } else {
      *static_cast<T*>(copyTo) = *static_cast<const T*>(object);
    }
  }
  return object;
}
template <typename T>
int PushValue(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  void* storage = NewValueObject(state, record, sizeof(T), 0);
  if constexpr (std::is_trivially_copyable_v<T>) {
    memcpy(storage, object, sizeof(T));
  } else {
    ::new (storage) T(*static_cast<const T*>(object));
  }
  return 1;
}
template <typename T>
void Destroy(paLuaClassRecord*, void* object) {
  std::destroy_at(static_cast<T*>(object));
}
template <typename T, typename... A>
void ConstructStep(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  Construct<T, A...>(state, storage, first);
}
// The size step of a constructor whose object has a destructor: reads every
// argument once before the object exists, so that an argument error never
// leaves a collectable object whose storage was not built.
template <typename T, typename... A>
int CheckConstructorArguments(lua_State* state, paLuaClassRecord* record, int, int first) {
  ReadCallPush<void, A...>(state, first, [](auto&&...) {}, std::index_sequence_for<A...>());
  return record->m_size;
}

// The field type and class of a data member pointer.
template <typename M>
struct MemberOf;
template <typename F, typename C>
struct MemberOf<F C::*> {
  using Field = F;
  using Class = C;
};

// The byte offset of a data member in class C (the member may belong to a
// base of C). The Itanium C++ ABI, which every compiler this engine builds
// with follows, represents a data member pointer as that offset; converting
// the pointer to C's members first moves it by the base's position.
template <typename C, typename F, typename B>
int32_t FieldOffset(F B::*member) {
  F C::*inClass = member;
  static_assert(sizeof(inClass) == sizeof(ptrdiff_t), "a data member pointer is an offset");
  return static_cast<int32_t>(std::bit_cast<ptrdiff_t>(inClass));
}

// The byte offset of the Part subobject in a T.
template <typename T, typename Part>
int32_t BaseOffset() {
  alignas(T) static constexpr unsigned char kProbe[sizeof(T)] = {};
  const T* object = reinterpret_cast<const T*>(kProbe);
  return static_cast<int32_t>(reinterpret_cast<const unsigned char*>(static_cast<const Part*>(object)) - kProbe);
}

}  // namespace paLua::detail

template <typename T>
class paLuaClassRegistration {
 public:
  paLuaClassRegistration(const paLuaClassRegistration&) = delete;
  paLuaClassRegistration& operator=(const paLuaClassRegistration&) = delete;

  lua_State* GetState() const { return m_builder.GetState(); }
  paLuaClassRecord* GetRecord() const { return m_builder.GetRecord(); }
  // The absolute stack index of the class table, for hand-written steps.
  int GetTableIndex() const { return m_table; }
  // The offset-based property adders, for field forms no C++ type states
  // (optional indexes, 8-bit identifiers, pinned strings...).
  paLuaClassBuilder& Builder() { return m_builder; }

  // Functions in the class table.

  // A function called on the class (no self): CBall.find(name).
  paLuaClassRegistration& Function(const char* name, lua_CFunction function) {
    paLua::SetRawFunction(GetState(), m_table, name, function);
    return *this;
  }
  template <auto F>
  paLuaClassRegistration& Function(const char* name) {
    return Function(name, &paLua::Bind<F>);
  }
  // A function called on an object (self at position 1): ball:kick(force).
  paLuaClassRegistration& Method(const char* name, lua_CFunction function) { return Function(name, function); }
  template <auto F>
  paLuaClassRegistration& Method(const char* name) {
    return Function(name, &paLua::Bind<F>);
  }
  // A metamethod ("__add", "__tostring", "__eq", ...).
  paLuaClassRegistration& Metamethod(const char* name, lua_CFunction function) { return Function(name, function); }
  template <auto F>
  paLuaClassRegistration& Metamethod(const char* name) {
    return Function(name, &paLua::Bind<F>);
  }
  // A closure over the `upvalueCount` values on the stack top (popped).
  paLuaClassRegistration& Closure(const char* name, lua_CFunction function, int upvalueCount) {
    lua_pushcclosure(GetState(), function, upvalueCount);
    paLua::detail::SetRawValue(GetState(), m_table, name);
    return *this;
  }
  // A constant: a function of no arguments answering one shared value.
  template <typename V>
  paLuaClassRegistration& Constant(const char* name, const V& value) {
    paLua::detail::PushResult<const V&>(GetState(), value);
    paLua::detail::SetConstant(GetState(), m_table, name);
    return *this;
  }
  // The same with the value on the stack top (popped).
  paLuaClassRegistration& ConstantFromTop(const char* name) {
    paLua::detail::SetConstant(GetState(), m_table, name);
    return *this;
  }
  // A function in the namespace table, beside the class.
  paLuaClassRegistration& NamespaceFunction(const char* name, lua_CFunction function) {
    paLua::SetRawFunction(GetState(), m_table - 1, name, function);
    return *this;
  }
  template <auto F>
  paLuaClassRegistration& NamespaceFunction(const char* name) {
    return NamespaceFunction(name, &paLua::Bind<F>);
  }

  // Properties.

  // A native field of T (or of a base of T), its accessors derived from the
  // field's type (paLuaField): `.Field<&CBall::m_speed>("speed")`.
  template <auto Member>
  paLuaClassRegistration& Field(const char* name) {
    using Field = typename paLua::detail::MemberOf<decltype(Member)>::Field;
    static_assert(!std::is_const_v<Field>, "a const field is bound with FieldReadOnly");
    m_builder.AddProperty(paLua::detail::FieldOffset<T>(Member), name, &paLuaField<Field>::Get,
                          &paLuaField<Field>::Set);
    return *this;
  }
  template <auto Member>
  paLuaClassRegistration& FieldReadOnly(const char* name) {
    using Field = std::remove_const_t<typename paLua::detail::MemberOf<decltype(Member)>::Field>;
    m_builder.AddProperty(paLua::detail::FieldOffset<T>(Member), name, &paLuaField<Field>::Get, nullptr);
    return *this;
  }
  // A native property with hand-written accessors at a byte offset.
  paLuaClassRegistration& NativeProperty(int32_t offset, const char* name, paLuaPropertyGetter getter,
                                         paLuaPropertySetter setter) {
    m_builder.AddProperty(offset, name, getter, setter);
    return *this;
  }
  // A computed property: the getter is called with the object, the setter
  // (when given) with the object and the new value.
  paLuaClassRegistration& Property(const char* name, lua_CFunction getter, lua_CFunction setter = nullptr) {
    paLua::detail::SetComputedProperty(GetState(), m_table, "__propget", name, getter);
    if (setter) paLua::detail::SetComputedProperty(GetState(), m_table, "__propset", name, setter);
    return *this;
  }
  template <auto Getter>
  paLuaClassRegistration& Property(const char* name) {
    return Property(name, &paLua::Bind<Getter>);
  }
  template <auto Getter, auto Setter>
  paLuaClassRegistration& Property(const char* name) {
    return Property(name, &paLua::Bind<Getter>, &paLua::Bind<Setter>);
  }
  // A computed read-only property whose getter is a closure over the
  // `upvalueCount` values on the stack top (popped), for generic binders
  // whose functions learn their class from an upvalue.
  paLuaClassRegistration& PropertyClosure(const char* name, lua_CFunction getter, int upvalueCount) {
    lua_State* state = GetState();
    lua_pushcclosure(state, getter, upvalueCount);
    lua_pushliteral(state, "__propget");
    lua_rawget(state, m_table);
    lua_insert(state, -2);
    paLua::detail::SetRawValue(state, lua_gettop(state) - 1, name);
    lua_pop(state, 1);
    return *this;
  }

  // Construction and the record.

  // Calling the class table builds T(A...) from the arguments read through
  // paLuaStack (missing ones read as nil).
  template <typename... A>
  paLuaClassRegistration& Constructor() {
    Construct(&paLua::detail::ConstructStep<T, A...>, static_cast<int32_t>(sizeof...(A)));
    if constexpr (sizeof...(A) > 0 && !std::is_trivially_destructible_v<T>) {
      GetRecord()->m_ctorSize = &paLua::detail::CheckConstructorArguments<T, A...>;
    }
    return *this;
  }
  // A hand-written constructor step over `argumentCount` arguments.
  paLuaClassRegistration& Construct(paLuaCtorConstructFunction construct, int32_t argumentCount) {
    paLua::detail::SetConstructor(GetState(), m_table, GetRecord(), m_kind == paLua::detail::ClassKind::Owned,
                                  construct, argumentCount);
    return *this;
  }
  // The identity "__eq" (unless the class has its own by the end) for a value
  // class; reference classes have it from the start.
  paLuaClassRegistration& IdentityEq() {
    m_identityEq = true;
    return *this;
  }
  // The generic "__gc" for a value class whose values hold nothing to free.
  paLuaClassRegistration& Collector() {
    paLua::SetGcHandler(GetState(), paLuaClassRecord::gc, GetRecord());
    return *this;
  }
  paLuaClassRegistration& Flag(uint8_t flag) {
    GetRecord()->m_flag = flag;
    return *this;
  }
  // Makes objects of this class also objects of `source`'s class, whose part
  // lies `offset` bytes in (paLuaClassRecord::AddProperties).
  paLuaClassRegistration& AlsoClass(paLuaClassRecord* source, int32_t offset) {
    paLuaClassRecord::AddProperties(GetState(), GetRecord(), source, offset);
    return *this;
  }
  template <paLuaBoundClass Part>
  paLuaClassRegistration& AlsoClass() {
    static_assert(std::is_base_of_v<Part, T>, "the part is a base of the class");
    return AlsoClass(paLuaClassOf<Part>::Record(), paLua::detail::BaseOffset<T, Part>());
  }

  // Stores the class table under its name in the namespace table and pops it.
  void End() {
    lua_State* state = GetState();
    Finish();
    lua_pushstring(state, m_name);
    lua_pushvalue(state, m_table);
    lua_rawset(state, m_table - 1);
    lua_pop(state, 1);
  }
  // Pops the class table without naming it in the namespace table: for
  // classes that scripts reach another way (generated classes found through
  // a map of their own). PushClassTable finds it again.
  void EndUnnamed() {
    Finish();
    lua_pop(GetState(), 1);
  }

 private:
  template <typename U>
  friend paLuaClassRegistration<U> paLua::ValueClass(lua_State*, paLuaClassRecord*, const char*, paLuaClassRecord*);
  template <typename U>
  friend paLuaClassRegistration<U> paLua::ReferenceClass(lua_State*, paLuaClassRecord*, const char*,
                                                         paLuaClassRecord*);
  template <typename U>
  friend paLuaClassRegistration<U> paLua::OwnedClass(lua_State*, paLuaClassRecord*, const char*, paLuaClassRecord*);

  // Leaves the class table on the stack top, its last steps done.
  void Finish() {
    lua_State* state = GetState();
    lua_settop(state, m_table);
    if (m_identityEq) paLua::EnsureEqMetamethod(state);
  }

  paLuaClassRegistration(lua_State* state, paLuaClassRecord* record, const char* name, paLuaClassRecord* base,
                         paLua::detail::ClassKind kind)
      : m_builder(state, record, base), m_name(name), m_kind(kind) {
    using paLua::detail::ClassKind;
    const auto size = static_cast<int32_t>(sizeof(T));
    const auto alignment = static_cast<int32_t>(alignof(T));
    if (kind == ClassKind::Value) {
      // Only value classes copy their objects (ValueClass checks T can be):
      // reference and owned classes may bind types that cannot.
      if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        paLua::detail::OpenClass(state, record, name, base, kind, size, alignment, &paLua::detail::GetValue<T>,
                                 &paLua::detail::PushValue<T>);
      }
    } else {
      paLua::detail::OpenClass(state, record, name, base, kind, size, alignment, paLuaClassRecord::getChecked,
                               paLuaClassRecord::pushRef);
    }
    m_table = lua_gettop(state);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      record->m_destroy = &paLua::detail::Destroy<T>;
      if (kind == ClassKind::Value) {
        lua_pushcfunction(state, paLua::detail::CollectValue);
        paLua::detail::SetRawValue(state, m_table, "__gc");
      }
    }
    if constexpr (std::is_default_constructible_v<T>) {
      if (kind == ClassKind::Owned) Constructor<>();
    }
  }

  paLuaClassBuilder m_builder;
  const char* m_name;
  paLua::detail::ClassKind m_kind;
  int m_table = 0;
  bool m_identityEq = false;
};

namespace paLua {

template <typename T>
paLuaClassRegistration<T> ValueClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                     paLuaClassRecord* base) {
  static_assert(std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>, "a value class is copied");
  return paLuaClassRegistration<T>(state, record, name, base, detail::ClassKind::Value);
}

template <typename T>
paLuaClassRegistration<T> ReferenceClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                         paLuaClassRecord* base) {
  return paLuaClassRegistration<T>(state, record, name, base, detail::ClassKind::Reference);
}

template <typename T>
paLuaClassRegistration<T> OwnedClass(lua_State* state, paLuaClassRecord* record, const char* name,
                                     paLuaClassRecord* base) {
  return paLuaClassRegistration<T>(state, record, name, base, detail::ClassKind::Owned);
}

}  // namespace paLua

// Functions in a namespace table, for free functions without a class:
//
//   paLua::Namespace(state)                   // the table on the stack top
//       .Function<&paLuaScriptHost::Get>("host")
//       .Function("loadPackage", LoadPackageFunction);
class paLuaNamespaceRegistration {
 public:
  // `tableIndex` may be relative; it is made absolute here.
  paLuaNamespaceRegistration(lua_State* state, int tableIndex);

  paLuaNamespaceRegistration& Function(const char* name, lua_CFunction function) {
    paLua::SetRawFunction(m_state, m_table, name, function);
    return *this;
  }
  template <auto F>
  paLuaNamespaceRegistration& Function(const char* name) {
    return Function(name, &paLua::Bind<F>);
  }

 private:
  lua_State* m_state;
  int m_table;
};

namespace paLua {

inline paLuaNamespaceRegistration Namespace(lua_State* state, int tableIndex = -1) {
  return paLuaNamespaceRegistration(state, tableIndex);
}

}  // namespace paLua
