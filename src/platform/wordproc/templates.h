#pragma once
// Templates are named as the callers name them, "FIXTURE.DOT"; they are kept as Office Open XML
// templates, "FIXTURE.dotx", in the template folder.
#include <string>
#include <string_view>

namespace wp {

// The template file for a name in the folder dir: the name with its extension (if any)
// replaced by ".dotx", found without regard to case when the folder holds it so. The path
// of the name as made when no such file is there.
std::string template_file(const std::string& dir, std::string_view name);

}  // namespace wp
