#!/usr/bin/python3
"""Opens DXF files with ezdxf, an independent reader, in its strict mode and prints what it
found, one item a line: "ERRORS <n>" (structure errors of the audit) followed by "ERROR <text>"
for each, "FIX <text>" for everything the audit had to repair (an undefined line type, say),
"BLOCK <name> <entities>" for every block other than the layouts, then "<TYPE> <count>" per
entity type of the model space. Given several files, each file's lines follow a line
"FILE <path>". Exit 77 when ezdxf is not importable, 1 when a file cannot be read at all."""
import sys
from collections import Counter

try:
    import ezdxf
except ImportError:
    print("ezdxf is not importable")
    sys.exit(77)


def check(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # the reader's own error types differ between versions
        print(f"UNREADABLE {type(error).__name__}: {error}")
        return False
    auditor = doc.audit()
    print(f"ERRORS {len(auditor.errors)}")
    for error in auditor.errors:
        print(f"ERROR {error.message}")
    for fix in auditor.fixes:
        print(f"FIX {fix.message}")
    for block in doc.blocks:
        if not block.name.upper().startswith(("$MODEL_SPACE", "$PAPER_SPACE", "*MODEL_SPACE",
                                              "*PAPER_SPACE")):
            print(f"BLOCK {block.name} {len(block)}")
    for kind, count in sorted(Counter(e.dxftype() for e in doc.modelspace()).items()):
        print(f"{kind} {count}")
    return True


readable = True
for path in sys.argv[1:]:
    if len(sys.argv) > 2:
        print(f"FILE {path}")
    readable = check(path) and readable
sys.exit(0 if readable else 1)
