// The start program: kelt [company [user]].
#include <QApplication>

#include "app/startup.h"
#include "common/word_basic.h"
#include "platform/msg/qt_service.h"
#include "platform/wordproc/desktop_shower.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The run ends by its own exit, not when its last window closes.
  app.setQuitOnLastWindowClosed(false);
  // Every box of the run is a real window; the service goes before the application does.
  msg::qt_service boxes;
  msg::scoped_install use_boxes(boxes);
  // Word-processor documents are shown by the desktop's application for them.
  wp::desktop_shower shower;
  kelt::word_provider words(shower);
  kelt::install_com_provider(&words);
  const int rc = kelt::start_program(app.arguments());
  kelt::install_com_provider(nullptr);
  return rc;
}
