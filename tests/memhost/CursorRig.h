// The column list and row values a caller hands to a cursor, for the
// in-memory host's own tests.
#pragma once

#include <string>
#include <vector>

#include "host/VnTable.h"
#include "platform/Value.h"

namespace memhost_test {

// Column expressions for `columns` (made by the table) and one empty value
// per column. Everything is released at the end.
class CursorRig {
 public:
  CursorRig(VnTable* table, std::vector<uint32_t> columns) {
    for (uint32_t column : columns) {
      ExprPacket* expr = nullptr;
      if (table->CreateColumnExpr(column, &expr)) exprs.push_back(expr);
      values.push_back(new VnValue());
    }
  }
  ~CursorRig() {
    for (ExprPacket* expr : exprs) delete expr;
    for (AllType* value : values) delete value;
  }
  CursorRig(const CursorRig&) = delete;
  CursorRig& operator=(const CursorRig&) = delete;

  VnValue* value(std::size_t i) const { return static_cast<VnValue*>(values[i]); }
  // The text value i holds, or "<type n>" when it holds no text.
  std::string Text(std::size_t i) const {
    if (value(i)->type() != ALLTYPE_STRING)
      return "<type " + std::to_string(value(i)->type()) + ">";
    return std::string(value(i)->text());
  }

  ExprList exprs;
  AllTypeList values;
};

}  // namespace memhost_test
