#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

// A folder of its own under the system's temporary folder, removed with all
// it holds when the test ends.
class paTestFolder {
 public:
  paTestFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/decider-files-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~paTestFolder() {
    if (!m_path.empty()) nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
  }
  paTestFolder(const paTestFolder&) = delete;
  paTestFolder& operator=(const paTestFolder&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(*this / name, std::ios::binary) << content;
  }
  // The file's bytes, or "<missing>".
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool Exists(const std::string& name) const { return access((*this / name).c_str(), F_OK) == 0; }

 private:
  static int Remove(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

  std::string m_path;
};

// Points XDG_DATA_HOME, where the user's saved data lives, at a folder for
// the life of this object, then puts back what was there.
class paScopedDataHome {
 public:
  explicit paScopedDataHome(const std::string& folder) {
    const char* previous = getenv("XDG_DATA_HOME");
    m_hadPrevious = previous != nullptr;
    if (previous) m_previous = previous;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~paScopedDataHome() {
    if (m_hadPrevious) {
      setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  paScopedDataHome(const paScopedDataHome&) = delete;
  paScopedDataHome& operator=(const paScopedDataHome&) = delete;

 private:
  bool m_hadPrevious = false;
  std::string m_previous;
};
