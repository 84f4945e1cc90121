#include "platform/wordproc/desktop_shower.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace wp {

bool desktop_shower::can_show() {
  return desktop_handler_exists(docx_type);
}

bool desktop_shower::show(const std::string& file) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

}  // namespace wp
