// The start program: kelt [company [user]].
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The run ends by its own exit, not when its last window closes.
  app.setQuitOnLastWindowClosed(false);
  return kelt::start_program(app.arguments());
}
