#pragma once
// The pictures the menu, the toolbar and the windows load by name from the company's pictures
// directory, with their key colour made transparent. The new-company builder draws and writes
// them (app/drawing/picture_drawing.h); the program only loads them.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <string>
#include <string_view>

namespace kelt {

// Bitmaps have no transparency: they are drawn on this colour, and what is left of it is the
// background.
inline constexpr QRgb picture_key = qRgb(255, 0, 255);

// <dir>/<name>, the name found whatever its case; "" when there is no such file.
std::string find_picture(std::string_view dir, std::string_view name);
// The picture file with the key colour transparent; a null pixmap when missing or unreadable.
QPixmap load_picture(std::string_view dir, std::string_view name);
// An icon of the picture, with a second picture for the disabled state when given.
QIcon picture_icon(std::string_view dir, std::string_view name,
                   std::string_view disabled_name = "");

}  // namespace kelt
