#!/usr/bin/env python3
"""Derives the polynomial coefficients and split constants of the portable maths kernels.

Run by hand after changing an interval or an accuracy target:
    python3 tools/maths/fit_coefficients.py > engines/shared/maths/MathsCoefficients.h
Needs python3-mpmath. Every kernel polynomial is a Chebyshev interpolant (near-minimax for these
smooth functions) of the part of the function left after its exactly handled leading terms; the
degree is the smallest whose error, with the coefficients rounded to doubles, is below the target.
The header lists the error reached, measured here on a dense grid at high precision.
"""
import mpmath as mp

mp.mp.dps = 80


def fit(name, g, lo, hi, target, comment):
    """Smallest-degree Chebyshev fit of g on [lo, hi] within target (relative to max |g|) before
    its coefficients are rounded to doubles (which alone costs about 2^-54 relative)."""
    raw = g
    g = lambda x: raw(x) if x != 0 else raw(mp.mpf(10) ** -40)  # the removable point at 0
    scale = max(abs(g(mp.mpf(lo) + (mp.mpf(hi) - lo) * (k + 0.5) / 64)) for k in range(64))
    grid = [mp.mpf(lo) + (mp.mpf(hi) - lo) * (k + 0.5) / 700 for k in range(700)]
    for degree in range(1, 40):
        poly, _ = mp.chebyfit(g, [lo, hi], degree + 1, error=True)
        truncation = max(abs(mp.polyval(poly, x) - g(x)) for x in grid) / scale
        if truncation < target:
            break
    doubles = [float(c) for c in poly]  # highest degree first
    err = max(abs(mp.polyval([mp.mpf(c) for c in doubles], x) - g(x)) for x in grid) / scale
    lowest_first = list(reversed(doubles))
    lines = [f"// {comment}", f"// Degree {degree} on [{mp.nstr(lo, 6)}, {mp.nstr(hi, 6)}]; relative error {mp.nstr(truncation, 3)} before and {mp.nstr(err, 3)} after rounding to doubles."]
    lines.append(f"inline constexpr double {name}[] = {{")
    lines += [f"    {c.hex()}," for c in lowest_first]
    lines.append("};")
    return "\n".join(lines)


def split(name, value, bits, comment):
    """value as hi + lo where hi keeps only its leading `bits` bits (so small multiples of hi are exact)."""
    m, e = mp.frexp(value)
    hi = mp.ldexp(mp.floor(mp.ldexp(m, bits)), e - bits)
    lo = value - hi
    lo_d = float(lo)
    lo2 = float(lo - lo_d)
    return (f"// {comment}\n"
            f"inline constexpr double {name}Hi = {float(hi).hex()};\n"
            f"inline constexpr double {name}Lo = {lo_d.hex()};\n"
            f"inline constexpr double {name}Tail = {lo2.hex()};")


def chop(value, bits):
    """The leading `bits` bits of value, truncated."""
    m, e = mp.frexp(value)
    return mp.ldexp(mp.floor(mp.ldexp(m, bits)), e - bits)


def split3(name, value, bits, comment):
    """value as hi + mid + tail, hi and mid keeping `bits` bits each (so small multiples of both
    are exact) and tail the rounded rest."""
    hi = chop(value, bits)
    mid = chop(value - hi, bits)
    tail = float(value - hi - mid)
    return (f"// {comment}\n"
            f"inline constexpr double {name}Hi = {float(hi).hex()};\n"
            f"inline constexpr double {name}Mid = {float(mid).hex()};\n"
            f"inline constexpr double {name}Tail = {tail.hex()};")


def pair(name, value, comment):
    hi = float(value)
    lo = float(value - mp.mpf(hi))
    return f"// {comment}\ninline constexpr double {name}Hi = {hi.hex()};\ninline constexpr double {name}Lo = {lo.hex()};"


def two_over_pi_words(count=40):
    """The binary fraction of 2/pi in 32-bit words, most significant first (enough for the
    reduction of every finite double)."""
    mp.mp.dps = 500
    value = 2 / mp.pi
    words = []
    for _ in range(count):
        value *= 2 ** 32
        word = int(mp.floor(value))
        words.append(word)
        value -= word
    mp.mp.dps = 80
    body = ",\n".join("    " + ", ".join(f"0x{w:08x}u" for w in words[i:i + 6]) for i in range(0, count, 6))
    return ("// 2/pi = 0.w0 w1 w2 ... in binary, 32 bits a word: the huge-argument reduction's constant.\n"
            f"inline constexpr unsigned twoOverPiWords[] = {{\n{body}\n}};")


def main():
    target = mp.mpf(2) ** -58
    float_target = mp.mpf(2) ** -40
    quarter_pi = mp.pi / 4
    half_ln2 = mp.log(2) / 2 + mp.mpf(2) ** -20
    s_max = (mp.sqrt(2) - 1) / (mp.sqrt(2) + 1) + mp.mpf(2) ** -20
    sections = [
        fit("sinTail", lambda z: (mp.sin(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, quarter_pi ** 2, target,
            "sin r = r + r^3 S(r^2) for |r| <= pi/4."),
        fit("cosTail", lambda z: (mp.cos(mp.sqrt(z)) - 1 + z / 2) / z ** 2, 0, quarter_pi ** 2, target,
            "cos r = 1 - r^2/2 + r^4 C(r^2) for |r| <= pi/4."),
        fit("expm1Tail", lambda r: (mp.expm1(r) - r) / r ** 2, -half_ln2, half_ln2, target,
            "e^r - 1 = r + r^2 E(r) for |r| <= ln2/2."),
        fit("logTail", lambda z: (2 * mp.atanh(mp.sqrt(z)) - 2 * mp.sqrt(z) - 2 * z ** 1.5 / 3) / z ** 2.5, 0,
            s_max ** 2, mp.mpf(2) ** -56,
            "log((1+s)/(1-s)) = 2s + 2s^3/3 + s^5 L(s^2) for |s| <= (sqrt2-1)/(sqrt2+1)."),
        fit("asinTail", lambda z: (mp.asin(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, mp.mpf(0.25), target,
            "asin x = x + x^3 A(x^2) for |x| <= 1/2."),
        fit("atanTail", lambda z: (mp.atan(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, 1, target,
            "atan x = x + x^3 T(x^2) for |x| <= 1."),
        # Shorter fits for the float kernels, which compute in doubles and round once to float: an
        # error of 2^-36 moves a float result by at most 2^-12 of a step before that rounding.
        fit("sinTailF", lambda z: (mp.sin(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, quarter_pi ** 2, float_target,
            "Float kernels: sin r = r + r^3 S(r^2) for |r| <= pi/4."),
        fit("cosTailF", lambda z: (mp.cos(mp.sqrt(z)) - 1 + z / 2) / z ** 2, 0, quarter_pi ** 2, float_target,
            "Float kernels: cos r = 1 - r^2/2 + r^4 C(r^2) for |r| <= pi/4."),
        fit("expm1TailF", lambda r: (mp.expm1(r) - r) / r ** 2, -half_ln2, half_ln2, float_target,
            "Float kernels: e^r - 1 = r + r^2 E(r) for |r| <= ln2/2."),
        fit("logTailF", lambda z: (mp.atanh(mp.sqrt(z)) / mp.sqrt(z) - 1) / z, 0, s_max ** 2, float_target,
            "Float kernels: log((1+s)/(1-s)) = 2s (1 + s^2 L(s^2)) for |s| <= (sqrt2-1)/(sqrt2+1)."),
        fit("asinTailF", lambda z: (mp.asin(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, mp.mpf(0.25), float_target,
            "Float kernels: asin x = x + x^3 A(x^2) for |x| <= 1/2."),
        fit("atanTailF", lambda z: (mp.atan(mp.sqrt(z)) - mp.sqrt(z)) / z ** 1.5, 0, 1, float_target,
            "Float kernels: atan x = x + x^3 T(x^2) for |x| <= 1."),
        split3("halfPi", mp.pi / 2, 33,
               "pi/2 in three parts; the first two keep 33 bits, so k times them is exact for |k| < 2^20."),
        split("ln2", mp.log(2), 42, "ln 2 in parts; the first keeps 42 bits, so k ln2Hi is exact for |k| < 2^11."),
        pair("halfPiDD", mp.pi / 2, "pi/2 as a rounded double and its remainder."),
        pair("ln2DD", mp.log(2), "ln 2 as a rounded double and its remainder."),
        pair("log2e", 1 / mp.log(2), "1/ln 2 as a rounded double and its remainder."),
        pair("twoThirds", mp.mpf(2) / 3, "2/3 as a rounded double and its remainder."),
        f"inline constexpr double twoOverPi = {float(2 / mp.pi).hex()};",
        two_over_pi_words(),
    ]
    print("#pragma once\n")
    print("// Generated by tools/maths/fit_coefficients.py; do not edit by hand, run the script.")
    print("// Polynomials are lowest degree first.\n")
    print("namespace kyvmaths::coefficients\n{\n")
    print("\n\n".join(sections))
    print("\n} // namespace kyvmaths::coefficients")


if __name__ == "__main__":
    main()
