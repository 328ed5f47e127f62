// The platform expressions: a column, and an operator over a column and a
// value. An operator expression owns its copy of the value.
#include "platform/Expr.h"

#include "platform/ExactCast.h"
#include "platform/FaultInjection.h"
#include "platform/Value.h"

ExprPacket* CreateColumnExprPacket(uint32_t column) {
  try {
    return new ColumnExprPacket(column);
  } catch (...) {
    return nullptr;
  }
}

OperatorExprPacket::OperatorExprPacket(uint32_t column, unsigned char op, AllType* value,
                                       OperandSide side, bool negate)
    : column_(column), op_(op), value_(value), side_(side), negate_(negate) {}

OperatorExprPacket::~OperatorExprPacket() { delete value_; }

ExprPacket* CreateOperatorExprPacket(const ExprPacket* column, unsigned char op,
                                     const AllType* value, ExprPacket::OperandSide side,
                                     bool negate) {
  if (fault::ShouldFail("CreateOperatorExprPacket")) return nullptr;
  // Only a column of this library names a column; a filter needs a value.
  const ColumnExprPacket* columnExpr = ExactCast<const ColumnExprPacket>(column);
  if (columnExpr == nullptr || value == nullptr) return nullptr;
  VnValue* copy = nullptr;
  try {
    copy = new VnValue();
  } catch (...) {
    return nullptr;
  }
  // The copy is made here, not through CreateAllType, so that a refusal
  // planned for CreateAllType never lands inside this operation.
  copy->Assign(value);
  const VnValue* source = ExactCast<const VnValue>(value);
  if (copy->type() == ALLTYPE_NONE || (source != nullptr && copy->type() != source->type())) {
    delete copy;
    return nullptr;
  }
  try {
    return new OperatorExprPacket(columnExpr->column(), op, copy, side, negate);
  } catch (...) {
    delete copy;
    return nullptr;
  }
}
