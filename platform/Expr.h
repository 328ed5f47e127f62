// The platform's concrete expressions, for hosts that read them.
#pragma once

#include <cstdint>

#include "host/ExprPacket.h"
#include "host/Memory.h"

class AllType;

// Stands for column `column` of a table.
class ColumnExprPacket final : public ExprPacket, public FallocObject {
 public:
  explicit ColumnExprPacket(uint32_t column) : column_(column) {}
  uint32_t column() const { return column_; }

 private:
  uint32_t column_;
};

// A new column expression, or null when memory cannot be had.
ExprPacket* CreateColumnExprPacket(uint32_t column);

// An operator applied to a column and a value; both are its own copies.
class OperatorExprPacket final : public ExprPacket, public FallocObject {
 public:
  OperatorExprPacket(uint32_t column, unsigned char op, AllType* value, OperandSide side,
                     bool negate);
  ~OperatorExprPacket() override;
  OperatorExprPacket(const OperatorExprPacket&) = delete;
  OperatorExprPacket& operator=(const OperatorExprPacket&) = delete;

  uint32_t column() const { return column_; }
  unsigned char op() const { return op_; }
  const AllType* value() const { return value_; }
  OperandSide side() const { return side_; }
  bool negate() const { return negate_; }

 private:
  uint32_t column_;
  unsigned char op_;
  AllType* value_;
  OperandSide side_;
  bool negate_;
};
