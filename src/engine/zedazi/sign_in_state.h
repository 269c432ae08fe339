#pragma once

#include <cstdint>

// A user's sign-in state, a set of bits: signed in (bit 0) and, on top of
// that, signed in online (bit 1). No bit set is signed out.
enum class SignInState : uint32_t {
  SignedOut = 0,
  SignedIn = 1u << 0,
  Online = 1u << 1,
  SignedInOnline = SignedIn | Online,
};

constexpr bool paIsSignedIn(SignInState state) {
  return (static_cast<uint32_t>(state) & static_cast<uint32_t>(SignInState::SignedIn)) != 0;
}
