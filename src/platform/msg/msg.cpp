#include "platform/msg/msg.h"

#include "platform/msg/qt_service.h"

namespace msg {

namespace {

service* installed = nullptr;

}  // namespace

void service::info(const std::string& text, const std::string& title) {
  show({title, text, icon::information, buttons::ok, answer::none});
}

void service::stop(const std::string& text, const std::string& title) {
  show({title, text, icon::stop, buttons::ok, answer::none});
}

void service::exclaim(const std::string& text, const std::string& title) {
  show({title, text, icon::exclamation, buttons::ok, answer::none});
}

bool service::yes_no(const std::string& text, const std::string& title, answer default_button) {
  return show({title, text, icon::question, buttons::yes_no, default_button}) == answer::yes;
}

answer service::yes_no_cancel(const std::string& text, const std::string& title,
                              answer default_button) {
  return show({title, text, icon::question, buttons::yes_no_cancel, default_button});
}

bool service::ok_cancel(const std::string& text, const std::string& title, icon ic,
                        answer default_button) {
  return show({title, text, ic, buttons::ok_cancel, default_button}) == answer::ok;
}

bool service::retry_cancel(const std::string& text, const std::string& title, icon ic) {
  return show({title, text, ic, buttons::retry_cancel, answer::none}) == answer::retry;
}

service& current() {
  if (installed) return *installed;
  // Built on first use, so a program that never shows a box needs no QApplication for it.
  static qt_service qt;
  return qt;
}

void install(service* s) {
  installed = s;
}

scoped_install::scoped_install(service& s) : previous_(&current()) {
  install(&s);
}

scoped_install::~scoped_install() {
  install(previous_);
}

}  // namespace msg
