#!/usr/bin/env python3
"""Checks the generated emoji table against Unicode's emoji-test.txt, read
here on its own: every fully-qualified emoji outside the Component group is
in the table once, in the section of its group, the sections in the order of
the picker's category bar, each skin-tone variant right after its base, and
the fields fit the table's format (no commas, colons only in variant names).

usage: check_emoji_table.py <emoji-test.txt> <emoji.csv>
"""

import sys

SECTION_OF_GROUP = {
    "Smileys & Emotion": "Smileys & People",
    "People & Body": "Smileys & People",
    "Animals & Nature": "Animals & Nature",
    "Food & Drink": "Food & Drink",
    "Activities": "Activities",
    "Travel & Places": "Travel & Places",
    "Objects": "Objects",
    "Symbols": "Symbols",
    "Flags": "Flags",
}
SECTION_ORDER = ["Smileys & People", "Animals & Nature", "Food & Drink", "Activities",
                 "Travel & Places", "Objects", "Symbols", "Flags"]
SKIN_TONES = range(0x1F3FB, 0x1F400)


def unicode_rows(path):
    """(section, emoji, unicode name, is variant) of every table emoji."""
    rows = []
    group = None
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\n")
            if line.startswith("# group:"):
                group = line.split(":", 1)[1].strip()
                continue
            if not line or line.startswith("#"):
                continue
            data, comment = line.split("#", 1)
            points, status = (part.strip() for part in data.split(";"))
            if status != "fully-qualified" or group == "Component":
                continue
            codes = [int(code, 16) for code in points.split()]
            emoji = "".join(chr(code) for code in codes)
            # "# 👍🏻 E1.0 thumbs up: light skin tone"
            glyph, version, name = comment.strip().split(" ", 2)
            assert glyph == emoji, (glyph, emoji)
            assert version.startswith("E"), version
            rows.append((SECTION_OF_GROUP[group], emoji, name,
                         any(code in SKIN_TONES for code in codes)))
    return rows


def readable(name):
    return " ".join(name.replace(":", " ").replace(",", " ").split())


def expected_table(rows):
    table = {section: [] for section in SECTION_ORDER}
    base = None
    for section, emoji, name, variant in rows:
        if variant:
            tones = [part.strip() for part in name.split(":", 1)[1].split(",")
                     if part.strip().endswith("skin tone")]
            table[section].append((emoji, base + ": " + " and ".join(tones), section))
        else:
            base = readable(name)
            table[section].append((emoji, base, section))
    return [row for section in SECTION_ORDER for row in table[section]]


def main(test_file, table_file):
    rows = unicode_rows(test_file)
    expected = expected_table(rows)
    with open(table_file, encoding="utf-8", newline="") as source:
        text = source.read()
    assert text.endswith("\n"), "the table does not end with a line feed"
    lines = text[:-1].split("\n")
    actual = []
    for number, line in enumerate(lines, 1):
        assert "\r" not in line, f"line {number} holds a carriage return"
        fields = line.split(",")
        assert len(fields) == 3, f"line {number} has {len(fields)} fields: {line!r}"
        actual.append(tuple(fields))
    for number, (want, have) in enumerate(zip(expected, actual), 1):
        assert want == have, f"line {number}: expected {want!r}, found {have!r}"
    assert len(expected) == len(actual), f"{len(actual)} lines, expected {len(expected)}"

    # The format's rules, seen on the table itself.
    sections = []
    variants_of = {}
    last_base = None
    for emoji, name, section in actual:
        if not sections or sections[-1] != section:
            assert section not in sections, f"the section {section} comes twice"
            sections.append(section)
        if ":" in name:
            assert name.count(":") == 1, name
            assert last_base is not None and name.startswith(last_base[1] + ": "), name
            assert section != "Flags", f"a flag is a variant: {name}"
            variants_of[last_base] = variants_of.get(last_base, 0) + 1
        else:
            last_base = (emoji, name)
    assert sections == SECTION_ORDER, sections

    # Counts as Unicode 15.0 has them.
    bases = {s: 0 for s in SECTION_ORDER}
    for section, _, _, variant in rows:
        if not variant:
            bases[section] += 1
    table_bases = {s: sum(1 for _, n, sec in actual if sec == s and ":" not in n)
                   for s in SECTION_ORDER}
    assert bases == table_bases, (bases, table_bases)
    if "Version: 15.0" in open(test_file, encoding="utf-8").read(2000):
        assert table_bases == {"Smileys & People": 529, "Animals & Nature": 152,
                               "Food & Drink": 133, "Activities": 85, "Travel & Places": 218,
                               "Objects": 261, "Symbols": 223, "Flags": 269}, table_bases
        assert len(actual) == 3655, len(actual)
        assert sorted(set(variants_of.values())) == [5, 25], sorted(set(variants_of.values()))
        assert sum(1 for v in variants_of.values() if v == 25) == 13
    print(f"{len(actual)} rows, {sum(table_bases.values())} emoji with "
          f"{len(actual) - sum(table_bases.values())} skin-tone variants: as Unicode has them")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
