// The expression library: column expressions and filters for cursors.
#pragma once

class AllType;

class ExprPacket {
 public:
  enum OperandSide { eLeft = 0, eRight = 1 };
  virtual ~ExprPacket() = default;
};

// Operator codes.
enum : unsigned char {
  eOpContainsPoint = 31  // the geometry in the column contains the point value
};

// A new expression applying `op` to `column` and `value` (both copied), or
// null. With eOpContainsPoint it selects the rows whose geometry in that
// column contains the point, boundary included.
ExprPacket* CreateOperatorExprPacket(const ExprPacket* column, unsigned char op,
                                     const AllType* value, ExprPacket::OperandSide side,
                                     bool negate);
