#pragma once
// The shower of the program: the desktop's default application opens the file.
#include "platform/wordproc/shower.h"

namespace wp {

class desktop_shower : public shower {
 public:
  bool can_show() override;
  bool show(const std::string& file) override;
};

}  // namespace wp
