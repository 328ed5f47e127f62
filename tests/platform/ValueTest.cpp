/*
 * Checks how values are parsed from text, compared, read back, overwritten and copied, and who
 * frees the geometry or text bytes they hold. A value comes either from a factory, StringToAlltype
 * or CreateAllType, whose result the test deletes, or is a local VnValue filled by setters.
 * Table-driven tests run their rows through one loop, with a trace or message that names the
 * failing row. Tests that watch for leaks open a LiveBlockCheck first and expect Leaked() to be 0
 * at the end, so factory results have to be deleted before that last line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Expr.h"
#include "platform/Geometry.h"
#include "platform/Value.h"
#include "LiveBlocks.h"

namespace {

using platform_test::LiveBlockCheck;

// The size is what ToString is told, not the size of the real buffer, so a test can provoke a cut
// with a small number. It must stay at or below 256. The returned string is a copy, so it outlives
// the local buffer.
std::string Text(const AllType* value, int size = 256) {
  char buffer[256];
  value->ToString(buffer, size, -1, false);
  return buffer;
}

// The rows sit on the edges of the rules. Blanks around a number are skipped, but blanks inside it
// or a trailing letter refuse it. 32767 fits ALLTYPE_SHORT and 32768 does not, and the 64-bit
// limits are tried in the same way. Empty text gives no value even for ALLTYPE_STRING.
TEST(ValueParsing, IntegerTextAndRealTypes) {
  const struct {
    const char* text;
    ALLTYPE_TYPE type;
    const char* expected;  // null: no value
  } cases[] = {
      {"42", ALLTYPE_LONG, "42"},
      {"  -17 ", ALLTYPE_LONG, "-17"},
      {"+5", ALLTYPE_SHORT, "5"},
      {"", ALLTYPE_LONG, nullptr},
      {"", ALLTYPE_STRING, nullptr},
      {"   ", ALLTYPE_LONG, nullptr},
      {"12a", ALLTYPE_LONG, nullptr},
      {"1 2", ALLTYPE_LONG, nullptr},
      {"-", ALLTYPE_LONG, nullptr},
      {"2.5", ALLTYPE_LONG, nullptr},
      {"32767", ALLTYPE_SHORT, "32767"},
      {"32768", ALLTYPE_SHORT, nullptr},
      {"-32768", ALLTYPE_SHORT, "-32768"},
      {"65535", ALLTYPE_USHORT, "65535"},
      {"-1", ALLTYPE_USHORT, nullptr},
      {"2147483647", ALLTYPE_LONG, "2147483647"},
      {"2147483648", ALLTYPE_LONG, nullptr},
      {"-9223372036854775808", ALLTYPE_INT64, "-9223372036854775808"},
      {"9223372036854775808", ALLTYPE_INT64, nullptr},
      {"Main St", ALLTYPE_STRING, "Main St"},
      {" x ", ALLTYPE_STRING, " x "},  // text is taken as it is
      {"2.5", ALLTYPE_DOUBLE, "2.5"},
      {" -0.125 ", ALLTYPE_DOUBLE, "-0.125"},
      {"1e3", ALLTYPE_DOUBLE, "1000"},
      {"abc", ALLTYPE_DOUBLE, nullptr},
      {"nan", ALLTYPE_DOUBLE, nullptr},
      {"12", ALLTYPE_GEOMETRY, nullptr},
      {"12", ALLTYPE_NONE, nullptr},
  };
  LiveBlockCheck blocks;
  for (const auto& c : cases) {
    // The quotes make blank and empty texts visible in a failure message.
    SCOPED_TRACE(std::string("'") + c.text + "' as " + std::to_string(c.type));
    AllType* value = StringToAlltype(c.text, c.type, -1, false);
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(Text(value), c.expected);
    }
    // Runs for refused rows too, where value is null and delete does nothing.
    delete value;
  }
  EXPECT_EQ(blocks.Leaked(), 0);
}

// A value holding 7 is offered two texts it must refuse: a word for a number, and empty text for a
// string. Type and number are checked afterwards, because a setter that changed the type before
// parsing would leave a half-changed value behind the false result.
TEST(ValueParsing, RefusedTextLeavesTheValueAsItWas) {
  VnValue value;
  value.SetInteger(ALLTYPE_LONG, 7);
  EXPECT_FALSE(value.SetFromString("seven", ALLTYPE_LONG, -1, false));
  EXPECT_FALSE(value.SetFromString("", ALLTYPE_STRING, -1, false));
  EXPECT_EQ(value.type(), ALLTYPE_LONG);
  EXPECT_EQ(value.integer(), 7);
  EXPECT_TRUE(value.SetFromString("Oak", ALLTYPE_STRING, -1, false));
  EXPECT_EQ(value.type(), ALLTYPE_STRING);
  EXPECT_EQ(value.text(), "Oak");
}

TEST(ValueCompare, TextIgnoresCaseNumbersByValueEmptyEqualsNothing) {
  VnValue mainLower, mainUpper, abc, abd, textTen, shortFive, bigFive, three, twoAndHalf, empty,
      empty2, top, twoPow63;
  mainLower.SetText("main street", 11);
  mainUpper.SetText("Main Street", 11);
  abc.SetText("ABC", 3);
  abd.SetText("abd", 3);
  textTen.SetText("10", 2);
  shortFive.SetInteger(ALLTYPE_SHORT, 5);
  bigFive.SetInteger(ALLTYPE_INT64, 5);
  three.SetInteger(ALLTYPE_LONG, 3);
  twoAndHalf.SetDouble(2.5);
  // INT64_MAX is 2^63 - 1, one below the double. Turning the integer into a double first would
  // make both sides 2^63 and report them equal, so the expected eCmpLess holds only for an exact
  // comparison.
  top.SetInteger(ALLTYPE_INT64, INT64_MAX);
  twoPow63.SetDouble(9223372036854775808.0);  // INT64_MAX as a double rounds up to 2^63
  const struct {
    const VnValue* a;
    const VnValue* b;
    ALLTYPE_CMP expected;
  } cases[] = {
      {&mainLower, &mainUpper, eCmpEqual},
      {&abc, &abd, eCmpLess},
      {&abd, &abc, eCmpGreater},
      {&shortFive, &bigFive, eCmpEqual},  // integer types compare by value
      {&three, &twoAndHalf, eCmpGreater},
      {&twoAndHalf, &three, eCmpLess},
      {&top, &twoPow63, eCmpLess},
      {&textTen, &three, eCmpNone},  // different kinds
      {&empty, &empty2, eCmpNone},
      {&empty, &three, eCmpNone},
      {&three, &empty, eCmpNone},
  };
  // The member function and the free function must give the same answer for each pair. The less
  // and greater rows also appear with their sides swapped.
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.a) + " / " + Text(c.b));
    EXPECT_EQ(c.a->Compare(c.b), c.expected);
    EXPECT_EQ(CmpAllType(c.a, c.b, false), c.expected);
  }
  // A null right side is a legal argument and compares as eCmpNone, like an empty value.
  EXPECT_EQ(CmpAllType(&three, nullptr, false), eCmpNone);
}

// The direction of the case folding decides the order of the characters between 'Z' and 'a'.
// Folded to upper case, 'a' is 65 and sorts before '[' (91) and '_' (95). Folded to lower case it
// would be 97 and sort after both, which would flip these signs.
TEST(ValueCompare, TextOrderIsByteOrderOfUpperCaseForms) {
  EXPECT_EQ(CompareTextNoCase("Oak", 3, "OAK", 3), 0);
  // The common part is equal after folding, so the shorter text sorts first.
  EXPECT_LT(CompareTextNoCase("abc", 3, "ABCD", 4), 0);
  EXPECT_GT(CompareTextNoCase("[", 1, "a", 1), 0);      // '[' after 'A'
  EXPECT_GT(CompareTextNoCase("_", 1, "a", 1), 0);      // '_' (95) after 'A' (65)
  // Bytes of UTF-8 sequences are not folded: 0x89 before 0xA9.
  EXPECT_LT(CompareTextNoCase("\xC3\x89", 2, "\xC3\xA9", 2), 0);
  // 0xC3 is 195 as an unsigned byte and so comes after 'Z' (90). Compared as signed characters it
  // would be -61 and come first.
  EXPECT_GT(CompareTextNoCase("\xC3\xA9", 2, "z", 1), 0);
}

// Numbers outside 32 bits stop at the nearest limit and still count as read: 5000000000 gives
// 2147483647. Text gives its leading number, so "12A" reads as 12 unless strict is set, which
// refuses the leftover letter. The double -2.5 gives -3, which neither truncation nor rounding
// half to even would produce. An empty value reads as 0 with success.
TEST(ValueReading, GetLongSaturatesAndParsesText) {
  const struct {
    const char* name;
    // Lambdas without captures convert to this plain pointer, so each row can carry its own setter
    // call.
    void (*fill)(VnValue*);
    bool strict;
    bool ok;
    int32_t expected;
  } cases[] = {
      {"int64 above", [](VnValue* v) { v->SetInteger(ALLTYPE_INT64, 5000000000LL); }, false, true,
       2147483647},
      {"int64 below", [](VnValue* v) { v->SetInteger(ALLTYPE_INT64, -5000000000LL); }, false, true,
       -2147483647 - 1},
      {"text digits", [](VnValue* v) { v->SetText(" 99999999999", 12); }, false, true, 2147483647},
      {"text 12A", [](VnValue* v) { v->SetText("12A", 3); }, false, true, 12},
      {"text 12A strict", [](VnValue* v) { v->SetText("12A", 3); }, true, false, 0},
      {"text word", [](VnValue* v) { v->SetText("Main", 4); }, false, false, 0},
      {"double", [](VnValue* v) { v->SetDouble(-2.5); }, false, true, -3},
      {"empty", [](VnValue*) {}, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VnValue value;
    c.fill(&value);
    // 77 is no expected result, so the check on out also shows that a refused read writes 0
    // instead of leaving the variable alone.
    int32_t out = 77;
    EXPECT_EQ(value.GetLong(&out, c.strict), c.ok);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(ValueReading, ToStringCutsToTheBufferWithoutSplittingACharacter) {
  VnValue value;
  value.SetText("Main Street", 11);
  // The size includes the terminating zero, so 5 leaves room for the four bytes of "Main".
  EXPECT_EQ(Text(&value, 5), "Main");
  value.SetText("Caf\xC3\xA9", 5);
  EXPECT_EQ(Text(&value, 6), "Caf\xC3\xA9");  // fits exactly
  // Four bytes of room would hold "Caf" and 0xC3, the first half of the two-byte character. That
  // half is dropped too, so the result stays valid UTF-8.
  EXPECT_EQ(Text(&value, 5), "Caf");          // the cut would split the é
  value.SetDouble(0.1);
  EXPECT_EQ(Text(&value), "0.1");
  value.SetDouble(1e20);
  EXPECT_EQ(Text(&value), "1e+20");
  value.SetInteger(ALLTYPE_INT64, -9000000000LL);
  EXPECT_EQ(Text(&value), "-9000000000");
  value.SetEmpty();
  EXPECT_EQ(Text(&value), "");
  value.SetText("say \"hi\"", 8);
  char quoted[32];
  // The last argument asks for quoting: the text is wrapped in quotes and each quote inside it is
  // doubled.
  value.ToString(quoted, sizeof quoted, -1, true);
  EXPECT_STREQ(quoted, "\"say \"\"hi\"\"\"");
}

// Each ownership code, then a copy of the value: what the values hold and
// that nothing is left behind once the caller has deleted its part.
TEST(ValueGeometryOwnership, EachCodeLeavesNoBlockBehind) {
  const struct {
    ALLTYPE_OWNERSHIP ownership;
    bool samePointer;    // the value holds the very object handed over
    bool callerDeletes;  // the caller keeps its object
    bool copySharesIt;   // a copy of the value points at the same object
  } cases[] = {
      {eOwnTakeOver, true, false, false},
      {eOwnCopy, false, true, false},
      {eOwnBorrow, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ownership);
    // A new check for each row ties a leaked block to the ownership code that caused it.
    LiveBlockCheck blocks;
    VnGeometry* point = VnGeometry::MakePoint(LPOINT{3, 4});
    ASSERT_NE(point, nullptr);
    AllType* value = CreateAllType(point, nullptr, c.ownership);
    ASSERT_NE(value, nullptr);
    const GeoObject* held = nullptr;
    ASSERT_TRUE(value->GetGeoObject(&held, false));
    // Compares addresses, not coordinates, since a copied point has the same coordinates and would
    // hide the difference.
    EXPECT_EQ(held == point, c.samePointer);
    EXPECT_EQ(held->GetStartPoint().x, 3);
    EXPECT_EQ(Text(value), "<geometry>");

    // Copying a value follows how the source holds its geometry: an owned object is duplicated, a
    // borrowed one is pointed at again.
    AllType* copy = CreateAllType(value);
    ASSERT_NE(copy, nullptr);
    const GeoObject* copied = nullptr;
    ASSERT_TRUE(copy->GetGeoObject(&copied, false));
    EXPECT_EQ(copied == held, c.copySharesIt);
    EXPECT_EQ(copied->GetStartPoint().y, 4);

    delete copy;
    delete value;
    // Both values are gone by now, so reading the point shows that neither freed it. With
    // eOwnTakeOver the value has already deleted the point, and a second delete here would be a
    // double free.
    if (c.callerDeletes) {
      EXPECT_EQ(point->GetStartPoint().x, 3);  // still alive and whole
      delete point;
    }
    EXPECT_EQ(blocks.Leaked(), 0);
  }
}

TEST(ValueGeometryOwnership, ReplacingOrAssigningReleasesAnOwnedGeometry) {
  LiveBlockCheck blocks;
  // On the heap so that it can be deleted before the leak check while it still owns the line. The
  // test thus covers release by Assign and release by the destructor.
  VnValue* value = new VnValue();
  value->SetGeometry(VnGeometry::MakePoint(LPOINT{1, 1}), eOwnTakeOver);
  VnValue text;
  text.SetText("Elm", 3);
  value->Assign(&text);
  EXPECT_EQ(value->type(), ALLTYPE_STRING);
  EXPECT_EQ(value->geometry(), nullptr);
  value->SetGeometry(VnGeometry::MakeLine(LPOINT{0, 0}, LPOINT{1, 0}), eOwnTakeOver);
  const GeoObject* none = nullptr;
  // Asking a text value for a geometry fails and leaves the pointer null.
  EXPECT_FALSE(text.GetGeoObject(&none, false));
  EXPECT_EQ(none, nullptr);
  delete value;
  EXPECT_EQ(blocks.Leaked(), 0);
}

// The bytes a lent text points at (a table's text pool, say).
const char kLentElm[] = "Elmwood";
// Longer than a value holds in itself.
const char kLongName[] = "Avenue of the Grand Army of the Republic, between 1st and 2nd";

// A value overwritten by an Assign or a setter holds exactly the new
// content, whatever it held before: no text, number or kind of the old one
// shows through (the same-kind overwrites skip work).
TEST(ValueOverwrite, AssignAndSettersLeaveOnlyTheNewContent) {
  using Fill = void (*)(VnValue*);
  // The 14 kinds are tried in every ordered pair, a kind after itself included. Some differ only
  // slightly, to catch a shortcut that keeps old content: "Elm" and "ELM" are equal when case is
  // ignored, "Elm" is the start of "Elmwood", and the long and the short 7 differ only in type.
  const struct {
    const char* name;
    Fill fill;
  } kinds[] = {
      {"empty", [](VnValue* v) { v->SetEmpty(); }},
      {"text Elm", [](VnValue* v) { v->SetText("Elm", 3); }},
      {"text Elmwood", [](VnValue* v) { v->SetText("Elmwood", 7); }},
      {"text ELM", [](VnValue* v) { v->SetText("ELM", 3); }},
      {"empty text", [](VnValue* v) { v->SetText("", 0); }},
      {"lent Elm", [](VnValue* v) { v->LendText(kLentElm, 3); }},
      {"text of 60 bytes", [](VnValue* v) { v->SetText(kLongName, 60); }},
      {"its own text's tail",  // the value's own bytes, moved within it
       [](VnValue* v) {
         v->SetText(kLongName, 60);
         // The source lies inside the text being replaced: bytes 4 to 59 of the 60 just stored.
         // SetText must neither free nor overwrite those bytes before it has moved them.
         v->SetText(v->text().data() + 4, 56);
       }},
      {"lent Elmwood", [](VnValue* v) { v->LendText(kLentElm, 7); }},
      {"long 7", [](VnValue* v) { v->SetInteger(ALLTYPE_LONG, 7); }},
      {"short 7", [](VnValue* v) { v->SetInteger(ALLTYPE_SHORT, 7); }},
      {"int64 big", [](VnValue* v) { v->SetInteger(ALLTYPE_INT64, int64_t{1} << 40); }},
      {"real", [](VnValue* v) { v->SetDouble(2.5); }},
      {"owned point",
       [](VnValue* v) { v->SetGeometry(VnGeometry::MakePoint(LPOINT{1, 2}), eOwnTakeOver); }},
  };
  // Reads all the getters whatever the type, so a leftover number under a text, or a leftover text
  // under a number, is found as well.
  auto expectSame = [](const VnValue& got, const VnValue& want, const std::string& what) {
    EXPECT_EQ(got.type(), want.type()) << what;
    EXPECT_EQ(got.text(), want.text()) << what;
    EXPECT_EQ(got.LendsText(), want.LendsText()) << what;
    EXPECT_EQ(got.integer(), want.integer()) << what;
    EXPECT_EQ(got.real(), want.real()) << what;
    // Only the presence of a geometry is compared, because each fill makes a point of its own and
    // the addresses differ.
    EXPECT_EQ(got.geometry() == nullptr, want.geometry() == nullptr) << what;
  };
  LiveBlockCheck blocks;
  for (const auto& before : kinds) {
    for (const auto& after : kinds) {
      const std::string what = std::string(before.name) + " then " + after.name;
      // Filled from a fresh value, this is the reference for both routes: filling over the old
      // content, and assigning over it.
      VnValue want;
      after.fill(&want);
      VnValue bySetter;
      before.fill(&bySetter);
      after.fill(&bySetter);
      expectSame(bySetter, want, what + " (setter)");
      VnValue byAssign;
      before.fill(&byAssign);
      byAssign.Assign(&want);
      expectSame(byAssign, want, what + " (assign)");
    }
  }
  EXPECT_EQ(blocks.Leaked(), 0);
}

// A lent text is read where the lender keeps it, and copies lend it on as
// copies of a borrowed geometry borrow it; an owned text is copied.
TEST(ValueLentText, CopiesLendOnAndOwnedTextIsCopied) {
  LiveBlockCheck blocks;
  std::string lender = "Maple Avenue North";
  VnValue lent;
  lent.LendText(lender.data(), lender.size());
  EXPECT_TRUE(lent.LendsText());
  // Equal addresses, not just equal text, prove that nothing was copied.
  EXPECT_EQ(lent.text().data(), lender.data());
  char text[64];
  EXPECT_STREQ(lent.ToString(text, sizeof text, -1, false), "Maple Avenue North");

  VnValue copy;
  copy.SetInteger(ALLTYPE_LONG, 3);
  copy.Assign(&lent);
  EXPECT_EQ(copy.text().data(), lender.data());
  AllType* made = CreateAllType(&lent);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<VnValue*>(made)->text().data(), lender.data());
  delete made;

  VnValue owned;
  owned.SetText("maple avenue north", 18);
  EXPECT_EQ(lent.Compare(&owned), eCmpEqual);
  copy.Assign(&owned);  // over a lent text: its own copy
  EXPECT_FALSE(copy.LendsText());
  EXPECT_NE(copy.text().data(), owned.text().data());
  EXPECT_EQ(copy.text(), "maple avenue north");

  // Taking its own copy of the bytes it lends, a value no longer needs the lender.
  lent.SetText(lent.text().data(), lent.text().size());
  // The same length keeps the string in its buffer, so a value still pointing there would now read
  // x's.
  lender.assign(lender.size(), 'x');
  EXPECT_FALSE(lent.LendsText());
  EXPECT_EQ(lent.text(), "Maple Avenue North");
  int32_t number = 0;
  lent.LendText("12B", 3);
  EXPECT_TRUE(lent.GetLong(&number, false));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(blocks.Leaked(), 0);
}

TEST(OperatorExpression, KeepsItsOwnCopiesOfColumnAndValue) {
  LiveBlockCheck blocks;
  ExprPacket* column = CreateColumnExprPacket(6);
  ASSERT_NE(column, nullptr);
  VnGeometry* point = VnGeometry::MakePoint(LPOINT{5, 9});
  AllType* value = CreateAllType(point, nullptr, eOwnTakeOver);
  ASSERT_NE(value, nullptr);
  ExprPacket* filter =
      CreateOperatorExprPacket(column, eOpContainsPoint, value, ExprPacket::eRight, false);
  ASSERT_NE(filter, nullptr);
  // The value owns the point, but the pointer stays good until the value is deleted on the next
  // line. The filter must have made its copy at creation, so it still holds (5, 9) when it is read
  // below.
  point->SetPoint(LPOINT{7, 7});  // later moves do not reach the filter
  delete value;
  delete column;
  // Column and value are already deleted, so whatever is read through op has to belong to the
  // filter itself.
  const OperatorExprPacket* op = dynamic_cast<const OperatorExprPacket*>(filter);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->column(), 6u);
  EXPECT_EQ(op->op(), eOpContainsPoint);
  EXPECT_EQ(op->side(), ExprPacket::eRight);
  EXPECT_FALSE(op->negate());
  const GeoObject* held = nullptr;
  ASSERT_TRUE(op->value()->GetGeoObject(&held, false));
  EXPECT_EQ(held->GetStartPoint().x, 5);
  EXPECT_EQ(held->GetStartPoint().y, 9);
  delete filter;

  // Not a column of this library, or no value: no expression.
  VnValue five;
  five.SetInteger(ALLTYPE_LONG, 5);
  // A refused creation takes nothing over: five is a local, and the column packet of the next call
  // is still deleted by the test.
  EXPECT_EQ(CreateOperatorExprPacket(nullptr, eOpContainsPoint, &five, ExprPacket::eRight, false),
            nullptr);
  ExprPacket* other = CreateColumnExprPacket(1);
  EXPECT_EQ(CreateOperatorExprPacket(other, eOpContainsPoint, nullptr, ExprPacket::eRight, false),
            nullptr);
  delete other;
  EXPECT_EQ(blocks.Leaked(), 0);
}

}  // namespace
