// The service switch, the shorthand boxes and the scripted service; no QApplication here.
#include "platform/msg/scripted.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using msg::answer;
using msg::buttons;
using msg::icon;

// Checks the replaceable message service behind msg::current(): the console service that is there
// by default, which writes to a stream, and the scripted one, which records what it is shown. A
// test fills a scripted service's answers or keys first, then calls the shorthands, then reads
// back boxes, waits and inkeys. The installed service is state shared by the whole program, so a
// test that installs one has to put the old one back before its own object dies. Scripted_scope
// does this by its lifetime.
TEST(msg_service, default_is_the_console_service_and_install_switches_it) {
  ASSERT_NE(dynamic_cast<msg::console_service*>(&msg::current()), nullptr);
  msg::scripted s;
  // From here current() is s itself, as the address check shows, so the switch back has to come
  // before s goes out of scope.
  msg::install(&s);
  EXPECT_EQ(&msg::current(), &s);
  // Null selects the console service again; it does not leave current() without a service.
  msg::install(nullptr);
  EXPECT_NE(dynamic_cast<msg::console_service*>(&msg::current()), nullptr);
}

TEST(msg_service, scopes_nest_and_put_back_what_was_there) {
  // The address is kept and compared at the end, so the test holds whatever service was installed
  // when it began.
  msg::service* before = &msg::current();
  {
    msg::scripted_scope outer;
    EXPECT_EQ(&msg::current(), &outer);
    {
      msg::scripted_scope inner;
      EXPECT_EQ(&msg::current(), &inner);
      // Inner alone records this box. The count of 0 on outer further down shows that nested
      // scopes pass nothing outwards.
      msg::current().info("to the inner one", "Keltravenor");
    }
    EXPECT_EQ(&msg::current(), &outer);
    EXPECT_EQ(outer.count(), 0u);
  }
  EXPECT_EQ(&msg::current(), before);
}

// Without windows every box is a line on the stream, answered as Enter would answer it; waits
// for a key end at once, so nothing hangs for want of a keyboard.
TEST(msg_console, writes_each_box_and_answers_with_its_default_button) {
  // A string stream cannot be copied, so the service writes to this very object; declared first,
  // it outlives c.
  std::ostringstream out;
  msg::console_service c(out);
  // The text ends in a blank and is written untrimmed, hence the two blanks before [yes_no] in the
  // expected line.
  EXPECT_TRUE(c.yes_no("Program Directories Are Not Correct ... Quit ? ", "Keltravenor"));
  EXPECT_FALSE(c.yes_no("Delete ?", "Keltravenor ** Delete **", answer::no));
  // The CR LF within the text comes out as a bare line feed, so this box covers two lines of the
  // stream.
  EXPECT_FALSE(c.ok_cancel("Erase\r\nevery row ?", "Keltravenor"));  // Cancel is its default
  EXPECT_EQ(c.yes_no_cancel("Save ?", "T", answer::retry), answer::yes)
      << "not a button: the first";
  EXPECT_TRUE(c.retry_cancel("File X Can't Be Locked..", "Vandremor"));
  // A box with OK alone has nothing to choose: its line ends after the text, without brackets or
  // arrow.
  c.stop("CURVAL Not Found", "Keltravenor");
  EXPECT_EQ(c.wait("Press a key", msg::wait_mode::until_key), msg::key_none);
  EXPECT_EQ(c.wait("Waiting", msg::wait_mode::timeout, 0.01), msg::key_none);
  // There is no text to show here, so inkey adds no line and the stream ends with the second wait.
  EXPECT_EQ(c.inkey(0.01), msg::key_none);
  EXPECT_EQ(out.str(),
            "Keltravenor: Program Directories Are Not Correct ... Quit ?  [yes_no] -> Yes\n"
            "Keltravenor ** Delete **: Delete ? [yes_no] -> No\n"
            "Keltravenor: Erase\nevery row ? [ok_cancel] -> Cancel\n"
            "T: Save ? [yes_no_cancel] -> Yes\n"
            "Vandremor: File X Can't Be Locked.. [retry_cancel] -> Retry\n"
            "Keltravenor: CURVAL Not Found\n"
            "Press a key\n"
            "Waiting\n");
}

// A recorded box compares whole, and a failed comparison shows both boxes readably.
TEST(msg_scripted, boxes_compare_whole_and_print_every_field) {
  msg::scripted s;
  s.stop("Rate Was Not Saved In \"CURVAL\"\r\n", "Keltravenor");
  // The box holds its title before its text, while the shorthands take the text first.
  const msg::box shown{"Keltravenor", "Rate Was Not Saved In \"CURVAL\"\r\n", icon::stop,
                       buttons::ok, answer::none};
  EXPECT_EQ(s.last(), shown);
  // One change for each of the five fields, so a comparison that overlooked a field would fail on
  // that entry. A field added to msg::box needs its own entry.
  const std::function<void(msg::box&)> one_field_off[] = {
      [](msg::box& b) { b.title = "Vandremor"; },
      [](msg::box& b) { b.text += " "; },
      [](msg::box& b) { b.ic = icon::exclamation; },
      [](msg::box& b) { b.btn = buttons::ok_cancel; },
      [](msg::box& b) { b.default_button = answer::ok; },
  };
  for (const auto& change : one_field_off) {
    // A fresh copy each time keeps the changes from adding up; each comparison differs in one
    // field.
    msg::box other = shown;
    change(other);
    EXPECT_FALSE(s.last() == other) << ::testing::PrintToString(other);
  }
  // These are raw strings: the backslashes are really printed, so quotes and line ends in a text
  // show up escaped.
  EXPECT_EQ(::testing::PrintToString(s.last()),
            R"({title "Keltravenor", text "Rate Was Not Saved In \"CURVAL\"\r\n", stop, ok, )"
            R"(default none})");
}

// Each shorthand shows the box the conventions name and turns the answer into its result.
TEST(msg_scripted, shorthands_show_the_usual_boxes) {
  // One row per call: script is queued before the call and must be used up by it; ic, btn and def
  // are what the recorded box must hold.
  struct shorthand_case {
    const char* what;
    std::function<int(msg::service&)> call;  // returns the shorthand's result as an int
    std::vector<answer> script;
    icon ic;
    buttons btn;
    answer def;
    int result;
  };
  using call = std::function<int(msg::service&)>;
  // The comma drops what info returns and yields 0, so calls without an answer fit the same table
  // as the others.
  const call info = [](msg::service& s) { return s.info("t", "T"), 0; };
  const call stop = [](msg::service& s) { return s.stop("t", "T"), 0; };
  const call exclaim = [](msg::service& s) { return s.exclaim("t", "T"), 0; };
  // Yes becomes 1 and No becomes 0.
  const call yes_no = [](msg::service& s) { return int(s.yes_no("t", "T")); };
  const call yes_no_no = [](msg::service& s) { return int(s.yes_no("t", "T", answer::no)); };
  // Three outcomes do not fit a bool: this one gives back the answer itself, compared as
  // int(answer::cancel).
  const call yes_no_cancel = [](msg::service& s) { return int(s.yes_no_cancel("t", "T")); };
  const call ok_cancel = [](msg::service& s) { return int(s.ok_cancel("t", "T")); };
  // Overrides both defaults of ok_cancel, which otherwise shows an exclamation mark and starts on
  // Cancel.
  const call ok_cancel_stop = [](msg::service& s) {
    return int(s.ok_cancel("t", "T", icon::stop, answer::ok));
  };
  const call retry_cancel = [](msg::service& s) { return int(s.retry_cancel("t", "T")); };
  const call retry_cancel_excl = [](msg::service& s) {
    return int(s.retry_cancel("t", "T", icon::exclamation));
  };
  // clang-format off
  const shorthand_case cases[] = {
      {"info", info, {}, icon::information, buttons::ok, answer::none, 0},
      {"stop", stop, {}, icon::stop, buttons::ok, answer::none, 0},
      {"exclaim", exclaim, {}, icon::exclamation, buttons::ok, answer::none, 0},
      {"yes_no yes", yes_no, {answer::yes}, icon::question, buttons::yes_no, answer::yes, 1},
      {"yes_no no, default no", yes_no_no, {answer::no}, icon::question, buttons::yes_no,
       answer::no, 0},
      {"yes_no_cancel", yes_no_cancel, {answer::cancel}, icon::question, buttons::yes_no_cancel,
       answer::yes, int(answer::cancel)},
      {"ok_cancel ok", ok_cancel, {answer::ok}, icon::exclamation, buttons::ok_cancel,
       answer::cancel, 1},
      {"ok_cancel cancel, stop sign, OK first", ok_cancel_stop, {answer::cancel}, icon::stop,
       buttons::ok_cancel, answer::ok, 0},
      {"retry_cancel retry", retry_cancel, {answer::retry}, icon::stop, buttons::retry_cancel,
       answer::none, 1},
      {"retry_cancel cancel", retry_cancel_excl, {answer::cancel}, icon::exclamation,
       buttons::retry_cancel, answer::none, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service per row, so the count of 1 and last() speak of this row's box only.
    msg::scripted s;
    s.answers.assign(c.script.begin(), c.script.end());
    EXPECT_EQ(c.call(s), c.result);
    // Last() throws when nothing was recorded, so this has to stop the test before the fields are
    // read.
    ASSERT_EQ(s.count(), 1u);
    EXPECT_EQ(s.last().title, "T");
    EXPECT_EQ(s.last().text, "t");
    EXPECT_EQ(s.last().ic, c.ic);
    EXPECT_EQ(s.last().btn, c.btn);
    EXPECT_EQ(s.last().default_button, c.def);
    EXPECT_TRUE(s.answers.empty());
  }
}

TEST(msg_scripted, answers_come_in_order_and_ok_boxes_take_none) {
  msg::scripted_scope m;
  // Taken from the front: no goes to the first question and yes to the second, with the OK box
  // between them using up neither.
  m.answers = {answer::no, answer::yes};
  EXPECT_FALSE(msg::current().yes_no("Delete VESSEL ONE ?", "Keltravenor ** Delete **"));
  msg::current().info("Done", "Keltravenor");  // leaves the queue alone
  EXPECT_TRUE(msg::current().yes_no("Delete VESSEL TWO ?", "Keltravenor ** Delete **"));
  EXPECT_EQ(m.texts(),
            (std::vector<std::string>{"Delete VESSEL ONE ?", "Done", "Delete VESSEL TWO ?"}));
  EXPECT_EQ(m.boxes[0].title, "Keltravenor ** Delete **");
  m.clear();
  EXPECT_EQ(m.count(), 0u);
  // With the record emptied, last() has no box to return and throws.
  EXPECT_THROW(m.last(), std::logic_error);
}

TEST(msg_scripted, a_box_the_test_did_not_expect_fails_loudly) {
  msg::scripted s;
  // Caught by hand because the message matters as well as the type: it must quote the box's text.
  try {
    s.yes_no("Program Directories Are Not Correct ... Quit ? ", "Keltravenor");
    FAIL() << "an unanswered question passed";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("Program Directories Are Not Correct"), std::string::npos);
  }
  EXPECT_EQ(s.count(), 1u);  // it was shown all the same

  s.answers = {answer::retry};  // not a button of a Yes/No box
  EXPECT_THROW(s.yes_no("Save ?", "Keltravenor"), std::logic_error);
  // The unsuitable answer is refused without being taken, so it is still queued.
  EXPECT_EQ(s.answers.size(), 1u);
}

TEST(msg_scripted, waits_and_inkey_take_keys_from_their_queue) {
  msg::scripted s;
  s.keys = {msg::key_escape, 'y'};
  // A nowait wait returns at once and takes no key, though two are queued.
  EXPECT_EQ(s.wait("UPGRADE BUNKER CONSUMPTION", msg::wait_mode::nowait), msg::key_none);
  EXPECT_EQ(s.showing(), "UPGRADE BUNKER CONSUMPTION");  // stays up
  EXPECT_EQ(s.wait("Press a key", msg::wait_mode::until_key), msg::key_escape);
  EXPECT_EQ(s.showing(), "");  // a wait that waited is gone
  EXPECT_EQ(s.inkey(0.5), 'y');
  // An empty key queue is no error, unlike an empty answer queue: it counts as no key pressed.
  EXPECT_EQ(s.wait("Waiting 5 s", msg::wait_mode::timeout, 5), msg::key_none);  // queue empty
  EXPECT_EQ(s.inkey(1), msg::key_none);
  s.wait("Working", msg::wait_mode::nowait);
  s.clear_wait();
  EXPECT_EQ(s.showing(), "");

  // Two nowait calls, one until_key and one timeout; inkey and clear_wait are logged apart from
  // them.
  ASSERT_EQ(s.waits.size(), 4u);
  EXPECT_EQ(s.waits[0].mode, msg::wait_mode::nowait);
  EXPECT_EQ(s.waits[1].key, msg::key_escape);
  EXPECT_EQ(s.waits[2].text, "Waiting 5 s");
  EXPECT_EQ(s.waits[2].mode, msg::wait_mode::timeout);
  EXPECT_EQ(s.waits[2].seconds, 5);
  // The first inkey did find a key, and its timeout is recorded all the same.
  EXPECT_EQ(s.inkeys, (std::vector<double>{0.5, 1}));
  EXPECT_EQ(s.clears, 1);
  EXPECT_EQ(s.count(), 0u);  // waits are not boxes
}

}  // namespace
