#include "common/run.h"

#include <cstdlib>

namespace kelt {

void run::stop(const std::string& why) {
  if (stop_handler) stop_handler(stop_now{why});
  // A handler that returns (or none at all): the program still ends here.
  std::exit(0);
}

}  // namespace kelt
