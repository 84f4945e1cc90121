#include "ui/yes_no.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "common/run.h"
#include "data/catalogue.h"
#include "data/locks.h"
#include "platform/msg/msg.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "ui/edit_form.h"
#include "ui/txt.h"

namespace kelt {

namespace {

constexpr const char* title = "Keltravenor";

// Releases the record lock however the write ends.
struct unlock_at_end {
  xb::table& t;
  ~unlock_at_end() { t.unlock(); }
};

// The row sought is the one of exactly that key, never merely one beginning with it.
bool seek_exact(xb::table& t, const std::string& key) {
  return !xb::is_blank(key) && t.seek(xb::value(key)) &&
         xb::trim_right(t.current_key()) == xb::trim_right(key);
}

}  // namespace

yes_no::yes_no(QWidget* parent)
    : QWidget(parent),
      save_(new QPushButton(QStringLiteral("&SAVE"), this)),
      cancel_(new QPushButton(QStringLiteral("&CANCEL"), this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(save_);
  row->addWidget(cancel_);
  // Enter belongs to the fields (it moves on); only a click or the hot keys press these.
  save_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
}

edit_form* yes_no::editor() const {
  return qobject_cast<edit_form*>(window());
}

bool yes_no::save() {
  if (replace_save) return replace_save();
  edit_form* f = editor();
  if (!f) return false;
  // The field being typed in is left first, so what it shows is what is written.
  if (auto* field = qobject_cast<txt*>(QApplication::focusWidget())) {
    if (f->isAncestorOf(field) && !field->valid()) return false;
  }
  if (!f->may_save()) return false;
  if (!write(*f)) return false;
  f->waschanged = false;
  ret_back(true);
  return true;
}

bool yes_no::write(edit_form& f) {
  run& r = f.state();
  const std::string& mode = f.what_do;
  const bool adding = adding_mode(mode);
  if (!adding && !editing_mode(mode)) {
    msg::current().stop("Unknown Edit Mode \"" + mode + "\": Nothing Was Saved ...", title);
    return false;
  }

  const int selected = r.areas.selected_area();
  std::string alias = ali.empty() ? f.ali : ali;
  xb::table* t = r.areas.find(alias);
  const bool opened = t == nullptr;
  std::string old_order;
  if (opened) {
    alias = opn_basa(r, f.ali_bas, 0, false, 0, true, ali_year, alias);
    if (alias.empty()) return false;
    t = r.areas.find(alias);
  } else {
    old_order = t->order();
  }

  bool ok = false;
  bool appended = false;
  try {
    t->set_order(ali_tag);
    r.areas.select(alias);
    xb::record& rec = f.rec();
    if (adding) {
      // The key is drawn before anything is appended, and the row goes in whole in one write:
      // a quit while waiting never leaves a row without its key.
      std::string key;
      if (!xb::is_blank(ali_add)) {
        key = new_name(r, ali_add);
        rec[ali_add_fld] = xb::value(key);
      }
      if (add_rec(r, *t, rec)) {
        // The row is in: saving again would add it twice, so the save counts as done even if
        // the lock for the further writes is refused.
        ok = appended = true;
        if (!key.empty()) f.mp_kod = key;
        if (rec_lock(r, alias)) {
          unlock_at_end guard{*t};
          f.addreplace();
          if (on_addreplace) on_addreplace();
        }
      }
    } else if (!seek_exact(*t, ali_code)) {
      msg::current().stop("Source Was Not Found ...", title);
    } else if (rec_lock(r, alias)) {
      unlock_at_end guard{*t};
      // Deleted by another user between the seek and the lock.
      if (t->deleted()) {
        msg::current().stop("Source Was Not Found ...", title);
      } else {
        t->gather(rec);
        f.addreplace();
        if (on_addreplace) on_addreplace();
        ok = true;
      }
    }
  } catch (const xb::xbase_error& e) {
    msg::current().stop(e.what(), title);
    ok = appended;
  }

  if (opened) {
    r.areas.close(alias);
    r.areas.select_area(selected);
  } else {
    try {
      t->set_order(old_order);
    } catch (const xb::xbase_error&) {
    }
  }
  return ok;
}

bool yes_no::cancel() {
  edit_form* f = editor();
  change_host* host = f ? f : find_change_host(parentWidget());
  if (host && host->waschanged) {
    if (save_->isEnabled()) {
      switch (msg::current().yes_no_cancel("Do You Want To Save Edition?", title)) {
        case msg::answer::yes:
          save();
          return false;
        case msg::answer::no:
          break;
        default:
          return false;
      }
    } else if (!msg::current().ok_cancel(
                   "The Record Cannot Be Saved Yet. Do You Want To Drop The Changes?", title)) {
      // Save is disabled while required fields are missing; what was typed is still dropped
      // only when the user says so.
      return false;
    }
  }
  if (host) host->waschanged = false;
  if (f) f->mp_kod.clear();
  ret_back(false);
  return true;
}

void yes_no::ret_back(bool saved) {
  if (replace_ret_back) {
    replace_ret_back(saved);
  } else if (edit_form* f = editor()) {
    f->ret_back(saved);
  }
}

}  // namespace kelt
