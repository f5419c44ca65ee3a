/*
 * Gathers the names of the loaded DRI drivers first and reopens them after the walk, so that
 * dlopen does not run inside dl_iterate_phdr's callback.
 */
#include "support/OpenGlDrivers.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace BV::Test {

void KeepOpenGlDriversLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.ends_with("_dri.so"))
          static_cast<std::vector<std::string> *>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  // RTLD_NOLOAD loads nothing new; the call only adds RTLD_NODELETE to a library already there.
  for (const std::string &driver : drivers)
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace BV::Test
