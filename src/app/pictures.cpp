/*
 * Finds picture files by name and turns them into pixmaps and icons. picture_icon calls
 * load_picture, which calls find_picture; a failure comes back as an empty path, null pixmap or
 * empty icon, not as an error.
 */
#include "app/pictures.h"

#include <QBitmap>
#include <QImage>
#include <filesystem>

#include "common/files.h"
#include "platform/xbase/env.h"
#include "platform/xbase/text.h"

namespace kelt {

std::string find_picture(std::string_view dir, std::string_view name) {
  // A blank directory ends the search, so the name is not looked up relative to the working
  // directory.
  if (xb::is_blank(dir) || xb::is_blank(name)) return {};
  const std::string path = native_path(path_join(xb::trim(dir), xb::trim(name)));
  const auto found = xb::env::posix().resolve_case(path);
  return found ? *found : std::string();
}

QPixmap load_picture(std::string_view dir, std::string_view name) {
  const std::string file = find_picture(dir, name);
  if (file.empty()) return {};
  // Read in the format the name gives, so that no other image plugin is probed and loaded.
  const std::string ext = xb::upper(std::filesystem::path(file).extension().string());
  // The extension is compared in upper case: "a.jpeg" and "A.JPG" both give JPG, while an unlisted
  // or absent extension gives BMP.
  const char* format = ext == ".JPG" || ext == ".JPEG" ? "JPG"
                       : ext == ".ICO"                 ? "ICO"
                       : ext == ".CUR"                 ? "CUR"
                                                       : "BMP";
  QImage img(QString::fromStdString(file), format);
  if (img.isNull()) return {};
  QPixmap pic = QPixmap::fromImage(img);
  // An image with its own alpha channel keeps it; the key colour serves only those without.
  if (!img.hasAlphaChannel()) {
    pic.setMask(QBitmap::fromImage(img.createMaskFromColor(picture_key, Qt::MaskInColor)));
  }
  return pic;
}

QIcon picture_icon(std::string_view dir, std::string_view name, std::string_view disabled_name) {
  QIcon icon;
  const QPixmap normal = load_picture(dir, name);
  if (normal.isNull()) return icon;
  icon.addPixmap(normal, QIcon::Normal);
  // Without a usable second picture, Qt derives the disabled look from the normal one.
  if (!disabled_name.empty()) {
    const QPixmap off = load_picture(dir, disabled_name);
    if (!off.isNull()) icon.addPixmap(off, QIcon::Disabled);
  }
  return icon;
}

}  // namespace kelt
