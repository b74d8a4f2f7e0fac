#pragma once

#include <cstdint>

namespace tq580 {

// The core's 8-bit adder: binary and packed-decimal addition and subtraction with six flags.
//
// An instruction loads the operand fields, calls one operation and copies out the result and
// whichever flags it updates. The unit never touches a register. The fields are public because
// the core reads and writes them directly on every arithmetic instruction.
//
// Flags an operation does not define keep their previous value.
class CAlu {
public:
    CAlu() = default;
    CAlu(const CAlu&) = default;
    CAlu& operator=(const CAlu&) = default;
    CAlu(CAlu&&) = default;
    CAlu& operator=(CAlu&&) = default;
    virtual ~CAlu();

    // result = operandA + operandB + carryIn; sets all six flags.
    void Add();
    // result = operandA - operandB - carryIn (carryIn is the borrow); sets all six flags.
    // Leaves operandB = 256 - ((carryIn + operandB) & 0xFF) and carryIn = 0.
    void Sub();
    // Packed BCD addition; sets result, carry, digitCarry and zero only.
    void DecimalAdd();
    // Packed BCD subtraction (carryIn is the borrow); sets result, carry, digitCarry and zero
    // only. A borrow leaves the ten's complement in result.
    void DecimalSub();

    std::int32_t carryIn = 0;  // carry into an addition, borrow into a subtraction (0 or 1)
    std::int32_t operandB = 0; // second operand, 0..255
    std::int32_t operandA = 0; // first operand, 0..255
    std::int32_t result = 0;   // 0..255
    std::int32_t carry = 0;    // STATUS C; for subtraction 1 means no borrow
    std::int32_t digitCarry = 0;
    std::int32_t zero = 0;
    std::int32_t overflow = 0;
    std::int32_t ge = 0;
    std::int32_t le = 0;
};

} // namespace tq580
