#pragma once

#include <cstddef>
#include <cstdint>

class CIGameConstants;
class paEnvironment;
struct paStartupExtensions;

// The program: builds what must exist before the engine (the time base, the
// switch table, the run marker, the online and platform types, the hardware
// report, the Steam client library, the single-instance guard, the
// job-worker count), runs the engine until the game quits, tears down in
// reverse and returns the process exit code: 0 after a normal run, -1 for a
// refused second instance, a guard that cannot be made, a cancelled Steam
// start-up or a failed start-up.
//
//   int main() { CGameConstants constants(...); return WinMain(constants); }

// What the program passes (its start-up extensions) and a test-only runner
// may change (the rest; the program leaves them unset).
struct paEntrySettings {
  // The folder the Steam client library is loaded from, by absolute path;
  // null for the program's own folder.
  const char* steamFolder = nullptr;
  // Called once the command line has been read, to preset switches.
  void (*presetSwitches)(paEnvironment& switches) = nullptr;
  // Called with the finished switch table right before the engine is built.
  void (*beforeEngine)(paEnvironment& switches) = nullptr;
  // The subsystems above the shell that make services during start-up
  // (startup_extension.h): the program passes its own, a test runner may
  // pass others. Outlives the run.
  const paStartupExtensions* extensions = nullptr;
};

// `constants` are the title's constants: the game's own, so the game makes
// them and the entry only reads them.
int WinMain(const CIGameConstants& constants, const paEntrySettings& settings = {});

// The user data folder's files the entry keeps.
inline constexpr const char* kRunMarkerName = "a.dat";
inline constexpr const char* kHardwareReportName = "dx.dat";

// The name of the single-instance guard: the executable's file name (the
// text after its last '/' or '\') with every blank made '_', cut to 260
// bytes at a whole character.
void paInstanceGuardName(const char* executablePath, char* name, size_t capacity);

// The parameters handed to the diagnostic tool for a report at `reportPath`:
// " /t " and the path in double quotes, so that blanks in it do not split
// it. False when the path holds a '"' (it cannot be quoted) or the text does
// not fit.
[[nodiscard]] bool paFormatHardwareReportParameters(const char* reportPath, char* parameters, size_t capacity);
