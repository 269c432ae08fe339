#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

// Sets the process's time zone (TZ, then tzset) for its lifetime and puts
// the previous setting back afterwards, so that tests of local time read the
// same whatever the machine's zone.
//
//   paTestTimeZone zone(paTestTimeZone::kUtc);
//   paTestTimeZone london(paTestTimeZone::London());
class paTestTimeZone {
 public:
  static constexpr const char* kUtc = "UTC0";

  // The United Kingdom's zone: the system's rules when tzdata is installed,
  // else the same rules since 1996 as a POSIX rule (GMT, summer time from
  // 01:00 UTC on the last Sunday of March to the last Sunday of October).
  static const char* London() {
    struct stat info;
    return stat("/usr/share/zoneinfo/Europe/London", &info) == 0 ? "Europe/London" : "GMT0BST,M3.5.0/1,M10.5.0";
  }

  explicit paTestTimeZone(const char* zone) {
    if (const char* previous = getenv("TZ")) {
      m_hadZone = true;
      m_previous = previous;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~paTestTimeZone() {
    if (m_hadZone) {
      setenv("TZ", m_previous.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  paTestTimeZone(const paTestTimeZone&) = delete;
  paTestTimeZone& operator=(const paTestTimeZone&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_previous;
};
