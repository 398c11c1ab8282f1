#!/usr/bin/python3
"""Compares the entity counts per type and layer of the ENTITIES section of every DXF test file
as our group reader sees them (dxf_entity_counts) with those of ezdxf, an independent reader.
Exit 77 (skipped) when ezdxf or the test data folder is absent."""
import os
import re
import subprocess
import sys
from collections import Counter

try:
    import ezdxf
    from ezdxf import recover
except ImportError:
    print("ezdxf is not importable: comparison skipped")
    sys.exit(77)

counter_tool, data_dir = sys.argv[1], sys.argv[2]
if not os.path.isdir(data_dir):
    print(f"DXF test data folder {data_dir} is absent: comparison skipped")
    sys.exit(77)

# ezdxf 0.18 keeps no layer for ACAD_TABLE (compared by type only) and adds the main VIEWPORT
# of a paper-space layout that lacks one (not compared).
TYPE_ONLY = {"ACAD_TABLE"}
NOT_COMPARED = {"VIEWPORT"}

def normalise(counts):
    out = Counter()
    for (t, layer), n in counts.items():
        if t not in NOT_COMPARED:
            out[(t, "*" if t in TYPE_ONLY else layer)] += n
    return out

# A file with several ENTITIES sections: the import reads the last one, ezdxf merges them.
DIFFERENT = {"broken_no_header.dxf"}

def ezdxf_counts(path):
    """The counts and the DXF version by ezdxf; None when ezdxf cannot read the file."""
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        try:
            doc, _ = recover.readfile(path)
        except Exception:
            return None, None
    counts = Counter()
    for layout in doc.layouts:
        for e in layout:
            try:
                layer = e.dxf.get("layer", "0")
            except Exception:  # entity classes that ezdxf keeps without a layer attribute
                layer = e.dxf.all_existing_dxf_attribs().get("layer", "0")
            counts[(e.dxftype().upper(), layer)] += 1
    return counts, doc.dxfversion

def decode_escapes(text):
    """The \\U+XXXX escapes that ezdxf decodes in layer names; the import keeps names as written."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)

def our_counts(path, encoding):
    out = subprocess.run([counter_tool, path], capture_output=True, check=True).stdout
    if out.strip() == b"REFUSED":
        return None
    counts = Counter()
    for line in out.splitlines():
        t, layer, n = line.split(b"\t")
        key = (t.decode("ascii", "replace"), decode_escapes(layer.decode(encoding, "replace")))
        counts[key] += int(n)
    return counts

failures = 0
for name in sorted(os.listdir(data_dir)):
    if not name.endswith(".dxf") or name in DIFFERENT:
        continue
    path = os.path.join(data_dir, name)
    with open(path, "rb") as f:
        if f.read(18) == b"AutoCAD Binary DXF":
            ours = our_counts(path, "cp932")
            if ours is not None:
                print(f"{name}: binary DXF was not refused")
                failures += 1
            continue
    theirs, version = ezdxf_counts(path)
    if theirs is None:
        print(f"{name}: ezdxf cannot read it, not compared")
        continue
    # Layer names of UTF-8 files come back in CP932; older files are compared byte for byte.
    ours = our_counts(path, "cp932" if version >= "AC1021" else "latin-1")
    theirs = normalise(theirs)
    ours = normalise(ours) if ours is not None else None
    if ours is None or ours != theirs:
        failures += 1
        print(f"{name}: counts differ")
        for key in sorted(set(theirs) | set(ours or {})):
            a, b = (ours or {}).get(key, 0), theirs.get(key, 0)
            if a != b:
                print(f"  {key}: ours {a}, ezdxf {b}")
    else:
        print(f"{name}: {sum(ours.values())} entities agree")
sys.exit(1 if failures else 0)
