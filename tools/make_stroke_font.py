#!/usr/bin/env python3
"""Makes src/core/plot/stroke_font_data.cpp, the stroke font of plot texts and engraving, from
the Hershey fonts of Debian's hershey-fonts-data package (/usr/share/hershey-fonts).

Sources, all in the .jhf format (one glyph a line: a 5-column number, a 3-column count of
coordinate pairs, the left and right bearing as one pair, then the pairs, each coordinate a
character whose distance from 'R' is the value, x to the right, y downwards, " R" lifting the
pen; capitals stand from y = -12 to the baseline at y = 9):
  rowmans.jhf   Hershey simplex Roman in ASCII order      -> codes 32..126
  greeks.jhf    Hershey simplex Greek, the letters on A..Z and a..z in the order alpha..omega
                (Y and Z hold the blank glyph)            -> codes 129..154 and 161..186
  markers.jhf   Hershey centred symbols                   -> codes 2..14 (see MARKER_CODES)
  mathlow.jhf   simplex mathematical signs                -> codes 200..204, 216..238, 247
Codes 0 (a dot) and 1 (a square about the pen) are given here as literal commands.

Layout of a character glyph: the pen starts on the baseline at the glyph's leftmost ink and
the glyph ends with a move to the start of the next character. The Hershey strokes are drawn
in their order; a stroke that ends where the pen stands is drawn backwards, and a stroke that
starts where the pen stands needs no move, so connected strokes become one pen-down run.
Centred symbols (codes 1..14) start and end at the pen, which is their centre; they do not
advance.

Advance rule: a glyph advances by its Hershey width (right bearing minus left bearing), so
a text is as long as Hershey set it; the left bearing stands behind the glyph instead of
before it. Glyphs without ink advance like the space. The space (19), the digit 1 (16) and
the capital A (22) have fixed advances that plot layouts and engraved texts rely on (B's 21
is the rule's). Centred symbols and the dot advance 0.

Encoding, as the reader in stroke_font.cpp expects: the index table gives each code's glyph
position in values (0 = no glyph, so position 0 holds a filler); a glyph is its code, then
commands until 255: 0 = one move follows, k (1..254) = k draws follow; a step (dx, dy) with
both in -7..7 is one value (dx + 7) + 15 (dy + 7), any other is 240, dx + 127, dy + 127. Each
value is written as its high and low 4 bits. The width table holds the sum of each glyph's x
steps.

Running the script again on the same data gives the same bytes.
"""

import argparse
import os
import sys

FONT_DIR = "/usr/share/hershey-fonts"
REPO_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(REPO_DIR, "src", "core", "plot", "stroke_font_data.cpp")

BASELINE = 9
GREEK_OFFSET = 64
SPACE_ADVANCE = 19
ADVANCE_OVERRIDES = {ord(" "): SPACE_ADVANCE, ord("1"): 16, ord("A"): 22}

# Glyphs given as commands (pen, dx, dy), pen "M" (move) or "D" (draw), in font units.
LITERAL_GLYPHS = {
    0: [("D", 0, 0), ("M", 0, 0)],
    1: [("D", 0, 6), ("D", 6, 0), ("D", 0, -12), ("D", -12, 0), ("D", 0, 12), ("D", 6, 0),
        ("M", 0, -6)],
}

# Centred symbols take markers.jhf in its order from code 2, its square left out (code 1 is
# the square): circle, triangle, diamond, star, cross outline, plus, diagonal cross, asterisk,
# filled circle, filled square, filled triangles pointing up, left and down.
MARKER_CODES = range(2, 15)

# Further symbols from mathlow.jhf, by the ASCII character whose place they hold there.
SYMBOLS = {
    200: "`",  # degree
    201: "!",  # plus-minus
    202: "#",  # multiplication cross
    203: "&",  # less or equal
    204: "'",  # greater or equal
    216: '"',  # minus-plus
    217: "$",  # centred dot
    218: "?",  # not equal
    219: "@",  # identical
    220: "^",  # proportional
    221: "_",  # infinity
    222: "b",  # square root
    223: "d",  # subset
    224: "e",  # union
    225: "f",  # superset
    226: "g",  # intersection
    227: "h",  # element of
    228: "i",  # arrow right
    229: "j",  # arrow up
    230: "k",  # arrow left
    231: "l",  # arrow down
    232: "m",  # partial derivative
    233: "n",  # nabla
    234: "p",  # integral
    235: "y",  # parallel
    236: "z",  # perpendicular
    237: "|",  # angle
    238: "~",  # therefore
    247: "x",  # division
}

# Glyphs made from the Hershey data that must come out exactly so, with their advances.
EXPECTED = {
    ord(" "): ([("M", 19, 0)], 19),
    ord("1"): ([("M", 0, 17), ("D", 2, 1), ("D", 3, 3), ("D", 0, -21), ("M", 11, 0)], 16),
    ord("A"): ([("D", 8, 21), ("D", 8, -21), ("M", -13, 7), ("D", 10, 0), ("M", 9, -7)], 22),
    ord("B"): ([("D", 0, 21), ("D", 9, 0), ("D", 3, -1), ("D", 1, -1), ("D", 1, -2),
                ("D", 0, -2), ("D", -1, -2), ("D", -1, -1), ("D", -3, -1), ("M", -9, 0),
                ("D", 9, 0), ("D", 3, -1), ("D", 1, -1), ("D", 1, -2), ("D", 0, -3),
                ("D", -1, -2), ("D", -1, -1), ("D", -3, -1), ("D", -9, 0), ("M", 21, 0)], 21),
}


class HersheyGlyph:
    def __init__(self, left, right, strokes):
        self.left = left
        self.right = right
        self.strokes = strokes  # lists of (x, y), Hershey coordinates

    def points(self):
        return [point for stroke in self.strokes for point in stroke]


def read_jhf(path):
    """The glyphs of a .jhf file in file order."""
    glyphs = []
    with open(path, "rb") as font_file:
        for number, line in enumerate(font_file.read().decode("ascii").splitlines(), 1):
            if not line.strip():
                continue
            count = int(line[5:8])
            data = line[8:]
            if len(data) != 2 * count:
                sys.exit(f"{path}:{number}: {count} pairs announced, {len(data) // 2} found")
            pairs = [(data[i], data[i + 1]) for i in range(0, len(data), 2)]
            strokes, stroke = [], []
            for x, y in pairs[1:]:
                if (x, y) == (" ", "R"):
                    if stroke:
                        strokes.append(stroke)
                    stroke = []
                else:
                    stroke.append((ord(x) - ord("R"), ord(y) - ord("R")))
            if stroke:
                strokes.append(stroke)
            left, right = (ord(c) - ord("R") for c in pairs[0])
            glyphs.append(HersheyGlyph(left, right, strokes))
    return glyphs


def read_ascii_font(path):
    """The glyphs of a font in ASCII order, by character code from 32."""
    return {32 + i: glyph for i, glyph in enumerate(read_jhf(path))}


def character_commands(glyph, advance):
    """A character: from the baseline at its leftmost ink to the start of the next one."""
    points = glyph.points()
    start = (min(x for x, _ in points), BASELINE) if points else (0, BASELINE)
    commands, pen = [], start
    for stroke in glyph.strokes:
        pen = trace(commands, pen, stroke)
    end = (start[0] + advance, BASELINE)
    if end != pen:
        commands.append(step("M", pen, end))
    return commands


def centred_commands(glyph):
    """A centred symbol: from its centre back to its centre."""
    commands, pen = [], (0, 0)
    for stroke in glyph.strokes:
        pen = trace(commands, pen, stroke)
    if pen != (0, 0):
        commands.append(step("M", pen, (0, 0)))
    return commands


def step(pen_code, source, target):
    # Hershey y grows downwards, the font's upwards.
    return (pen_code, target[0] - source[0], source[1] - target[1])


def trace(commands, pen, stroke):
    """Appends the commands of one stroke drawn from the pen; answers the pen's new place."""
    if len(stroke) > 1 and stroke[-1] == pen and stroke[0] != pen:
        stroke = stroke[::-1]
    if stroke[0] != pen:
        commands.append(step("M", pen, stroke[0]))
    for source, target in zip(stroke, stroke[1:]):
        commands.append(step("D", source, target))
    return stroke[-1]


def encode_step(dx, dy):
    if -7 <= dx <= 7 and -7 <= dy <= 7:
        return [(dx + 7) + 15 * (dy + 7)]
    if not (-127 <= dx <= 128 and -127 <= dy <= 128):
        sys.exit(f"step ({dx}, {dy}) does not fit the encoding")
    return [240, dx + 127, dy + 127]


def encode_glyph(code, commands):
    values = [code]
    i = 0
    while i < len(commands):
        pen_code, dx, dy = commands[i]
        if pen_code == "M":
            values += [0] + encode_step(dx, dy)
            i += 1
            continue
        run = []
        while i < len(commands) and commands[i][0] == "D" and len(run) < 254:
            run.append(commands[i])
            i += 1
        values.append(len(run))
        for _, dx, dy in run:
            values += encode_step(dx, dy)
    return values + [255]


def decode_glyph(values, position):
    """The reader's view of a glyph, to check the encoding."""
    code, position = values[position], position + 1
    commands = []

    def coordinate():
        nonlocal position
        v = values[position]
        position += 1
        if v <= 239:
            return v % 15 - 7, v // 15 - 7
        a, b = values[position], values[position + 1]
        position += 2
        return a - 127, b - 127

    while values[position] != 255:
        command, position = values[position], position + 1
        for _ in range(1 if command == 0 else command):
            commands.append(("M" if command == 0 else "D",) + coordinate())
    return code, commands


def build_glyphs(font_dir):
    """Pen commands of every code that has a glyph, with a note for the listing."""
    roman = read_ascii_font(os.path.join(font_dir, "rowmans.jhf"))
    greek = read_ascii_font(os.path.join(font_dir, "greeks.jhf"))
    # markers.jhf holds its symbols twice, the second time on the lower-case places.
    markers = [g for g in read_jhf(os.path.join(font_dir, "markers.jhf"))[:64] if g.strokes]
    symbols = read_ascii_font(os.path.join(font_dir, "mathlow.jhf"))

    def advance(code, glyph):
        if code in ADVANCE_OVERRIDES:
            return ADVANCE_OVERRIDES[code]
        return glyph.right - glyph.left if glyph.strokes else SPACE_ADVANCE

    glyphs = {code: (commands, "literal") for code, commands in LITERAL_GLYPHS.items()}
    square = markers.pop(1)
    if square.points() != [(-6, -6), (-6, 6), (6, 6), (6, -6), (-6, -6)]:
        sys.exit("markers.jhf: the second marker is not the square of code 1")
    for index, code in enumerate(MARKER_CODES):
        glyphs[code] = (centred_commands(markers[index]), f"markers.jhf marker {index + 2}")
    for code in range(32, 127):
        glyphs[code] = (character_commands(roman[code], advance(code, roman[code])),
                        f"rowmans.jhf {chr(code)!r}")
    for letter in [*range(ord("A"), ord("Z") + 1), *range(ord("a"), ord("z") + 1)]:
        glyph = greek[letter]
        glyphs[letter + GREEK_OFFSET] = (character_commands(glyph, advance(letter + GREEK_OFFSET, glyph)),
                                        f"greeks.jhf {chr(letter)!r}")
    for code, place in SYMBOLS.items():
        glyph = symbols[ord(place)]
        glyphs[code] = (character_commands(glyph, advance(code, glyph)),
                        f"mathlow.jhf {place!r}")
    return dict(sorted(glyphs.items()))


def build_tables(glyphs):
    index, width, values, rows = [0] * 256, [0] * 256, [255], []
    for code, (commands, note) in glyphs.items():
        index[code] = len(values)
        width[code] = sum(dx for _, dx, _ in commands)
        encoded = encode_glyph(code, commands)
        if decode_glyph(encoded, 0) != (code, commands):
            sys.exit(f"code {code}: the encoding does not read back")
        values += encoded
        rows.append((code, note, encoded))
    if len(values) > 32767:
        sys.exit("the glyph data outgrows the 16-bit index")
    for code, (commands, advance) in EXPECTED.items():
        if glyphs[code][0] != commands or width[code] != advance:
            sys.exit(f"code {code} differs from the glyph the font must reproduce")
    return index, width, values, rows


def format_table(numbers, per_line):
    lines = []
    for i in range(0, len(numbers), per_line):
        lines.append("    " + " ".join(f"{n}," for n in numbers[i:i + per_line]))
    return "\n".join(lines)


def nibbles(values):
    return [n for v in values for n in (v >> 4, v & 15)]


def render(index, width, values, rows):
    glyph_lines = ["    15, 15, // position 0: an index of 0 means no glyph"]
    for code, note, encoded in rows:
        glyph_lines.append(f"    // {code}: {note}")
        glyph_lines.append(format_table(nibbles(encoded), 16))
    glyph_count = len(rows)
    return f"""\
// The stroke font tables, made by tools/make_stroke_font.py from the Hershey fonts (see
// HERSHEY-NOTICE.txt). Do not edit; run the script again instead.
//
// {glyph_count} glyphs in {len(values)} values.
#include "plot/stroke_font.h"

#include <cstdint>

namespace {{

// clang-format off
constexpr std::int16_t cFontIndex[kFontCodeCount] = {{
{format_table(index, 16)}
}};

constexpr std::int16_t cFontWidth[kFontCodeCount] = {{
{format_table(width, 16)}
}};

constexpr std::uint8_t cFontGlyphNibbles[{2 * len(values)}] = {{
{chr(10).join(glyph_lines)}
}};
// clang-format on

}} // namespace

const SStrokeFont& StrokeFont() {{
    static const SStrokeFont cFont{{cFontIndex, cFontWidth, cFontGlyphNibbles}};
    return cFont;
}}
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default=FONT_DIR, help="folder of the .jhf files")
    parser.add_argument("--output", default=OUTPUT, help="the C++ file to write")
    arguments = parser.parse_args()
    text = render(*build_tables(build_glyphs(arguments.fonts)))
    with open(arguments.output, "w", encoding="ascii", newline="\n") as output:
        output.write(text)


if __name__ == "__main__":
    main()
