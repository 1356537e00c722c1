#!/usr/bin/env python3
"""Adds up the JUnit reports the test command's ctest runs wrote and prints one closing line,
"tests: N passed, N failed, N skipped", so a reader of the whole run sees every tree's tests at once."""
import sys
import xml.etree.ElementTree as ElementTree

passed = failed = skipped = 0
for report in sys.argv[1:]:
    try:
        cases = ElementTree.parse(report).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"count-tests: cannot read {report}: {error}", file=sys.stderr)
        failed += 1
        continue
    for case in cases:
        status = case.get("status", "run")
        if status == "fail" or case.find("failure") is not None:
            failed += 1
        elif status in ("notrun", "disabled") or case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
print(f"tests: {passed} passed, {failed} failed, {skipped} skipped")
