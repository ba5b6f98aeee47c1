// Pictures compared with stored or reference pictures are drawn by Mesa's llvmpipe, whatever
// driver the machine or the caller would pick: GL leaves edge tie-breaks, mip choice at grazing
// angles and line rasterisation to each implementation.
#pragma once

#include <string>
#include <utility>
#include <vector>

// While it lives, programs started from this process get llvmpipe through Mesa's EGL and GLX
// vendors, at its full GL version; the caller's environment comes back afterwards.
class PinnedLlvmpipe {
 public:
  PinnedLlvmpipe();
  ~PinnedLlvmpipe();
  PinnedLlvmpipe(const PinnedLlvmpipe&) = delete;
  PinnedLlvmpipe& operator=(const PinnedLlvmpipe&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved;  // name, value ("\0" when unset)
};

// The device's line about the driver it got (TARNWICK_D3D8_LOG), empty when there is none.
std::string driverLine(const std::string& errors);

// The driver a portability run asks for (TARNWICK_TESTED_DRIVER names it; the run's script
// sets the driver's own environment beside it), and how its renderer and version begin.
struct TestedDriver {
  const char* name;
  const char* renderer;
  const char* version;
  const char* hiddenExtension;  // an extension the run hides, or null
};
// Null when no portability run is asked for; an unknown name ends the test process.
const TestedDriver* testedDriver();
// Whether the device's driver line (renderer, version) is that driver's.
bool isDriver(const TestedDriver& driver, const std::string& line);
