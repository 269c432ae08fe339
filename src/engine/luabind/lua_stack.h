#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <new>
#include <optional>
#include <type_traits>

#include "engine/core/runtime/lua_ref.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_time_argument.h"

// How one C++ type crosses the Lua stack.
//
// paLuaStack<T> reads an argument of type T (Get) and pushes a value of type
// T (Push, answering the number of values pushed). The function adaptor
// (lua_function_adaptor.h) and the typed field adders
// (lua_class_registration.h) are built on it, so that a binder states a
// signature and the reads, checks and pushes follow from it.
//
//   numbers      float, double: luaL_checknumber. Integers of every width:
//                luaL_checkinteger, keeping the low bits of the type (the
//                bridge's long-standing rule for integer arguments and
//                fields); paLuaIntegerIn<Low, High> instead refuses anything
//                but an integer within [Low, High].
//   bool         the truth of any value (a missing argument is false).
//   text         const char* and paStringView (the Lua string's bytes, valid
//                while the value stays on the stack), paString (interned).
//   time         paTime: seconds as a number, or a "Time" value.
//   optional     paLuaOptional<T> and std::optional<T>: nil or a missing
//                argument is absent; pushing an absent value pushes nil.
//   lua_State*   the state itself; takes no stack position.
//   classes      a type whose paLuaClassOf<T> names its record: a value
//                class by value (a copy), any bound class as T* or T& (the
//                object itself, through the record's checked get; pushed by
//                reference for reference classes, as a copy for value ones).
//
// A type with no reader does not compile. Folders above the bridge add their
// own types by specialising paLuaClassOf (a bound class) or paLuaStack (any
// other type) in their own headers; src/engine/luabind/math does so for the
// mathematics value types.

// The record of a bound class. Specialise it beside the binder that owns the
// record, deriving from paLuaValueClassOf or paLuaReferenceClassOf:
//
//   template <> struct paLuaClassOf<paVec3> : paLuaValueClassOf {
//     static paLuaClassRecord* Record() { return paLua::GetVec3Record(); }
//   };
template <typename T>
struct paLuaClassOf {};

// Objects of a value class are copied onto the stack and off it.
struct paLuaValueClassOf {
  static constexpr bool kByValue = true;
};
// Objects of a reference class are pushed as references to engine objects.
struct paLuaReferenceClassOf {
  static constexpr bool kByValue = false;
};

// A type bound as a class (paLuaClassOf<T> specialised).
template <typename T>
concept paLuaBoundClass = requires {
  { paLuaClassOf<T>::Record() } -> std::convertible_to<paLuaClassRecord*>;
  { paLuaClassOf<T>::kByValue } -> std::convertible_to<bool>;
};
template <typename T>
concept paLuaBoundValueClass = paLuaBoundClass<T> && paLuaClassOf<T>::kByValue;

// An integer argument checked to lie within [Low, High].
template <int64_t Low, int64_t High>
struct paLuaIntegerIn {
  int64_t m_value = 0;
  operator int64_t() const { return m_value; }
};

// The reader and pusher of T; left undefined for types that have none.
template <typename T>
struct paLuaStack;

namespace paLua {

// A number argument holding an integer within [low, high]; the argument error
// "expected an integer from LOW to HIGH" otherwise (never a conversion of an
// out-of-range double).
int64_t CheckIntegerIn(lua_State* state, int index, int64_t low, int64_t high);

// Pushes the text of an interned string with its recorded length.
void PushText(lua_State* state, const paString& text);

// Pushes a new "Time" value; a Lua error when the Time class is not bound.
int PushTimeObject(lua_State* state, const paTime& time);

}  // namespace paLua

// ---------------------------------------------------------------------------
// Numbers

template <>
struct paLuaStack<float> {
  static float Get(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
  static int Push(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
  }
};

template <>
struct paLuaStack<double> {
  static double Get(lua_State* state, int index) { return luaL_checknumber(state, index); }
  static int Push(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
  }
};

template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct paLuaStack<T> {
  static T Get(lua_State* state, int index) { return static_cast<T>(luaL_checkinteger(state, index)); }
  static int Push(lua_State* state, T value) {
    // Types wider than 32 bits or unsigned 32-bit ones would not fit
    // lua_Integer's conversions everywhere: they go through the double.
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
      lua_pushinteger(state, value);
    } else {
      lua_pushnumber(state, static_cast<lua_Number>(value));
    }
    return 1;
  }
};

template <int64_t Low, int64_t High>
struct paLuaStack<paLuaIntegerIn<Low, High>> {
  static paLuaIntegerIn<Low, High> Get(lua_State* state, int index) {
    return {paLua::CheckIntegerIn(state, index, Low, High)};
  }
  static int Push(lua_State* state, paLuaIntegerIn<Low, High> value) {
    lua_pushnumber(state, static_cast<lua_Number>(value.m_value));
    return 1;
  }
};

template <>
struct paLuaStack<bool> {
  static bool Get(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }
  static int Push(lua_State* state, bool value) {
    lua_pushboolean(state, value);
    return 1;
  }
};

// ---------------------------------------------------------------------------
// Text

template <>
struct paLuaStack<const char*> {
  static const char* Get(lua_State* state, int index) { return luaL_checklstring(state, index, nullptr); }
  // Null pushes nil.
  static int Push(lua_State* state, const char* text) {
    if (text) {
      lua_pushstring(state, text);
    } else {
      lua_pushnil(state);
    }
    return 1;
  }
};

// A text built in a fixed string crosses as a Lua string of its bytes. Push
// only: reading a Lua string into one would cut it without a word.
template <int32_t Capacity>
struct paLuaStack<paFixedStringOf<Capacity>> {
  static int Push(lua_State* state, const paFixedStringOf<Capacity>& text) {
    lua_pushlstring(state, text.GetText(), static_cast<size_t>(text.GetLength()));
    return 1;
  }
};

template <>
struct paLuaStack<paStringView> {
  static paStringView Get(lua_State* state, int index) { return paStringView(luaL_checklstring(state, index, nullptr)); }
  static int Push(lua_State* state, const paStringView& text) {
    lua_pushlstring(state, text.GetText(), text.GetLength());
    return 1;
  }
};

template <>
struct paLuaStack<paString> {
  // Interned with its full length (numbers become their text).
  static paString Get(lua_State* state, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return paString::FromText(text, length);
  }
  static int Push(lua_State* state, const paString& text) {
    paLua::PushText(state, text);
    return 1;
  }
};

// ---------------------------------------------------------------------------
// Time

template <>
struct paLuaStack<paTime> {
  static paTime Get(lua_State* state, int index) {
    paTime time;
    paLua::ToTime(state, index, time);
    return time;
  }
  static int Push(lua_State* state, const paTime& time) { return paLua::PushTimeObject(state, time); }
};

// ---------------------------------------------------------------------------
// Optional values

template <typename T>
struct paLuaStack<paLuaOptional<T>> {
  static paLuaOptional<T> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) return paLuaOptional<T>();
    return {paLuaStack<T>::Get(state, index), true};
  }
  static int Push(lua_State* state, const paLuaOptional<T>& value) {
    if (!value.m_present) {
      lua_pushnil(state);
      return 1;
    }
    return paLuaStack<T>::Push(state, value.m_value);
  }
};

template <typename T>
struct paLuaStack<std::optional<T>> {
  static std::optional<T> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) return std::nullopt;
    return paLuaStack<T>::Get(state, index);
  }
  static int Push(lua_State* state, const std::optional<T>& value) {
    if (!value) {
      lua_pushnil(state);
      return 1;
    }
    return paLuaStack<T>::Push(state, *value);
  }
};

// ---------------------------------------------------------------------------
// Bound classes

// The object itself (a value class's object lives in its userdata).
template <paLuaBoundClass T>
struct paLuaStack<T*> {
  static T* Get(lua_State* state, int index) {
    paLuaClassRecord* record = paLuaClassOf<T>::Record();
    return static_cast<T*>(record->m_getSelf(state, record, index, nullptr));
  }
  // Null pushes nil.
  static int Push(lua_State* state, const T* object) {
    paLuaClassRecord* record = paLuaClassOf<T>::Record();
    return record->m_push(state, record, const_cast<T*>(object));
  }
};

template <paLuaBoundClass T>
struct paLuaStack<const T*> : paLuaStack<T*> {};

template <paLuaBoundClass T>
struct paLuaStack<T&> {
  static T& Get(lua_State* state, int index) { return *paLuaStack<T*>::Get(state, index); }
  static int Push(lua_State* state, const T& object) { return paLuaStack<T*>::Push(state, &object); }
};

// A copy of a value class's object.
template <paLuaBoundValueClass T>
struct paLuaStack<T> {
  static T Get(lua_State* state, int index) {
    const T* object = paLuaStack<T*>::Get(state, index);
    if constexpr (std::is_trivially_copyable_v<T>) {
      T value;
      memcpy(static_cast<void*>(&value), object, sizeof(T));
      return value;
    } else {
      return *object;
    }
  }
  static int Push(lua_State* state, const T& value) {
    paLuaClassRecord* record = paLuaClassOf<T>::Record();
    if constexpr (std::is_trivially_copyable_v<T>) {
      memcpy(paLua::NewValueObject(state, record, sizeof(T), 0), static_cast<const void*>(&value), sizeof(T));
      return 1;
    } else {
      return record->m_push(state, record, const_cast<T*>(&value));
    }
  }
};

// ---------------------------------------------------------------------------
// Fields
//
// paLuaField<F> is how a field of type F reads and writes as a native
// property (paLuaPropertyGetter and paLuaPropertySetter over the field's
// address). By default through paLuaStack<F>; the specialisations below give
// the field forms that differ from an argument.

template <typename F>
struct paLuaField {
  static int Get(lua_State* state, void* field) { return paLuaStack<F>::Push(state, *static_cast<const F*>(field)); }
  static void Set(lua_State* state, int index, void* field) {
    *static_cast<F*>(field) = paLuaStack<F>::Get(state, index);
  }
};

// An object of a reference class embedded in its owner: reads as a reference
// to it (no copy). Assigning checks the value's class and changes nothing:
// the embedded object's identity belongs to its owner.
template <paLuaBoundClass F>
  requires(!paLuaClassOf<F>::kByValue)
struct paLuaField<F> {
  static int Get(lua_State* state, void* field) { return paLua::PushObject(state, paLuaClassOf<F>::Record(), field); }
  static void Set(lua_State* state, int index, void*) { paLuaStack<F*>::Get(state, index); }
};

// A zero-padded name buffer: set from a text shorter than N bytes (the
// argument error "name longer than N-1 bytes" otherwise, the field unchanged).
template <size_t N>
struct paLuaField<char[N]> {
  static int Get(lua_State* state, void* field) {
    const char* text = static_cast<const char*>(field);
    lua_pushlstring(state, text, strnlen(text, N));
    return 1;
  }
  static void Set(lua_State* state, int index, void* field) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    if (length >= N) {
      luaL_argerror(state, index, lua_pushfstring(state, "name longer than %d bytes", static_cast<int>(N - 1)));
    }
    char* name = static_cast<char*>(field);
    memcpy(name, text, length);
    memset(name + length, 0, N - length);
  }
};

// A registry reference: reads the referenced value; set takes a new reference
// (nil: none) after releasing the old one.
template <>
struct paLuaField<paLuaRef> {
  static int Get(lua_State* state, void* field);
  static void Set(lua_State* state, int index, void* field);
};
