// The expression compiler's lexer: numbers, texts in three kinds of quotes, date literals,
// names with their aliases, the dotted words (.T., .AND.) and operators.
#include "platform/xbase/expr_lexer.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/xbase/text.h"

namespace xb::expr_detail {

namespace {

// Splits an expression's text into tokens in one pass from left to right. run() skips blanks,
// picks a lex_ method by the next character, and that method fills the token and moves i_ behind
// it; this shared position is what ties the methods together. The list ends with a token that has
// only its position set, at the end of the text. Faults throw compile_error with an offset, so no
// partial list is returned. The text is only viewed, so it must outlive the lexer.
class lexer {
 public:
  explicit lexer(std::string_view s) : s_(s) {}

  std::vector<token> run() {
    std::vector<token> out;
    for (;;) {
      skip_blanks();
      token t;
      t.pos = i_;
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      char c = s_[i_];
      // Tested before the dotted words, so ".5" starts a number while ".T." goes on to
      // lex_dot_word().
      if (digit(c) || (c == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1]))) {
        lex_number(t);
      } else if (c == '\'' || c == '"' || c == '[') {
        lex_text(t, c == '[' ? ']' : c);
      } else if (c == '{') {
        lex_date(t);
      } else if (c == '.') {
        lex_dot_word(t);
      } else if (name_start(c)) {
        lex_name(t);
      } else {
        lex_operator(t);
      }
      out.push_back(std::move(t));
    }
  }

 private:
  void skip_blanks() {
    while (i_ < s_.size() &&
           (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) {
      ++i_;
    }
  }

  void lex_number(token& t) {
    size_t b = i_;
    while (i_ < s_.size() && digit(s_[i_])) ++i_;
    // The point is taken only when a digit follows, which leaves the dot of "1.AND." for the
    // operator. Exponents are not read: "1e5" gives the number 1 and then a name.
    if (i_ < s_.size() && s_[i_] == '.' && i_ + 1 < s_.size() && digit(s_[i_ + 1])) {
      ++i_;
      while (i_ < s_.size() && digit(s_[i_])) ++i_;
    }
    t.type = tok::number;
    t.s = std::string(s_.substr(b, i_ - b));
    t.val = std::strtod(t.s.c_str(), nullptr);
  }

  void lex_text(token& t, char close) {
    // There are no escapes: the first closing character ends the text, so a text with an
    // apostrophe needs one of the other quote forms.
    size_t b = ++i_;
    while (i_ < s_.size() && s_[i_] != close) ++i_;
    if (i_ >= s_.size()) throw compile_error("the text is not closed", t.pos);
    t.type = tok::text;
    t.s = std::string(s_.substr(b, i_ - b));
    t.val = t.s;
    ++i_;
  }

  void lex_date(token& t) {
    size_t close = s_.find('}', i_);
    if (close == std::string_view::npos) throw compile_error("the date is not closed", t.pos);
    std::string_view in = trim(s_.substr(i_ + 1, close - i_ - 1));
    i_ = close + 1;
    t.type = tok::date_lit;
    // "{}", "{^}" and a mask such as "{  /  /  }" all mean the empty date.
    if (in.empty() || in == "^" || is_blank_mask(in)) {
      t.val = date();
      return;
    }
    if (in[0] == '^') {
      // {^yyyy-mm-dd[ hh:mm[:ss]]}
      in.remove_prefix(1);
      if (auto v = caret_literal(in)) {
        t.val = *v;
        return;
      }
    } else if (auto d = date::parse(in)) {
      t.val = *d;
      return;
    } else if (auto dt = datetime::parse(in)) {
      t.val = *dt;
      return;
    }
    throw compile_error("'{" + std::string(in) + "}' is not a date", t.pos);
  }

  // "yyyy-mm-dd" (also with '/' or '.'), optionally followed by " hh:mm" or " hh:mm:ss".
  static std::optional<value> caret_literal(std::string_view s) {
    size_t p = 0;
    int part[6] = {0, 0, 0, 0, 0, 0};
    int parts = 0;
    for (; parts < 6; ++parts) {
      size_t b = p;
      // Four digits at most keep the int from overflowing; a fifth is then read as a separator and
      // refused.
      while (p < s.size() && digit(s[p]) && p - b < 4)
        part[parts] = part[parts] * 10 + (s[p++] - '0');
      if (p == b) return std::nullopt;
      if (p == s.size()) {
        ++parts;
        break;
      }
      char sep = s[p];
      bool date_sep = sep == '-' || sep == '/' || sep == '.';
      // The separator depends on the part just read: "2024-03-15 10:30" needs date separators
      // after parts 0 and 1, a blank after part 2 and ':' after part 3. It ends with parts = 5 and
      // the seconds left at 0.
      if ((parts < 2 && !date_sep) || (parts == 2 && sep != ' ') || (parts > 2 && sep != ':')) {
        return std::nullopt;
      }
      ++p;
      while (parts == 2 && p < s.size() && s[p] == ' ') ++p;
    }
    if (p != s.size()) return std::nullopt;
    if (parts == 3) {
      date d = date::from_ymd(part[0], part[1], part[2]);
      return d.empty() ? std::nullopt : std::optional<value>(d);
    }
    // A year alone, a year and month, or a date with only an hour is incomplete.
    if (parts < 5) return std::nullopt;
    datetime t = datetime::from_parts(part[0], part[1], part[2], part[3], part[4], part[5]);
    return t.empty() ? std::nullopt : std::optional<value>(t);
  }

  static bool is_blank_mask(std::string_view s) {
    for (char c : s) {
      if (c != ' ' && c != '.' && c != '/' && c != '-' && c != ':' && c != '^') return false;
    }
    return true;
  }

  // .T. .F. .Y. .N. .AND. .OR. .NOT. at i_ (which holds the dot); empty when none.
  std::string dot_word_at(size_t at) const {
    size_t j = at + 1;
    while (j < s_.size() && name_char(s_[j])) ++j;
    // The closing dot is required, so ".AND" without it is not a dotted word.
    if (j >= s_.size() || s_[j] != '.') return {};
    std::string w = upper(s_.substr(at + 1, j - at - 1));
    if (w == "T" || w == "F" || w == "Y" || w == "N" || w == "AND" || w == "OR" || w == "NOT") {
      return w;
    }
    return {};
  }

  void lex_dot_word(token& t) {
    std::string w = dot_word_at(i_);
    if (w.empty()) throw compile_error("unexpected '.'", t.pos);
    // Skips the word and both of its dots.
    i_ += w.size() + 2;
    if (w.size() == 1) {
      t.type = tok::logic;
      t.val = (w == "T" || w == "Y");
    } else {
      t.type = tok::op;
      t.s = w;
    }
  }

  void lex_name(token& t) {
    std::string first = read_word();
    // An alias before '.' or '->' belongs to the name; ".AND." and friends after a name do not.
    bool aliased = false;
    // In "CUST.NAME" no dotted word starts at the dot, so CUST is an alias. In "A.AND.B" one does,
    // so the name ends at A.
    if (i_ < s_.size() && s_[i_] == '.' && dot_word_at(i_).empty() && i_ + 1 < s_.size() &&
        name_start(s_[i_ + 1])) {
      ++i_;
      aliased = true;
    } else {
      // Looks ahead with its own index, so when no "->" follows, as in "A - B", i_ still stands
      // right behind the name.
      size_t after = i_;
      while (after < s_.size() && s_[after] == ' ') ++after;
      if (after + 1 < s_.size() && s_[after] == '-' && s_[after + 1] == '>') {
        i_ = after + 2;
        skip_blanks();
        if (i_ >= s_.size() || !name_start(s_[i_])) {
          throw compile_error("a field name must follow '->'", i_);
        }
        aliased = true;
      }
    }
    t.type = tok::name;
    if (aliased) {
      // The alias is stored in upper case, while the name keeps its spelling.
      t.alias = upper(first);
      t.s = read_word();
    } else {
      t.s = std::move(first);
    }
  }

  std::string read_word() {
    size_t b = i_;
    while (i_ < s_.size() && name_char(s_[i_])) ++i_;
    return std::string(s_.substr(b, i_ - b));
  }

  void lex_operator(token& t) {
    // The two-character operators must stay in front, since the first match wins: with "<"
    // earlier, "<=" would split into two tokens.
    static const char* const ops[] = {"**", "==", "<>", "<=", ">=", "!=", "+", "-", "*", "/", "%",
                                      "^",  "=",  "<",  ">",  "#",  "$",  "!", "(", ")", ","};
    for (const char* op : ops) {
      size_t n = std::strlen(op);
      if (s_.substr(i_, n) == op) {
        t.type = tok::op;
        t.s = op;
        i_ += n;
        return;
      }
    }
    throw compile_error(std::string("unexpected '") + s_[i_] + "'", t.pos);
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

std::vector<token> lex(std::string_view text) {
  return lexer(text).run();
}

}  // namespace xb::expr_detail
