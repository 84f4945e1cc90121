// The analysis tree report on the offscreen platform: the text in the preview, the question,
// and the print on Yes only, with the main window guarded meanwhile.
#include "reference/analis_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/frame_fixture.h"
#include "../data/data_dir_fixture.h"
#include "app/keltrav.h"
#include "pdf_text.h"
#include "platform/report/report.h"
#include "platform/xbase/rows.h"
#include "platform/xbase/table.h"

namespace kelt::testing {
namespace {

namespace fs = std::filesystem;

// Runs analis_tree over one budget item and one expense type, with its output hooks replaced by
// lambdas that write each document to a PDF and read the text back. The tables and budget names
// must be in place before the keltrav is made from r, so the constructor does both in that order.
// An analis_tree has to pass through wire before it runs, because the assertions judge it by
// sent_, which those lambdas fill, and by the message box recorded in m.
const auto* const env = ::testing::AddGlobalTestEnvironment(new qt_environment);

class analis_tree_test : public data_dir {
 protected:
  analis_tree_test() {
    // The O in b_kuda below stands at index 1 of this string, the same index as Owners Expenses in
    // nmrbud, which the test looks for in the report.
    r.str_bud = "PODEHGIMLNSQRC";
    r.nmrbud[0] = "Port Expenses";
    r.nmrbud[1] = "Owners Expenses";
    make("STAT_ONE");
    xb::append_rows(*xb::table::open(make("BUDG_R")), {{{"b_typ", xb::value("B01")},
                                                        {"name", xb::value("Owners items")},
                                                        {"b_kuda", xb::value("O")}}});
    xb::append_rows(*xb::table::open(make("MTYP")), {{{"acc_name", xb::value("PORT DUES")},
                                                      {"razdel", xb::value("D")},
                                                      {"own_exp", xb::value("G")},
                                                      {"b_typ", xb::value("B01")}}});
    app_ = std::make_unique<keltrav>(r);
  }
  // app_ is dropped by hand so that deletions it leaves pending exist by the time flush_deletes
  // runs.
  ~analis_tree_test() override {
    app_.reset();
    flush_deletes();
  }

  // What reached the output: how, and the pages' text.
  struct sent {
    std::string how;
    std::string text;
    bool guarded = false;
  };
  void wire(analis_tree& t) {
    auto out = [this](const report::document& d, const std::string& how) {
      // The count of outputs so far names the file, so a preview followed by a print gives
      // out0.pdf and out1.pdf. Clearing sent_ starts again at out0.pdf.
      const fs::path pdf = root_ / ("out" + std::to_string(sent_.size()) + ".pdf");
      report::write_pdf(d, pdf.string());
      std::string text;
      for (const std::string& p : kelt_test::pdf_pages(pdf)) text += p;
      // The guard is sampled here, while the report is still running, because it is open again
      // once the call returns.
      sent_.push_back({how, text, !app_->guard_open()});
    };
    // An empty printer list and a state of ready keep the result independent of the printers on
    // the machine.
    t.output.printers = [] { return std::vector<std::string>{}; };
    t.output.state = [](const std::string&) { return report::printer_state::ready; };
    t.output.preview = [out](const report::document& d, QWidget*) { out(d, "preview"); };
    t.output.print = [out](const report::document& d, const std::string&, QWidget*) {
      out(d, "print");
      return true;
    };
  }

  std::unique_ptr<keltrav> app_;
  std::vector<sent> sent_;
};

TEST_F(analis_tree_test, previews_the_text_and_prints_it_only_on_yes) {
  EXPECT_TRUE(window_registered("analis_tree"));
  struct run_case {
    bool errors_only;
    msg::answer answer;
    std::vector<std::string> hows;
  };
  for (const run_case& c : {run_case{false, msg::answer::no, {"preview"}},
                            run_case{true, msg::answer::yes, {"preview", "print"}}}) {
    SCOPED_TRACE(c.errors_only);
    // sent_ and m belong to the fixture and outlive a pass, so without clearing them the second
    // pass would also count the first one's preview and question.
    sent_.clear();
    m.clear();
    m.answers = {c.answer};
    analis_tree t(*app_);
    wire(t);
    t(c.errors_only);
    EXPECT_EQ(m.last(), (msg::box{"Keltravenor", "Do You Want To Print Analysis Tree ?",
                                  msg::icon::question, msg::buttons::yes_no, msg::answer::yes}));
    std::vector<std::string> hows;
    for (const sent& s : sent_) {
      hows.push_back(s.how);
      EXPECT_TRUE(s.guarded) << "the main toolbar and close box are disabled meanwhile";
      EXPECT_NE(s.text.find(c.errors_only ? "ANALYSIS TREE ERRORS" : "ANALYSIS TREE"),
                std::string::npos)
          << s.text;
      for (const char* part : {"Owners Expenses", "PORT DUES", "(DISBEXPENSES:Gross)"}) {
        EXPECT_NE(s.text.find(part), std::string::npos) << part << "\n" << s.text;
      }
    }
    EXPECT_EQ(hows, c.hows);
    EXPECT_EQ(t.text().find("must be in <port expenses>") != std::string::npos, c.errors_only);
    EXPECT_TRUE(app_->guard_open());
    EXPECT_EQ(r.areas.lowest_free_area(1), 1) << "MTYP and BUDG_R are closed again";
  }
}

}  // namespace
}  // namespace kelt::testing
