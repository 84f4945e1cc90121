#pragma once
// The expression compiler's lexer: the text of an expression cut into tokens. Private to the
// engine.
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/expr_internal.h"
#include "platform/xbase/value.h"

namespace xb::expr_detail {

enum class tok {
  end,
  number,
  text,
  date_lit,  // {^yyyy-mm-dd}, {dd.mm.yyyy}, {} (value ready in token::val)
  name,      // with an optional alias ("m.name", "chart->fixtn")
  logic,     // .T. .F. .Y. .N.
  op,        // operators and punctuation, spelt in token::s (upper case for words)
};

struct token {
  tok type = tok::end;
  std::string s;      // name, operator, or the text of a literal
  std::string alias;  // for names; upper case
  value val;          // literals
  size_t pos = 0;     // offset in the expression
};

inline bool name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool name_char(char c) {
  return name_start(c) || (c >= '0' && c <= '9');
}
inline bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The tokens of text, ending with one of type end; throws compile_error.
std::vector<token> lex(std::string_view text);

}  // namespace xb::expr_detail
