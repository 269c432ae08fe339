#pragma once

#include <array>
#include <cstddef>
#include <lua.hpp>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/luabind/lua_stack.h"

// Turns a C++ function into a lua_CFunction at compile time:
//
//   float Length(const paVec3& v);
//   paLua::Bind<&Length>                 // vec3.length(v)
//   paLua::Bind<&CDataBuffer::GetSize>   // buffer:getSize(); self is argument 1
//
// A free function R f(A...) reads its arguments from position 1 on; a member
// function R (C::*)(A...) reads self from position 1 through C's checked get
// (paLuaClassOf<C>) and its arguments from position 2 on. Arguments are read
// in order through paLuaStack, so a wrong type, a missing argument or an
// integer out of range raises the same Lua argument error as a hand-written
// reader, naming the first bad position. A lua_State* parameter receives the
// state and takes no position. The result is pushed through paLuaStack (none
// for void).
//
// Functions with several results, optional arguments that change what the
// call means, or that walk the stack stay hand-written lua_CFunctions.

namespace paLua::detail {

// What a parameter of type A reads as: bound classes by reference are the
// object itself; anything else is read by value through its decayed type.
template <typename A>
struct Argument {
  using Stack = paLuaStack<std::remove_cvref_t<A>>;
  static constexpr int kSlots = 1;
};
template <typename A>
  requires(std::is_reference_v<A> && paLuaBoundClass<std::remove_cvref_t<A>>)
struct Argument<A> {
  using Stack = paLuaStack<std::remove_cvref_t<A>&>;
  static constexpr int kSlots = 1;
};
template <typename A>
  requires(std::is_pointer_v<A> && paLuaBoundClass<std::remove_cv_t<std::remove_pointer_t<A>>>)
struct Argument<A> {
  using Stack = paLuaStack<std::remove_cv_t<std::remove_pointer_t<A>>*>;
  static constexpr int kSlots = 1;
};
template <>
struct Argument<lua_State*> {
  struct Stack {
    static lua_State* Get(lua_State* state, int) { return state; }
  };
  static constexpr int kSlots = 0;
};

// The type a read argument is held in until the call.
template <typename A>
using Held = decltype(Argument<A>::Stack::Get(nullptr, 0));

// The stack position of each parameter relative to the first one's.
template <typename... A>
constexpr std::array<int, sizeof...(A)> Positions() {
  [[maybe_unused]] int next = 0;
  return {{(next += Argument<A>::kSlots, next - Argument<A>::kSlots)...}};
}

// Pushes a result; answers the count.
template <typename R>
int PushResult(lua_State* state, R&& result) {
  using Bare = std::remove_cvref_t<R>;
  if constexpr (std::is_reference_v<R> && paLuaBoundClass<Bare>) {
    return paLuaStack<Bare&>::Push(state, result);
  } else if constexpr (std::is_pointer_v<Bare> && paLuaBoundClass<std::remove_cv_t<std::remove_pointer_t<Bare>>>) {
    return paLuaStack<std::remove_cv_t<std::remove_pointer_t<Bare>>*>::Push(state, result);
  } else {
    return paLuaStack<Bare>::Push(state, std::forward<R>(result));
  }
}

// Reads the arguments from position `first` on (in order: braced
// initialisation is sequenced), calls `call` with them and pushes its result.
template <typename R, typename... A, typename Call, size_t... I>
int ReadCallPush(lua_State* state, [[maybe_unused]] int first, const Call& call, std::index_sequence<I...>) {
  [[maybe_unused]] constexpr std::array<int, sizeof...(A)> kPositions = Positions<A...>();
  std::tuple<Held<A>...> held{Argument<A>::Stack::Get(state, first + kPositions[I])...};
  if constexpr (std::is_void_v<R>) {
    call(static_cast<A>(std::get<I>(std::move(held)))...);
    return 0;
  } else {
    return PushResult<R>(state, call(static_cast<A>(std::get<I>(std::move(held)))...));
  }
}

template <typename F>
struct Function;

template <typename R, typename... A>
struct Function<R (*)(A...)> {
  template <auto F>
  static int Invoke(lua_State* state) {
    return ReadCallPush<R, A...>(
        state, 1, [](auto&&... arguments) -> R { return F(std::forward<decltype(arguments)>(arguments)...); },
        std::index_sequence_for<A...>());
  }
};
template <typename R, typename... A>
struct Function<R (*)(A...) noexcept> : Function<R (*)(A...)> {};

template <typename Self, typename R, typename... A>
struct Method {
  template <auto F>
  static int Invoke(lua_State* state) {
    Self* self = paLuaStack<std::remove_const_t<Self>*>::Get(state, 1);
    return ReadCallPush<R, A...>(
        state, 2, [self](auto&&... arguments) -> R { return (self->*F)(std::forward<decltype(arguments)>(arguments)...); },
        std::index_sequence_for<A...>());
  }
};

template <typename C, typename R, typename... A>
struct Function<R (C::*)(A...)> : Method<C, R, A...> {};
template <typename C, typename R, typename... A>
struct Function<R (C::*)(A...) const> : Method<const C, R, A...> {};
template <typename C, typename R, typename... A>
struct Function<R (C::*)(A...) noexcept> : Method<C, R, A...> {};
template <typename C, typename R, typename... A>
struct Function<R (C::*)(A...) const noexcept> : Method<const C, R, A...> {};

// Builds a T in raw storage from arguments read from `first` on: the
// constructor step of a class.
template <typename T, typename... A>
void Construct(lua_State* state, void* storage, int first) {
  ReadCallPush<void, A...>(
      state, first,
      [storage](auto&&... arguments) {
        // Aggregates are built with braces: not every compiler takes
        // parentheses for them yet.
        if constexpr (std::is_aggregate_v<T>) {
          ::new (storage) T{std::forward<decltype(arguments)>(arguments)...};
        } else {
          ::new (storage) T(std::forward<decltype(arguments)>(arguments)...);
        }
      },
      std::index_sequence_for<A...>());
}

}  // namespace paLua::detail

namespace paLua {

// The lua_CFunction of a function or member function (see above).
template <auto F>
int Bind(lua_State* state) {
  return detail::Function<decltype(F)>::template Invoke<F>(state);
}

}  // namespace paLua
