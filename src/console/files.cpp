/*
 * Gives every caller one shared object, built at the first call.
 */
#include "console/files.h"

namespace eqreg {

Files& system_files() {
  static SystemFiles files;
  return files;
}

}  // namespace eqreg
