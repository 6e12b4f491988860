#!/usr/bin/env python3
"""Holds the technicians' and administrators' pages to the program and to each other: check-pages.py

- Each checks page, English and Korean, quotes every Korean text of the status list, the check
  sequence and the copied text exactly, so that a technician finds on it the very sentence the
  window shows and the very words of each row's fourth column. A text made by formatting is
  quoted with anything in place of each of its numbers and names (`(오류 N)` for `(오류 %ld)`).
  It gives the companion's key as the column names it in each registry view, too.
- Each administrators' page, English and Korean, names every field of the console program's JSON
  and every row key as code, so that an administrator finds on it each name the output holds; and
  the schema the release ships holds the same: every property name and every text it allows in
  an enumeration is named as code on each page, every field the source writes is a property of
  the schema, and the row keys, the companion's cases and its registry views are the schema's.
- Each English page and its Korean counterpart have the same headings, level for level in the
  same order, and each pair of sections holds the same commands, paths and keys: every `code`
  span and every line of an indented block of one is in the other, and their tables have the
  same rows and columns.
- Each page turns into the zip's text as the release turns it (markdown-to-text.py), and the
  converter's own examples hold.

It says what is missing, and exits non-zero when anything is."""

import doctest
import importlib.util
import json
import re
import sys
from itertools import groupby, zip_longest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WINDOW_TEXTS = ("src/checks/status_list.cpp", "src/checks/check_sequence.cpp",
                "src/checks/evidence.cpp", "src/checks/report_text.cpp")
README_PAIR = ("docs/readme-for-technicians.md", "docs/readme-for-technicians.ko.md")
CHECKS_PAIR = ("docs/checks.md", "docs/checks.ko.md")
ADMINISTRATORS_PAIR = ("docs/for-administrators.md", "docs/for-administrators.ko.md")
JSON_SOURCE = "src/console/report_json.cpp"
# The companion's cases and the registry views, each row with its JSON word: a case's second text,
# a view's last.
TABLES_SOURCE = "src/checks/evidence.cpp"
TABLE_WORDS = {"kCompanionCases": r'\{L"(?:[^"\\\n]|\\.)*",\s*L"([\w-]+)"',
               "kRegistryViews": r'L"([\w-]+)"\}'}
SCHEMA = "docs/KivoWebLauncherCheck.schema.json"
HEADING = re.compile(r"^(#{1,3}) (.*)$")  # the headings markdown-to-text.py knows
CONVERTER = Path(__file__).with_name("markdown-to-text.py")
_spec = importlib.util.spec_from_file_location("markdown_to_text", CONVERTER)
converter = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(converter)


def read(name):
    try:
        return (ROOT / name).read_text(encoding="utf-8")
    except FileNotFoundError:
        sys.exit(f"check-pages: {name} is missing")


STRING_LITERAL = re.compile(r'L"((?:[^"\\\n]|\\.)*)"')
# What splits a literal into the pieces a page quotes: its line ends and tabs, which a page cannot
# show as such. A printf conversion at a piece's end is left out; one inside it matches anything.
BREAK = re.compile(r"\\[rnt]")
CONVERSION = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l)?[a-zA-Z]")


def unescaped(text):
    return re.sub(r"\\(.)", r"\1", text)


def korean_texts(source):
    """Each Korean piece of the source's wide string literals, as a pattern to find on a page."""
    found = []
    for literal in STRING_LITERAL.findall(read(source)):
        for piece in BREAK.split(literal):
            piece = unescaped(piece)
            if not re.search("[\uac00-\ud7a3]", piece):
                continue
            parts = CONVERSION.split(piece.strip())
            while parts and not parts[0].strip():
                parts.pop(0)
            while parts and not parts[-1].strip():
                parts.pop()
            parts[0], parts[-1] = parts[0].lstrip(), parts[-1].rstrip()
            found.append((piece.strip(),
                          r"\S+".join(re.escape(part) for part in parts)))
    return found


def unquoted_texts(page, source):
    text = read(page)
    return [shown for shown, pattern in korean_texts(source) if not re.search(pattern, text)]


def unshown_keys(page):
    """The registry keys the fourth column names, as Registry Editor shows each view's, that the
    page does not give."""
    keys = {unescaped(key) for key in
            re.findall(r'L"(HKEY_LOCAL_MACHINE(?:[^"\\\n]|\\.)*)"', read(TABLES_SOURCE))}
    return sorted(key for key in keys if key not in read(page))


def table_texts(source, table, word):
    found = re.search(table + r"\[\] = \{(.*?)\};", read(source), re.S)
    return re.findall(word, found.group(1)) if found else [f"({table} not found in {source})"]


def source_names():
    """The JSON's field names (each written as \\"name\\": in the source) and the texts of its
    tables: the row keys, and the JSON words of the companion's cases and its registry views."""
    source = read(JSON_SOURCE)
    tables = {"kRowKeys": table_texts(JSON_SOURCE, "kRowKeys", r'L"([\w-]+)"')}
    for table, word in TABLE_WORDS.items():
        tables[table] = table_texts(TABLES_SOURCE, table, word)
    return set(re.findall(r'\\"(\w+)\\":', source)), tables


def schema_names():
    """The schema's property names, the texts its enumerations allow, and, by property name, the
    texts each allows (a const as an enumeration of one)."""
    try:
        schema = json.loads(read(SCHEMA))
    except ValueError as error:
        sys.exit(f"check-pages: {SCHEMA} is not JSON: {error}")
    properties, allowed = set(), {}

    def walk(node):
        if isinstance(node, dict):
            for name, value in node.get("properties", {}).items():
                properties.add(name)
                if isinstance(value, dict):
                    texts = value.get("enum", [value["const"]] if "const" in value else [])
                    allowed.setdefault(name, []).extend(t for t in texts if isinstance(t, str))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(schema)
    return properties, allowed


def unnamed_json_names(page):
    """The names of the source's JSON and of the schema that the page does not give as a `code`
    span."""
    fields, tables = source_names()
    properties, allowed = schema_names()
    names = fields | set(tables["kRowKeys"]) | properties
    names.update(text for name in ("case", "registry_view") for text in allowed.get(name, []))
    spans = set(re.findall(r"`([^`]+)`", read(page)))
    return sorted(names - spans)


def schema_disagreements():
    fields, tables = source_names()
    properties, allowed = schema_names()
    problems = [f"{JSON_SOURCE} writes the field {name!r}, which {SCHEMA} does not describe"
                for name in sorted(fields - properties)]
    for table, name in (("kRowKeys", "key"), ("kCompanionCases", "case"),
                        ("kRegistryViews", "registry_view")):
        if sorted(tables[table]) != sorted(allowed.get(name, [])):
            source = JSON_SOURCE if table == "kRowKeys" else TABLES_SOURCE
            problems.append(f"{source}'s {table} {tables[table]} are not what {SCHEMA} allows "
                            f"as {name!r}: {allowed.get(name, [])}")
    return problems


def sections(page):
    """The page's sections in order, each as (level, title, lines under the heading)."""
    found = [(0, "(before the first heading)", [])]
    for line in read(page).splitlines():
        heading = HEADING.match(line)
        if heading:
            found.append((len(heading.group(1)), heading.group(2), []))
        else:
            found[-1][2].append(line)
    return found if found[0][2] else found[1:]


def literals(lines):
    """What a technician types or looks for, as written: code spans and indented block lines.
    A Korean page names the Korean files where its English twin names the English ones, and each
    names the other at the top, so that a name and its .ko twin count as one."""
    found = set()
    for line in lines:
        if line.startswith("    "):
            items = [line.strip()] if line.strip() else []
        else:
            items = re.findall(r"`([^`]+)`", line)
        found.update(re.sub(r"\b(\w+)\.ko\.txt\b", r"\1.txt", item) for item in items)
    return found


def table_shapes(lines):
    """Each table's rows, header included, as the number of cells of each, in order."""
    shapes = []
    for is_table, run in groupby(lines, key=lambda line: line.startswith(converter.TABLE_LINE)):
        if is_table:
            try:
                shapes.append([len(row) for row in converter.table_cells(list(run))])
            except ValueError:
                shapes.append(None)  # the page's conversion says why
    return shapes


def conversion_problems(page):
    try:
        text = converter.convert(read(page))
    except ValueError as error:
        return [f"{page} does not turn into text: {error}"]
    return [f"{page} turns into text that keeps markup, line {number}: {line!r}"
            for number, line in converter.leftovers(text)]


def compare(english, korean):
    problems = []
    en_sections, ko_sections = sections(english), sections(korean)
    if [s[0] for s in en_sections] != [s[0] for s in ko_sections]:
        problems.append(f"{english} and {korean} differ in their headings (level, title):")
        for en, ko in zip_longest(en_sections, ko_sections, fillvalue=(0, "-", [])):
            mark = "  " if en[0] == ko[0] else "!="
            problems.append(f"  {mark} {en[0]} {en[1]}  |  {ko[0]} {ko[1]}")
        return problems  # sections that do not pair say nothing about their contents
    for (_, en_title, en_lines), (_, ko_title, ko_lines) in zip(en_sections, ko_sections):
        en_items, ko_items = literals(en_lines), literals(ko_lines)
        for page, title, items in ((korean, ko_title, en_items - ko_items),
                                   (english, en_title, ko_items - en_items)):
            problems.extend(f"{page}, section '{title}', lacks {item!r}" for item in sorted(items))
        if table_shapes(en_lines) != table_shapes(ko_lines):
            problems.append(f"{english} and {korean}, section '{en_title}', differ in their "
                            f"tables' cells per row: {table_shapes(en_lines)} against "
                            f"{table_shapes(ko_lines)}")
    return problems


def main():
    problems = []
    for page in CHECKS_PAIR:
        for source in WINDOW_TEXTS:
            problems.extend(f"{page} does not quote {text!r} of {source}"
                            for text in unquoted_texts(page, source))
        problems.extend(f"{page} does not give the key {key!r} of {TABLES_SOURCE}"
                        for key in unshown_keys(page))
    for page in ADMINISTRATORS_PAIR:
        problems.extend(f"{page} does not name {name!r} of {JSON_SOURCE} or {SCHEMA} as code"
                        for name in unnamed_json_names(page))
    problems.extend(schema_disagreements())
    for english, korean in (README_PAIR, CHECKS_PAIR, ADMINISTRATORS_PAIR):
        problems.extend(compare(english, korean))
        problems.extend(conversion_problems(english) + conversion_problems(korean))
    failed, _ = doctest.testmod(converter)
    if failed:
        problems.append(f"{CONVERTER.name} does not do what its examples say (above)")
    for problem in problems:
        print(f"check-pages: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
