#include "voyages/listbunk.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/text_helpers.h"
#include "data/own_open.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table.h"
#include "platform/xbase/text.h"
#include "ui/double_label.h"
#include "voyages/key_list.h"
#include "voyages/voyage_link.h"

namespace kelt {

listbunk::listbunk(keltrav& app, QWidget* parent)
    : modal_window(app, parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      list(new key_list(app.state(),
                        {QString(), QStringLiteral("Qtty"), QStringLiteral("Price"),
                         QStringLiteral("Voyage, Port")},
                        this)) {
  setObjectName(QStringLiteral("listbunk"));
  list->setObjectName(QStringLiteral("list"));
  list->setColumnHidden(0, true);
  list->captions()[0]->hide();
  list->setColumnWidth(1, 110);
  list->setColumnWidth(2, 110);
  list->setColumnWidth(3, 240);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OK"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CANCEL"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list->caption_strip());
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
  setFixedSize(520, 300);
  connect(ok, &QPushButton::clicked, this, [this] { take(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list, &key_list::row_activated, this, [this] { take(); });
}

bool listbunk::init(std::string_view typb) {
  run& r = app().state();
  xb::table* v = find_current_voyage(app());
  if (!v) return false;
  const std::string vessel(xb::trim_right(v->text("vessel")));
  const int typ = typb == "B2" ? 2 : 1;
  setWindowTitle(list_text(vessel) + " " + bunk_name);
  struct voyage {
    std::string num_voy, kod_voy;
  };
  std::vector<voyage> voyages;
  try {
    own_open all(r, "VOYAGE");
    if (all.is_open()) {
      xb::table& t = all.table();
      for (t.go_top(); !t.eof(); t.skip()) {
        if (xb::trim_right(t.text("vessel")) == vessel) {
          voyages.push_back({t.text("num_voy"), t.text("kod_voy")});
        }
      }
    }
    std::stable_sort(voyages.begin(), voyages.end(),
                     [](const voyage& a, const voyage& b) { return a.num_voy < b.num_voy; });
    for (const voyage& y : voyages) {
      for (lot_purchase& p : lot_purchases(r, y.kod_voy, typ)) {
        list->add_row(
            {list_text(p.p_kod), QString::fromStdString(wd(p.qty, 7, 3)) + " MT/",
             QString::fromStdString(wd(p.price, 6, 2) + " " + xb::padr(xb::trim(r.spr.spr_cur), 3)),
             list_text(xb::trim_right(y.num_voy + "/" + r.cur_year + " " + p.text))},
            std::to_string(rows_.size()));
        rows_.push_back(std::move(p));
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), r.prg_name);
  }
  find_current_voyage(app());
  list->select_position(list->listcount());
  take_guard();
  return true;
}

void listbunk::take() {
  const std::string key = list->selected_key();
  if (!key.empty()) chosen = rows_[std::stoul(key)];
  accept();
}

std::optional<lot_purchase> listbunk::call(keltrav& app, std::string_view typb,
                                           const QString& bunk_name, QWidget* parent) {
  listbunk d(app, parent);
  d.bunk_name = bunk_name;
  if (!d.init(typb)) return std::nullopt;
  d.exec();
  return d.chosen;
}

}  // namespace kelt
