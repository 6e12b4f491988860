#!/usr/bin/python3
"""Validates the console program's JSON that a suite's cases kept (check-json.py SCHEMA FOLDER):
every file in FOLDER against the schema the release ships. Debian's own Python, by its full name,
since another python3 may come first on PATH without the validator."""
import json
import pathlib
import sys

from jsonschema import Draft202012Validator


def main():
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    outputs = sorted(pathlib.Path(sys.argv[2]).glob("*.json"))
    invalid = 0
    for output in outputs:
        try:
            errors = list(validator.iter_errors(json.loads(output.read_bytes())))
        except ValueError as error:
            errors = [error]
        for error in errors:
            where = "/".join(str(part) for part in getattr(error, "absolute_path", []))
            print(f"check-json: {output.name}: {where or '(the whole)'}: "
                  f"{getattr(error, 'message', error)}", file=sys.stderr)
        invalid += bool(errors)
    print(f"check-json: {len(outputs)} JSON outputs of the cases checked against the schema, "
          f"{invalid} invalid")
    return 1 if invalid else 0


if __name__ == "__main__":
    sys.exit(main())
