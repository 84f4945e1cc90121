#pragma once
// The received-commission panel of the fixture accounting and hire windows: the commission
// estimated on a base amount, the commissions received on the host's fixture with their total,
// and the pages to list, edit and add them.
#include <QWidget>
#include <string>

namespace kelt {

class keltrav;

class receiv_com : public QWidget {
  Q_OBJECT
 public:
  receiv_com(keltrav& app, QWidget* parent);

  // Set by the host before the panel lists anything.
  std::string oform;       // the host's slot
  std::string myear;       // the year of the fixture's postings
  std::string mkod_chart;  // the fixture
  std::string mvessel;     // its vessel
  std::string mfixtn;      // its number

  // The commissions received on the fixture and their total; docheckchart: first find the
  // host's fixture again.
  void refresh_com(bool docheckchart);
  // Books the estimated commission as a received one.
  void gen_com();
  // Finds the host's fixture and takes its codes.
  void chartreccom();

  void set_estimate(double base_amount);
  double estimate() const;
  double received() const;

 private:
  keltrav& app_;
  double estimate_ = 0;
  double received_ = 0;
};

}  // namespace kelt
