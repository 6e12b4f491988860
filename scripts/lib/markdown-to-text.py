#!/usr/bin/env python3
"""Turns one of the project's Markdown pages into plain text for Windows' Notepad:
markdown-to-text.py PAGE.md OUT.txt

It knows what the pages use: headings, paragraphs, lists, indented blocks, tables, `code`,
**bold** and [links](target). The text is UTF-8 with a byte-order mark and CR LF line ends, so that
Notepad on Windows 7 shows the Hangul and the lines. Markup it does not know stops it."""

import re
import sys
import unicodedata

TABLE_LINE = "|"
DELIMITER_CELL = re.compile(r"^:?-+:?$")


def convert(markdown):
    lines = []
    table = []
    for line in markdown.splitlines() + [""]:
        if line.startswith(TABLE_LINE):
            table.append(line)
            continue
        if table:
            lines.extend(table_as_list(table))
            table = []
        heading = re.match(r"^(#{1,3}) (.*)$", line)
        if heading:
            title = inline(heading.group(2))
            if lines and lines[-1] != "":
                lines.append("")
            lines.append(title)
            # A heading under a heading keeps its level in Notepad: ~ under -, - under =.
            lines.append("=-~"[len(heading.group(1)) - 1] * width(title))
            continue
        if line.startswith("    "):  # an indented block: commands, paths, lines shown as-is
            lines.append(line)
            continue
        lines.append(inline(line))
    return "\n".join(lines).strip("\n") + "\n"


def table_cells(table):
    """A table's rows as lists of cells, its header first, without the delimiter row; a `|`
    inside a cell is written `\\|`. Raises ValueError where the lines are not a table."""
    rows = [[cell.strip().replace("\\|", "|")
             for cell in re.split(r"(?<!\\)\|", line.strip())[1:-1]] for line in table]
    if (len(rows) < 3 or not all(line.rstrip().endswith("|") for line in table)
            or not all(DELIMITER_CELL.match(cell) for cell in rows[1])
            or any(len(row) != len(rows[0]) for row in rows)):
        raise ValueError(f"not a table of rows with the same cells, a header and a delimiter "
                         f"row: {table[0]!r}")
    return [rows[0]] + rows[2:]


def table_as_list(table):
    """A table as a list, since Notepad lines up no columns of Hangul: an item for each row,
    named by its first cell, with a line for each other cell, named by its column's heading.

    >>> print("\\n".join(table_as_list([
    ...     "| Row | Read first | Admin |",
    ...     "|-----|:-----------|-------|",
    ...     "| 1. `a\\\\|b` | **this** | yes |",
    ...     "| 2 | [that](#x) | no |"])))
    - 1. a|b
      Read first: this
      Admin: yes
    - 2
      Read first: that
      Admin: no
    """
    header, *rows = table_cells(table)
    lines = []
    for row in rows:
        lines.append("- " + inline(row[0]))
        lines.extend(f"  {inline(name)}: {inline(cell)}" for name, cell in zip(header[1:], row[1:]))
    return lines


def width(text):
    """Columns the text takes in a fixed-width font: Hangul and other wide letters take two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def inline(text):
    # A link to another page of ours names the page; one elsewhere keeps its address.
    text = re.sub(r"\[([^\]]+)\]\((https?://[^)]+)\)", r"\1 (\2)", text)
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    text = re.sub(r"`([^`]+)`", r"\1", text)
    return text


def leftovers(text):
    """The lines of a converted text that still hold markup, each as (number, line)."""
    return [(number, line) for number, line in enumerate(text.splitlines(), 1)
            if not line.startswith("    ") and re.search(r"`|\*\*|\]\(", line)]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: markdown-to-text.py PAGE.md OUT.txt")
    with open(sys.argv[1], encoding="utf-8") as page:
        try:
            text = convert(page.read())
        except ValueError as error:
            sys.exit(f"markdown-to-text.py: {sys.argv[1]}: {error}")
    found = leftovers(text)
    if found:
        number, line = found[0]
        sys.exit(f"markdown-to-text.py: {sys.argv[1]}: line {number} of the text keeps "
                 f"markup it cannot turn into text: {line!r}")
    with open(sys.argv[2], "w", encoding="utf-8-sig", newline="\r\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
