#pragma once
// The pictures the menu, the toolbar and the windows load by name from the company's pictures
// directory: drawn here, written there by the new-company builder, and loaded back with their
// key colour made transparent.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

// Every picture this program draws, by file name. main.bmp is the new-company builder's own,
// and the logo (logo.jpg) is the company's: a new company has none until it puts its own there.
const std::vector<std::string>& picture_names();

// The picture of a name (any case), drawn anew; a null image for a name not drawn here.
// Bitmaps are drawn on the key colour, which load_picture makes transparent.
QImage draw_picture(std::string_view name);

// Writes every picture into dir in the format its extension names, replacing what is there.
// Throws std::runtime_error naming the file that could not be written.
void write_pictures(const std::filesystem::path& dir);

// <dir>/<name>, the name found whatever its case; "" when there is no such file.
std::string find_picture(std::string_view dir, std::string_view name);
// The picture file with the key colour transparent; a null pixmap when missing or unreadable.
QPixmap load_picture(std::string_view dir, std::string_view name);
// An icon of the picture, with a second picture for the disabled state when given.
QIcon picture_icon(std::string_view dir, std::string_view name,
                   std::string_view disabled_name = "");

}  // namespace kelt
