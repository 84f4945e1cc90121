#pragma once
// Draws the pictures and drag cursors that a new company's pictures directory holds. Only the
// new-company builder and the tests draw them; the program loads what is there (app/pictures.h).
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

// Every picture drawn here, by file name. main.bmp is the new-company builder's own, and the
// logo (logo.jpg) is the company's: a new company has none until it puts its own there.
const std::vector<std::string>& picture_names();

// The picture of a name (any case), drawn anew; a null image for a name not drawn here.
// Bitmaps are drawn on the key colour (picture_key), which load_picture makes transparent;
// icons and cursors carry their own transparency.
QImage draw_picture(std::string_view name);

// Writes every picture into dir in the format its extension names, replacing what is there;
// a cursor's hot spot is the tip of its pointer, at the top left. Throws std::runtime_error
// naming the file that could not be written.
void write_pictures(const std::filesystem::path& dir);

}  // namespace kelt
