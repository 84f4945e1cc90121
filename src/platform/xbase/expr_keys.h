#pragma once
// How an expression builds an index key. The usual tag keys (fields joined with '+', DTOS()
// of a date, STR() of a whole number) are appended straight from the record's bytes; the rest
// is evaluated. Private to the engine.
#include <string>
#include <vector>

#include "platform/xbase/expr_internal.h"
#include "platform/xbase/structure.h"

namespace xb::expr_detail {

class key_plan {
 public:
  // The plan for an expression's tree; empty when its key is simply key_of(eval()).
  static key_plan of(const node* root);
  bool empty() const { return segments_.empty(); }
  // The key of the record that c runs on (c.record is not null).
  std::string build(const eval_ctx& c) const;

 private:
  // One piece of a text key, appended straight from the record where the shape allows.
  struct segment {
    enum kind_t { raw, dtos, str_int, general } kind = general;
    field_def f;
    int width = 0;
    const node* n = nullptr;
  };
  static segment make_segment(const node* n);
  // The pieces of a text key joined with '+', in order.
  static void collect_segments(const node* n, std::vector<segment>& out);

  std::vector<segment> segments_;
  size_t size_ = 0;  // what the pieces usually add up to
};

}  // namespace xb::expr_detail
