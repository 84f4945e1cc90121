// kelt-newcompany DIR [COMPANY] [--title NAME] [--year YYYY] [--seed DIR]
#include <QGuiApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "builder.h"
#include "platform/msg/msg.h"

namespace {

// Messages of the data layer go to the terminal; a question is answered No.
class console_service : public msg::service {
 public:
  msg::answer show(const msg::box& b) override {
    std::cerr << b.title << ": " << b.text << "\n";
    // A box with a cancel button gets cancel, an ok-only box can only be acknowledged, and every
    // other button set falls to the default and gets no.
    switch (b.btn) {
      case msg::buttons::ok:
        return msg::answer::ok;
      case msg::buttons::ok_cancel:
      case msg::buttons::retry_cancel:
        return msg::answer::cancel;
      default:
        return msg::answer::no;
    }
  }
  // Returns at once with no key, so a wait never blocks on the keyboard.
  int wait(const std::string&, msg::wait_mode, double) override { return msg::key_none; }
  void clear_wait() override {}
  int inkey(double) override { return msg::key_none; }
};

// Returns 2 so that main can end with "return usage()"; the --help branch ignores the value and
// exits with 0.
int usage() {
  std::cerr << "usage: kelt-newcompany DIR [COMPANY] [--title NAME] [--year YYYY] [--seed DIR]\n"
               "Builds DIR as a new company's data directory with its settings file\n"
               "<COMPANY>7.mem and a kelt.ini naming DIR; start the program in DIR.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The pictures are drawn with fonts, which need a GUI application; no screen is used.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform plugin during this construction, so the variable has to be set before
  // it.
  QGuiApplication app(argc, argv);
  console_service console;
  // Declared after console, so it is destroyed first and the service outlives its installation.
  msg::scoped_install installed(console);

  kelt::company_options o;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last has no value and falls through to the usage error: "DIR --year" exits
    // with 2.
    const bool has_value = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    }
    if (a == "--title" && has_value) {
      // The increment consumes the value, so the loop doesn't see it again as a positional
      // argument.
      o.title = argv[++i];
    } else if (a == "--year" && has_value) {
      o.year = std::atoi(argv[++i]);
    } else if (a == "--seed" && has_value) {
      o.seed_dir = argv[++i];
    } else if (!a.starts_with("--") && positional == 0) {
      o.dir = a;
      ++positional;
    } else if (!a.starts_with("--") && positional == 1) {
      o.company = a;
      ++positional;
    } else {
      return usage();
    }
  }
  if (o.dir.empty()) return usage();
  try {
    const auto settings = kelt::build_company(o);
    std::cout << "company made: " << settings.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "kelt-newcompany: " << e.what() << "\n";
    // Failed builds exit with 1, distinct from 2 for bad arguments.
    return 1;
  }
  return 0;
}
