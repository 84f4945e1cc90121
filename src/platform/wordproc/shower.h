#pragma once
// Showing a document: the file is handed to the desktop's default application for it. The
// shower is replaceable, so that tests put a recorder in its place.
#include <string>

namespace wp {

// The media type of a word-processor document, as desktop handlers declare it.
constexpr const char* docx_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

class shower {
 public:
  virtual ~shower() = default;
  // Whether an application is there to show word-processor documents.
  virtual bool can_show() = 0;
  // Hands the file to it; false when that fails.
  virtual bool show(const std::string& file) = 0;
};

// Whether the desktop lists an application for the media type: a desktop entry declaring it,
// or a default or added association, in the user's and the system's application folders
// (XDG_DATA_HOME, XDG_DATA_DIRS and their defaults, the folders of XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS for the association lists).
bool desktop_handler_exists(const std::string& media_type);

}  // namespace wp
