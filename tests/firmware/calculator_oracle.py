#!/usr/bin/env python3
"""What the demo calculator must show for an expression, computed with exact decimal arithmetic.

Reads one expression a line as a prefix tree: a number ("12.5"), or "(OP ARG...)" with OP one of
+ - * / (two arguments) and neg sqrt sq pct (one). Writes one line for each: the digit line as
the test decoder reads it ("0.333333333", "-2.5", "1.428571-04", "1. 10"), or "E" for a math
error.

The model is the firmware's promise:
- every operation works on the 14-digit values of its operands, and its result is kept rounded
  half up to 14 digits; a result below 10^-64 is 0, one of 10^63 or more a math error;
- the digit line shows the last operation's exact result rounded once, half up, to the places
  shown; which places, fixed or scientific, follows from the kept 14-digit result.
"""

import sys
from decimal import ROUND_DOWN, ROUND_HALF_UP, Context, Decimal

KEPT_DIGITS = 14
SMALLEST_EXPONENT = -64  # adjusted exponents of the values the library holds
LARGEST_EXPONENT = 62
WIDE = dict(Emax=999999, Emin=-999999)
EXACT = Context(prec=400, **WIDE)  # sums and products of kept values are exact at this length
CUT = Context(prec=60, rounding=ROUND_DOWN, **WIDE)  # quotients and roots, cut short
KEEP = Context(prec=KEPT_DIGITS, rounding=ROUND_HALF_UP, **WIDE)
SHOW = Context(prec=120, rounding=ROUND_HALF_UP, **WIDE)


class MathError(Exception):
    pass


def kept(exact):
    """The 14-digit value the library keeps for an exact result."""
    if exact == 0:
        return Decimal(0)
    value = KEEP.plus(exact)
    if value.adjusted() > LARGEST_EXPONENT:
        raise MathError()
    if value.adjusted() < SMALLEST_EXPONENT:
        return Decimal(0)
    return value


def exact_result(op, args):
    """The exact result of op on kept values (quotients and roots cut short at 60 digits, which
    rounds them to ten or fewer digits as the exact value would: 50 nines in a row cannot
    follow in a quotient of 14-digit numbers, nor a tie in such a root)."""
    if op == "+":
        return EXACT.add(args[0], args[1])
    if op == "-":
        return EXACT.subtract(args[0], args[1])
    if op == "*":
        return EXACT.multiply(args[0], args[1])
    if op == "/":
        if args[1] == 0:
            raise MathError()
        return CUT.divide(args[0], args[1])
    if op == "neg":
        return EXACT.minus(args[0]) if args[0] != 0 else Decimal(0)
    if op == "sqrt":
        if args[0] < 0:
            raise MathError()
        return CUT.plus(Context(prec=80, **WIDE).sqrt(args[0]))
    if op == "sq":
        return EXACT.multiply(args[0], args[0])
    if op == "pct":
        return EXACT.scaleb(args[0], -2)
    raise ValueError(op)


def evaluate(node):
    """(kept value, exact result) of a tree."""
    if isinstance(node, str):
        value = Decimal(node)
        return kept(value), value
    op, args = node[0], [evaluate(a)[0] for a in node[1:]]
    exact = exact_result(op, args)
    return kept(exact), exact


def rounded_at(exact, place):
    """|exact| rounded half up to a multiple of 10^place."""
    return SHOW.quantize(abs(exact), Decimal(1).scaleb(place))


def fixed_text(shown):
    text = format(shown, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def scientific_text(value, exact):
    e = value.adjusted()
    shown = rounded_at(exact, e - 6)
    if shown >= Decimal(1).scaleb(e + 1):
        e += 1
    digits = format(shown.scaleb(-e), "f").replace(".", "")[:7].rstrip("0") or "1"
    return digits[0] + "." + digits[1:] + ("-" if e < 0 else " ") + "%02d" % abs(e)


def display(value, exact):
    """The digit line for a kept value and its exact result."""
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    e = value.adjusted()
    if 0 <= e <= 9:
        shown = rounded_at(exact, e - 9)
        if shown < Decimal(10) ** 10:
            return sign + fixed_text(shown)
    elif -10 < e < 0:
        nothing_dropped = abs(value) == abs(value).quantize(Decimal("1e-9"))
        if e >= -3 or nothing_dropped:
            return sign + fixed_text(rounded_at(exact, -9))
    return sign + scientific_text(abs(value), exact)


def parse(tokens):
    token = tokens.pop(0)
    if token != "(":
        return token
    node = [tokens.pop(0)]
    while tokens[0] != ")":
        node.append(parse(tokens))
    tokens.pop(0)
    return node


def main():
    for line in sys.stdin:
        tokens = line.replace("(", " ( ").replace(")", " ) ").split()
        if not tokens:
            continue
        try:
            print(display(*evaluate(parse(tokens))))
        except MathError:
            print("E")


if __name__ == "__main__":
    main()
