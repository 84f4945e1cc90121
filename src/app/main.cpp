// The start program: kelt [company [user]].
#include <QApplication>

#include "app/startup.h"
#include "platform/msg/qt_service.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The run ends by its own exit, not when its last window closes.
  app.setQuitOnLastWindowClosed(false);
  // Every box of the run is a real window; the service goes before the application does.
  msg::qt_service boxes;
  msg::scoped_install use_boxes(boxes);
  return kelt::start_program(app.arguments());
}
