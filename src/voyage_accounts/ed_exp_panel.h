#pragma once
// What the posting editor's panels share: a lookup field that tells its window what it stored,
// and the detail panel's one method. The panels edit m.expens through their host editor.
#include <QWidget>
#include <functional>
#include <string>

#include "reference/ref_call.h"

namespace kelt {

class ed_exp;
class txt;

// A lookup field on a member of m.expens that runs its window's step after each check or pick,
// given the code stored before.
class exp_lookup : public ref_call {
  Q_OBJECT
 public:
  exp_lookup(keltrav& app, QWidget* parent, const char* id, const char* field, int width);
  bool storclas(const std::string& what_do) override;
  // The stored code, trimmed.
  std::string code() const;

  std::function<void(const std::string& before)> after;
};

// A detail panel placed above the money panel: the period, bunker or commission panel.
class ed_exp_panel : public QWidget {
  Q_OBJECT
 public:
  ed_exp_panel(ed_exp& host, QWidget* parent) : QWidget(parent), host_(host) {}
  virtual void refresh_edit() = 0;

 protected:
  ed_exp& host_;
};

// The commission and bunker panels: a quantity and a price whose product (for a commission in
// percent) becomes the posting's amount when the price is left, and the posting's currency.
class ed_exp_qty_price : public ed_exp_panel {
  Q_OBJECT
 public:
  ed_exp_qty_price(ed_exp& host, QWidget* parent, const char* label, const char* qty_mask,
                   std::function<double(double qty, double price)> amount);
  // Shows the posting's currency, the base currency while none is set.
  void refresh_edit() override;

  txt* txtqty;
  txt* txtprice;
  exp_lookup* ref_callcur;

 private:
  std::function<double(double, double)> amount_;
};

}  // namespace kelt
