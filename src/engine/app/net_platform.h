#pragma once

#include <cstdint>

// The network platform: the one object, chosen at start-up by the online
// type, that brings up what the network code needs of the platform and
// answers whether the platform's user is signed in.
//
//   paNetPlatform* platform = new paSteamNetPlatform();
//   platform->Initialise();
//   ... platform->IsSignedIn() ...
//   platform->Shutdown();
//   delete platform;
class paNetPlatform {
 public:
  virtual ~paNetPlatform() = default;

  // Brings the platform's network services up; failures are kept in the
  // object for the later operations to see.
  virtual void Initialise() = 0;
  // Releases what Initialise brought up.
  virtual void Shutdown() = 0;
  // Which platform this is (the Steam platform answers 4).
  virtual int32_t GetPlatformType() const = 0;
  virtual bool IsSignedIn() const = 0;
};
