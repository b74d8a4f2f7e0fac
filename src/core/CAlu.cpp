#include "core/CAlu.h"

namespace tq580 {

namespace {

// Low byte of x read as a signed 8-bit number, without a narrowing cast.
constexpr std::int32_t SignedByte(std::int32_t x) {
    return ((x & 0xFF) ^ 0x80) - 0x80;
}

constexpr std::int32_t Bit(bool b) {
    return static_cast<std::int32_t>(b);
}

} // namespace

CAlu::~CAlu() = default;

void CAlu::Add() {
    const std::int32_t a = operandA;
    const std::int32_t b = operandB;
    const std::int32_t c = carryIn;

    const std::int32_t u = (a & 0xFF) + (b & 0xFF) + (c & 0xFF);
    result = u & 0xFF;
    carry = Bit(u >= 256);
    digitCarry = Bit((a & 0x0F) + (b & 0x0F) + (c & 0x0F) >= 16);
    zero = Bit(result == 0);

    // The signed flags come from the true signed sum, so LE and GE are both set when it is 0.
    const std::int32_t s = SignedByte(a) + SignedByte(b) + SignedByte(c);
    overflow = Bit(s < -128 || s > 127);
    le = Bit(s <= 0);
    ge = Bit(s >= 0);
}

void CAlu::Sub() {
    const std::int32_t a = operandA;
    const std::int32_t b = operandB;
    const std::int32_t c = carryIn;

    // Subtraction goes through the adder as A + (256 - (B + borrow)). The borrow is folded into
    // the negated operand, so the adder itself runs with no carry-in.
    const std::int32_t d = (c + b) & 0xFF;
    operandB = (256 - d) & 0xFF;
    carryIn = 0;
    Add();
    // The operand latch keeps the unmasked negation: 256 when B + borrow wraps to 0.
    operandB = 256 - d;

    const std::int32_t ua = a & 0xFF;
    const std::int32_t ub = b & 0xFF;
    if (c == 0) {
        // Without a borrow the flags are those of a plain compare of A with B. This also fixes
        // the B = 0 case, where the adder sees A + 0 and would report a borrow.
        const bool aNeg = (ua & 0x80) != 0;
        const bool bNeg = (ub & 0x80) != 0;
        carry = Bit(ua >= ub);
        digitCarry = Bit((ua & 0x0F) >= (ub & 0x0F));
        zero = Bit(ua == ub);
        // A - B overflows only across signs: a negative A with a smaller magnitude part than B
        // lands positive, a positive A with a magnitude part not below B's lands negative.
        overflow = Bit((ua & 0x7F) < (ub & 0x7F) ? (aNeg && !bNeg) : (bNeg && !aNeg));
        le = Bit(SignedByte(ua) <= SignedByte(ub));
        ge = Bit(SignedByte(ua) >= SignedByte(ub));
    } else if (ua == ub) {
        // A - A - 1 is -1: strictly less, never an overflow. The adder path above already
        // gives exactly this for byte operands; it is stated here so the compare outcome
        // does not hinge on the negated operand's signed reading.
        overflow = 0;
        le = 1;
        ge = 0;
    }
}

void CAlu::DecimalAdd() {
    const std::int32_t a = operandA;
    const std::int32_t b = operandB;
    const std::int32_t c = carryIn;

    std::int32_t lo = (c & 0x0F) + (b & 0x0F) + (a & 0x0F);
    std::int32_t hi = ((c >> 4) & 0x0F) + ((b >> 4) & 0x0F) + ((a >> 4) & 0x0F);

    // A digit of 10 or more is corrected by adding 6 and dropping the nibble's carry; a digit
    // below 10 is below 16 already, so the mask leaves it alone.
    const std::int32_t dc = Bit(lo >= 10);
    lo = (lo + 6 * dc) & 0x0F;
    hi += dc;
    const std::int32_t cy = Bit(hi >= 10);
    hi = (hi + 6 * cy) & 0x0F;

    digitCarry = dc;
    carry = cy;
    result = (hi * 16 + lo) & 0xFF;
    zero = Bit(result == 0);
}

void CAlu::DecimalSub() {
    const std::int32_t a = operandA;
    const std::int32_t b = operandB;
    const std::int32_t c = carryIn;

    // Add the two's complement of B + borrow nibble by nibble. Only the borrow's low bit goes
    // into the negation; the zero test below takes it whole.
    const std::int32_t n = -(b + (c & 1));
    std::int32_t lo = (a & 0x0F) + (n & 0x0F);
    std::int32_t hi = ((a >> 4) & 0x0F) + ((n >> 4) & 0x0F);

    std::int32_t dc = Bit(lo >= 16);
    lo &= 0x0F;
    hi += dc;
    std::int32_t cy = Bit(hi >= 16);
    hi &= 0x0F;

    // Subtracting zero never borrows, but adding its two's complement (0) produces no nibble
    // carry, so the carries are forced when the low digit, or the whole of B + borrow, is zero.
    const std::int32_t t = b + c;
    cy |= Bit((t & 0xFF) == 0);
    dc |= Bit((t & 0x0F) == 0);

    // A digit that borrowed sits 6 above its decimal value (16 - 10).
    lo = (lo - 6 * (1 - dc)) & 0x0F;
    hi = (hi - 6 * (1 - cy)) & 0x0F;

    digitCarry = dc;
    carry = cy;
    result = (hi * 16 + lo) & 0xFF;
    zero = Bit(result == 0);
}

} // namespace tq580
