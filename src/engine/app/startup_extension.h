#pragma once

#include <cstdint>

// How a subsystem above the shell takes part in start-up and shut-down. The
// shell cannot name the classes of the subsystems built on it (input,
// sound, rendering, ...), yet start-up makes their services at fixed points
// of its order, the service map lists them and the frame calls them. Each
// such subsystem implements one extension; the program hands the list to
// the entry, and the shell calls every extension at each point, in list
// order.
//
//   paInputStartup input;                    // owns the input services
//   paStartupExtensions extensions;
//   (void)extensions.Add(&input);
//   paEntrySettings settings;
//   settings.extensions = &extensions;
//   return WinMain(constants, settings);
//
// Threads: the init-thread points and EnterServices run on "InitThread";
// HandOver runs on the main thread once that thread has been joined, so the
// frame never reaches a half-made service; Shutdown runs on the main thread.
class paServiceMap;
struct paEngineServices;
struct paInitThreadContext;

// The points of "InitThread"'s order where extensions make their services.
enum class paStartupExtensionPoint : uint8_t {
  InputDevices,       // after the memory packs are loading: the input device manager and its thread
  ControlManager,     // after the design maps: the control manager over the devices
  InputDefinitions,   // after the registrar: the input definitions from the switches
};

class paIStartupExtension {
 public:
  virtual ~paIStartupExtension() = default;
  // "InitThread", at `point`. False makes start-up fail.
  [[nodiscard]] virtual bool OnInitThreadPoint(paStartupExtensionPoint point, const paInitThreadContext& context) = 0;
  // "InitThread", while the service map is built: enters the extension's
  // services under their names.
  virtual void EnterServices(paServiceMap& map) = 0;
  // Main thread, after "InitThread" has been joined: fills the frame's slots
  // of the services it made.
  virtual void HandOver(paEngineServices& slots) = 0;
  // Main thread, in shut-down: clears the slots it filled, then destroys
  // its services. Also called after a start-up that stopped half-way.
  virtual void Shutdown(paEngineServices& slots) = 0;
};

// The extensions of one run, in the order they are called.
struct paStartupExtensions {
  static constexpr int32_t kCapacity = 8;
  paIStartupExtension* items[kCapacity] = {};
  int32_t count = 0;

  // False when the list is full or `extension` is null.
  [[nodiscard]] bool Add(paIStartupExtension* extension) {
    if (!extension || count == kCapacity) return false;
    items[count++] = extension;
    return true;
  }
};
