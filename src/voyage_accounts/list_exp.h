#pragma once
// The list panels of posting rows inside the voyage expenses window and the fixture
// accounting window: a list named ListExpens under a strip of shaded column headings. The host
// fills the list and keeps each row's posting key; a double click turns the host to its Edit
// page, Del deletes the selected row's posting (that one row, never the postings that point to
// it) and has the host list again.
#include <QFrame>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QTabBar;
class QTreeWidget;

namespace kelt {

class double_label;
class keltrav;

// What a host gives its panel.
class exp_list_host {
 public:
  virtual ~exp_list_host() = default;
  // The host's window name: one holding "EXPENS" is the voyage expenses window, one holding
  // "FIXTACC" the fixture accounting window (compared in upper case).
  virtual QString window_name() const = 0;
  // The posting key (p_kod) of each row of the list, row n holding element n.
  virtual const std::vector<std::string>& akodes() const = 0;
  // The section (expenses window) or view letter (fixture accounting) shown.
  virtual QString mr_kod() const = 0;
  // Fills the list, the footer and the totals again.
  virtual void refresh_exp(bool all) = 0;
  // The host's pages; the second is its Edit page.
  virtual QTabBar* pageframe1() const = 0;
};

class exp_list : public QFrame {
  Q_OBJECT
 public:
  // A heading over `columns` columns; with base_cur the base currency code follows the text.
  struct heading {
    QString text;
    int columns = 1;
    bool base_cur = false;
  };

  QTreeWidget* ListExpens;
  std::vector<double_label*> headings;

  exp_list_host& host() const { return host_; }
  // The Del key on the list.
  virtual void delete_row() = 0;

 protected:
  // widths: of every column but the last, in pixels; the last takes the remaining width.
  exp_list(keltrav& app, exp_list_host& host, const std::vector<int>& widths,
           const std::vector<heading>& heads, QWidget* parent);

  // The selected row's position and its key; -1 and "" when the list is empty or nothing is
  // selected.
  int selected_row() const;
  std::string selected_key() const;
  QString selected_column1() const;
  // Whether the host shows that section or view.
  bool shows(std::string_view letter) const;

  // Asks "Delete <item> ?"; with Yes deletes the posting of the selected row from the year's
  // postings and has the host list again. False when the user said No.
  bool ask_and_delete(const QString& item, const std::string& year);
  // The voyage's average bunker prices (after a bunker posting changed), then its result,
  // through the route window.
  void recompute_voyage(bool bunker);

  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

  keltrav& app_;

 private:
  void place_headings();

  exp_list_host& host_;
  QWidget* strip_;
  std::vector<int> spans_;
};

}  // namespace kelt
