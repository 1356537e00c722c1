#!/usr/bin/env python3
"""Adds up the JUnit reports the test command's ctest runs wrote and prints one closing line,
"tests: N passed, N failed, N skipped", so a reader of the whole run sees every tree's tests at once.
A test program run in parts (a CTest entry named <program>.part<N>) counts by the GoogleTest
reports its parts wrote, which are among the reports too: a part that passed is no test of its own,
one that failed counts as a failure (it may have ended before writing its report)."""
import re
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
        failed_case = status == "fail" or case.find("failure") is not None
        if re.search(r"\.part\d+$", case.get("name", "")) and not failed_case:
            continue
        if status == "fail" or case.find("failure") is not None:
            failed += 1
        elif status in ("notrun", "disabled") or case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
print(f"tests: {passed} passed, {failed} failed, {skipped} skipped")
