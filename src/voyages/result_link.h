#pragma once
// The voyage result carried by a window of the current voyage beside the voyage list (the
// route and sheltering windows): the host side answers the window's own parent time charter,
// and the voyage list is reached through its slot, so the result runs the same whether the
// list is the real one or not open at all.
#include <QString>
#include <string>
#include <string_view>

#include "data/roe.h"
#include "voyages/br_down.h"

namespace kelt {

class keltrav;

class voyage_result_link : public br_host, public br_voyage_list {
 public:
  // ytch, fntch: the window's members holding its parent time charter (the year as text, the
  // number as key text); read at each call.
  voyage_result_link(keltrav& app, const QString& ytch, const QString& fntch);
  voyage_result_link(const voyage_result_link&) = delete;
  voyage_result_link& operator=(const voyage_result_link&) = delete;

  // The voyage list when it is open, else nullptr: what a run is given as its voyage list.
  br_voyage_list* open_list();

  print_bas* print_bas1() override { return nullptr; }
  double get_roe1(std::string_view currency, xb::date date) override;
  chart_dbf* chart_dbf_class(std::string_view) override { return nullptr; }
  std::string mf_ytch() override;
  std::string mf_fntch() override;
  std::string mvessel() override { return {}; }

  bool find_voy() override;
  void show_result(double v_dur, double net_inc) override;
  void show_stop(const std::string& message) override;

 private:
  keltrav& app_;
  const QString& ytch_;
  const QString& fntch_;
  get_roe roe_;
};

}  // namespace kelt
