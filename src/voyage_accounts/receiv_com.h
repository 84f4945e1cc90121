#pragma once
// The received-commission panel of the fixture accounting and hire windows: the commission
// estimated for the fixture beside the total of the commission postings received on it, the
// list of those postings, and the pages to edit, add and (Del) delete one. It books a posting
// for the estimate and keeps the fixture's mark "commission estimated, none received". Every
// change asks the password of the received-commission level.
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace kelt {

class double_label;
class keltrav;
class txt;

class receiv_com : public QWidget {
  Q_OBJECT
 public:
  receiv_com(keltrav& app, QWidget* parent);

  // Set by the host before the panel lists anything.
  std::string oform;       // the host's slot, passed to the posting editor
  std::string myear;       // the year of the fixture's postings
  std::string mkod_chart;  // the fixture
  std::string mvessel;     // its vessel
  std::string mfixtn;      // its number

  // Lists the fixture's received commission and its total; docheckchart: then sets the
  // fixture's mark.
  void refresh_com(bool docheckchart);
  // Books one received commission for the whole estimate, then lists again and sets the mark.
  void gen_com();
  // Sets the fixture's mark: in the hire window (a host named FORMHIRE...) on the time
  // charter of myear, elsewhere on the fixture book's current fixture while the book is open.
  void chartreccom();

  // The host writes its estimate (base currency) into TxComEst.
  void set_estimate(double base_amount);
  double estimate() const;
  // The total of the listed postings.
  double received() const;

  // The pages' actions, the Del key and the picture button.
  void edit_row();
  void add_row();
  void delete_row();
  void generate();

  txt* TxComEst;
  txt* TxComRec;
  QLabel* com_mark;  // shown while commission was received
  double_label* cur_heading;
  double_label* firm_heading;
  QTabBar* pageframe1;  // "COMMISSION RECEIVED LIST", "EDIT", "ADD"
  QTreeWidget* ListComRec;
  QToolButton* cmdgen;  // "Generate Commission Received"

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool refused() const;  // the password of the received-commission level
  int current_row() const;
  void page(int i);
  bool is_hire_host() const;

  keltrav& app_;
  double received_ = 0;
  std::vector<std::string> akodes_;  // p_kod of each listed row
  bool switching_ = false;
};

}  // namespace kelt
