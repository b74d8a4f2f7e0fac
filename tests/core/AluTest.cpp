/*
 * Checks CAlu's binary and decimal add and subtract against hand-worked tables and against plain
 * integer arithmetic over every operand pair. Every test goes through RunOp, which presets each
 * output field to kUntouched, loads operandA, operandB and carryIn, calls one operation and
 * returns the unit by value, so a case can tell which fields an operation wrote. The tables fix
 * single results and flags, and the exhaustive loops fix result and flags for every byte or BCD
 * pair with carry-in 0 and 1. For Sub and DecimalSub, carryIn acts as a borrow, and carry comes
 * out 1 when no borrow occurs.
 */
#include "core/CAlu.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <type_traits>

namespace tq580 {
namespace {

// Picks which of the four CAlu methods RunOp calls.
enum class Op { Add, Sub, DecimalAdd, DecimalSub };

// Written into every output field before an operation: a flag still holding it afterwards was
// not touched (the operations only ever write 0 or 1).
constexpr std::int32_t kUntouched = 7;

// Operands are expected as 0 to 255 (BCD for the decimal ops) and c as 0 or 1; the returned copy
// holds the outputs and also whatever the operation left in the input fields.
CAlu RunOp(Op op, std::int32_t a, std::int32_t b, std::int32_t c) {
    CAlu alu;
    alu.result = kUntouched;
    alu.carry = kUntouched;
    alu.digitCarry = kUntouched;
    alu.zero = kUntouched;
    alu.overflow = kUntouched;
    alu.ge = kUntouched;
    alu.le = kUntouched;
    alu.operandA = a;
    alu.operandB = b;
    alu.carryIn = c;
    switch (op) {
    case Op::Add:
        alu.Add();
        break;
    case Op::Sub:
        alu.Sub();
        break;
    case Op::DecimalAdd:
        alu.DecimalAdd();
        break;
    case Op::DecimalSub:
        alu.DecimalSub();
        break;
    }
    return alu;
}

// Reads a byte 0 to 255 as two's complement: 0x7F gives 127, 0x80 gives -128, 0xFF gives -1.
constexpr std::int32_t SignedByte(std::int32_t x) {
    return x >= 128 ? x - 256 : x;
}

// Packs 0 to 99 as two BCD digits: 45 gives 4 * 16 + 5 = 0x45; callers stay below 100, since 100
// would give 0xA0, which has no valid tens digit.
constexpr std::int32_t ToBcd(std::int32_t n) {
    return (n / 10) * 16 + n % 10;
}

TEST(AluTest, StartsCleared) {
    // CAlu must have a virtual destructor, checked at compile time.
    static_assert(std::has_virtual_destructor_v<CAlu>);
    const CAlu alu;
    // A default-constructed unit holds zero in all ten inputs and outputs; the value 7 appears
    // only after RunOp presets it.
    for (const std::int32_t field : {alu.carryIn, alu.operandB, alu.operandA, alu.result, alu.carry,
                                     alu.digitCarry, alu.zero, alu.overflow, alu.ge, alu.le}) {
        EXPECT_EQ(field, 0);
    }
}

struct BinaryCase {
    const char* name;
    Op op;
    std::int32_t a, b, c;
    // The outputs are in the order of the table columns, with le before ge. Each case fills them
    // by position, so reordering these fields would silently swap the expectations.
    std::int32_t result, carry, digitCarry, zero, overflow, le, ge;
};

// Z comes from the stored byte, but LE and GE follow the sign of the exact signed result and are
// both 1 when it is zero. For example, 0x80 + 0x80 = -256 stores 0x00 with Z 1, LE 1 and GE 0. For
// Sub, c is a borrow: 0x03 - 0x03 - 1 stores 0xFF with carry 0.
TEST(AluTest, BinaryAddAndSubSetAllSixFlags) {
    // clang-format off
    const BinaryCase cases[] = {
        //  name                               op       A     B    c   res   C DC  Z OV LE GE
        {"add positive overflow",           Op::Add, 0x7F, 0x01, 0, 0x80, 0, 1, 0, 1, 0, 1},
        {"add wraps to zero",               Op::Add, 0xFF, 0x01, 0, 0x00, 1, 1, 1, 0, 1, 1},
        {"add carry-in crosses 127",        Op::Add, 0x40, 0x3F, 1, 0x80, 0, 1, 0, 1, 0, 1},
        {"add carry-in alone carries out",  Op::Add, 0xFF, 0x00, 1, 0x00, 1, 1, 1, 0, 1, 1},
        {"add negative overflow",           Op::Add, 0x80, 0x80, 0, 0x00, 1, 0, 1, 1, 1, 0},
        {"add negative, no overflow",       Op::Add, 0xF0, 0x05, 0, 0xF5, 0, 0, 0, 0, 1, 0},
        {"add plain",                       Op::Add, 0x12, 0x34, 0, 0x46, 0, 0, 0, 0, 0, 1},
        {"sub equal",                       Op::Sub, 0x05, 0x05, 0, 0x00, 1, 1, 1, 0, 1, 1},
        {"sub zero from zero",              Op::Sub, 0x00, 0x00, 0, 0x00, 1, 1, 1, 0, 1, 1},
        {"sub negative overflow",           Op::Sub, 0x80, 0x01, 0, 0x7F, 1, 0, 0, 1, 1, 0},
        {"sub positive overflow",           Op::Sub, 0x7F, 0x80, 0, 0xFF, 0, 1, 0, 1, 0, 1},
        {"sub unsigned borrow",             Op::Sub, 0x01, 0x02, 0, 0xFF, 0, 0, 0, 0, 1, 0},
        {"sub signed and unsigned differ",  Op::Sub, 0x01, 0xFF, 0, 0x02, 0, 0, 0, 0, 0, 1},
        {"sub equal with borrow",           Op::Sub, 0x03, 0x03, 1, 0xFF, 0, 0, 0, 0, 1, 0},
        {"sub borrow wraps B to zero",      Op::Sub, 0x10, 0xFF, 1, 0x10, 0, 0, 0, 0, 0, 1},
        {"sub borrow makes zero",           Op::Sub, 0x05, 0x04, 1, 0x00, 1, 1, 1, 0, 1, 1},
        {"sub borrow, digit borrow",        Op::Sub, 0x50, 0x20, 1, 0x2F, 1, 0, 0, 0, 0, 1},
        {"sub borrow, overflow",            Op::Sub, 0x80, 0x7F, 1, 0x00, 1, 0, 1, 1, 1, 0},
        {"sub borrow, A below B",           Op::Sub, 0x03, 0x05, 1, 0xFD, 0, 0, 0, 0, 1, 0},
    };
    // clang-format on
    for (const BinaryCase& k : cases) {
        SCOPED_TRACE(k.name);
        const CAlu alu = RunOp(k.op, k.a, k.b, k.c);
        EXPECT_EQ(alu.result, k.result);
        EXPECT_EQ(alu.carry, k.carry);
        EXPECT_EQ(alu.digitCarry, k.digitCarry);
        EXPECT_EQ(alu.zero, k.zero);
        EXPECT_EQ(alu.overflow, k.overflow);
        EXPECT_EQ(alu.le, k.le);
        EXPECT_EQ(alu.ge, k.ge);
        // Only operandA is checked here, since Sub rewrites operandB.
        EXPECT_EQ(alu.operandA, k.a);
    }
}

TEST(AluTest, SubLeavesNegatedOperandAndClearsCarryIn) {
    struct Case {
        // operandBAfter is the value Sub leaves in operandB.
        std::int32_t a, b, c, operandBAfter;
    };
    // Sub leaves 256 minus (B + borrow) taken mod 256. B 3 with no borrow gives 253, B 3 with a
    // borrow gives 252, and a sum of 0 or 256 gives 256.
    const Case cases[] = {
        {0x05, 0x03, 0, 253},
        {0x03, 0x03, 1, 252},
        {0x00, 0x00, 0, 256}, // B + borrow = 0: the latch holds 256, not 0
        {0x10, 0xFF, 1, 256}, // B + borrow wraps to 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "A=" << k.a << " B=" << k.b << " c=" << k.c);
        const CAlu alu = RunOp(Op::Sub, k.a, k.b, k.c);
        EXPECT_EQ(alu.operandB, k.operandBAfter);
        // carryIn is left 0 whatever borrow came in.
        EXPECT_EQ(alu.carryIn, 0);
    }
}

TEST(AluTest, AddAndSubMatchByteArithmeticForAllOperands) {
    // Walks all 256 * 256 * 2 = 131072 input sets; ASSERT rather than EXPECT stops at the first
    // mismatch instead of reporting thousands.
    for (std::int32_t a = 0; a < 256; ++a) {
        for (std::int32_t b = 0; b < 256; ++b) {
            for (std::int32_t c = 0; c < 2; ++c) {
                const std::int32_t sum = a + b + c;
                const CAlu add = RunOp(Op::Add, a, b, c);
                ASSERT_EQ(add.result, sum & 0xFF) << a << " + " << b << " + " << c;
                // The add carry is bit 8 of the exact sum: 0xFF + 0x00 + 1 = 256 gives result 0
                // and carry 1.
                ASSERT_EQ(add.carry, sum >= 256 ? 1 : 0) << a << " + " << b << " + " << c;

                const std::int32_t diff = a - b - c;
                // Overflow is judged on the signed reading with the borrow: 0x80 - 0x01 is -128 -
                // 1 = -129, which lies outside -128 to 127.
                const std::int32_t signedDiff = SignedByte(a) - SignedByte(b) - c;
                const CAlu sub = RunOp(Op::Sub, a, b, c);
                ASSERT_EQ(sub.result, diff & 0xFF) << a << " - " << b << " - " << c;
                // A carry of 1 means the unsigned difference needed no borrow.
                ASSERT_EQ(sub.carry, diff >= 0 ? 1 : 0) << a << " - " << b << " - " << c;
                ASSERT_EQ(sub.zero, (diff & 0xFF) == 0 ? 1 : 0) << a << " - " << b << " - " << c;
                ASSERT_EQ(sub.overflow, signedDiff < -128 || signedDiff > 127 ? 1 : 0)
                    << a << " - " << b << " - " << c;
            }
        }
    }
}

struct DecimalCase {
    const char* name;
    Op op;
    std::int32_t a, b, c;
    // There are no overflow, le or ge expectations, because the decimal ops must leave those
    // fields at kUntouched.
    std::int32_t result, carry, digitCarry, zero;
};

TEST(AluTest, DecimalOpsSetFourFlagsAndKeepTheRest) {
    // clang-format off
    const DecimalCase cases[] = {
        //  name                                 op              A     B    c   res   C DC  Z
        {"dadd digit carry",                  Op::DecimalAdd, 0x45, 0x38, 0, 0x83, 0, 1, 0},
        {"dadd wraps to zero",                Op::DecimalAdd, 0x99, 0x01, 0, 0x00, 1, 1, 1},
        {"dadd plain",                        Op::DecimalAdd, 0x12, 0x34, 0, 0x46, 0, 0, 0},
        {"dadd carry-in makes digit carry",   Op::DecimalAdd, 0x09, 0x00, 1, 0x10, 0, 1, 0},
        {"dadd tens carry only",              Op::DecimalAdd, 0x50, 0x50, 0, 0x00, 1, 0, 1},
        {"dadd largest",                      Op::DecimalAdd, 0x99, 0x99, 1, 0x99, 1, 1, 0},
        {"dsub plain",                        Op::DecimalSub, 0x25, 0x13, 0, 0x12, 1, 1, 0},
        {"dsub zero subtrahend",              Op::DecimalSub, 0x42, 0x00, 0, 0x42, 1, 1, 0},
        {"dsub borrow, ten's complement",     Op::DecimalSub, 0x13, 0x25, 0, 0x88, 0, 0, 0},
        {"dsub digit borrow only",            Op::DecimalSub, 0x42, 0x05, 0, 0x37, 1, 0, 0},
        {"dsub zero low digit",               Op::DecimalSub, 0x42, 0x10, 0, 0x32, 1, 1, 0},
        {"dsub borrow-in makes zero",         Op::DecimalSub, 0x50, 0x49, 1, 0x00, 1, 0, 1},
        {"dsub borrow-in from zero",          Op::DecimalSub, 0x00, 0x00, 1, 0x99, 0, 0, 0},
    };
    // clang-format on
    for (const DecimalCase& k : cases) {
        SCOPED_TRACE(k.name);
        const CAlu alu = RunOp(k.op, k.a, k.b, k.c);
        EXPECT_EQ(alu.result, k.result);
        EXPECT_EQ(alu.carry, k.carry);
        EXPECT_EQ(alu.digitCarry, k.digitCarry);
        EXPECT_EQ(alu.zero, k.zero);
        // The three flags the decimal ops don't set must still hold the preset.
        EXPECT_EQ(alu.overflow, kUntouched);
        EXPECT_EQ(alu.le, kUntouched);
        EXPECT_EQ(alu.ge, kUntouched);
        EXPECT_EQ(alu.operandA, k.a);
        // Unlike Sub, the decimal ops leave operandB and carryIn as loaded.
        EXPECT_EQ(alu.operandB, k.b);
        EXPECT_EQ(alu.carryIn, k.c);
    }
}

TEST(AluTest, DecimalOpsMatchDecimalArithmeticForAllBcdOperands) {
    // Only valid BCD inputs, 0x00 to 0x99, are tried: 100 * 100 * 2 = 20000 sets.
    for (std::int32_t a = 0; a < 100; ++a) {
        for (std::int32_t b = 0; b < 100; ++b) {
            for (std::int32_t c = 0; c < 2; ++c) {
                const std::int32_t sum = a + b + c;
                const CAlu add = RunOp(Op::DecimalAdd, ToBcd(a), ToBcd(b), c);
                ASSERT_EQ(add.result, ToBcd(sum % 100)) << a << " + " << b << " + " << c;
                ASSERT_EQ(add.carry, sum >= 100 ? 1 : 0) << a << " + " << b << " + " << c;
                ASSERT_EQ(add.digitCarry, a % 10 + b % 10 + c >= 10 ? 1 : 0)
                    << a << " + " << b << " + " << c;

                const std::int32_t diff = a - b - c;
                const CAlu sub = RunOp(Op::DecimalSub, ToBcd(a), ToBcd(b), c);
                // A borrow wraps to the ten's complement: 13 - 25 = -12 gives (-12 + 100) % 100 =
                // 88, stored as 0x88.
                ASSERT_EQ(sub.result, ToBcd((diff + 100) % 100)) << a << " - " << b << " - " << c;
                ASSERT_EQ(sub.carry, diff >= 0 ? 1 : 0) << a << " - " << b << " - " << c;
                // digitCarry is 1 when the low digits subtract without a borrow: for 42 - 05, 2 -
                // 5 < 0, so it is 0.
                ASSERT_EQ(sub.digitCarry, a % 10 - b % 10 - c >= 0 ? 1 : 0)
                    << a << " - " << b << " - " << c;
                // diff reaches -100 only at 0 - 99 - 1, which wraps to 0x00 and so counts as zero.
                ASSERT_EQ(sub.zero, diff == 0 || diff == -100 ? 1 : 0)
                    << a << " - " << b << " - " << c;
            }
        }
    }
}

} // namespace
} // namespace tq580
