#pragma once
// The program's help: an HTML file shown in a help window, opened by the Help pad and by F1.
#include <QString>
#include <QWidget>
#include <string>

class QTextBrowser;

namespace kelt {

class keltrav;
struct run;

// One help window per run, showing a help file; asked again, it shows the new file and comes to
// the front.
class help_window : public QWidget {
  Q_OBJECT
 public:
  explicit help_window(QWidget* parent = nullptr);
  help_window(const help_window&) = delete;
  help_window& operator=(const help_window&) = delete;

  void show_file(const std::string& file);
  QTextBrowser* browser() const { return browser_; }
  const std::string& file() const { return file_; }

 private:
  QTextBrowser* browser_;
  std::string file_;
};

// The name of the help file in its directory.
inline constexpr const char* help_file_name = "kelt.html";

// <dir>/help/kelt.html with both names found whatever their case; "" when there is none.
std::string find_help(const std::string& dir);

// The Help pad: the file in <spr_soft>/HELP; when it exists it becomes F1's file as well and
// is shown; when it is missing nothing happens.
void helpcall(keltrav& app);
// F1 anywhere in the program shows F1's file: at first the one in <kelt_startdir>help, when
// it exists (the current directory for an empty kelt_startdir); nothing while there is none.
void install_f1(keltrav& app);
// What F1 shows now ("" none), and the help window while it is open.
std::string f1_file(const keltrav& app);
help_window* open_help(const keltrav& app);

}  // namespace kelt
