#!/usr/bin/python3
"""Writes DXF plans with ezdxf, an independent writer, into the folder given, and prints what
ezdxf reads in each: the import must agree. One line per fact: "<file> <fact> <values...>".
Exit 77 (skipped) when ezdxf is not importable."""
import math
import os
import sys

try:
    import ezdxf
    from ezdxf.render import hatching
except ImportError:
    print("ezdxf is not importable: the plans were not written")
    sys.exit(77)

folder = sys.argv[1]


def out(name, fact, *values):
    print(name, fact, *values)


def save(doc, name):
    doc.saveas(os.path.join(folder, name))


# A plan of another office in code page 1252, texts ending in and holding accented letters.
doc = ezdxf.new("R2000", units=4)
doc.encoding = "cp1252"
msp = doc.modelspace()
for i, text in enumerate(["Café", "Küche", "Bäder und Flure"]):
    msp.add_text(text, dxfattribs={"insert": (0, 10 * i), "height": 2.5})
save(doc, "codepage.dxf")
doc = ezdxf.readfile(os.path.join(folder, "codepage.dxf"))
out("codepage.dxf", "codepage", doc.header.get("$DWGCODEPAGE"))
for e in doc.modelspace().query("TEXT"):
    out("codepage.dxf", "text", e.dxf.text.encode("utf-8").hex())

# Rooms drawn in metres, centimetres and inches.
for units, name in ((6, "metres.dxf"), (5, "centimetres.dxf"), (1, "inches.dxf")):
    doc = ezdxf.new("R2010", units=units)
    doc.modelspace().add_lwpolyline([(0, 0), (10, 0), (10, 8), (0, 8)], close=True)
    save(doc, name)
    doc = ezdxf.readfile(os.path.join(folder, name))
    out(name, "units", doc.header.get("$INSUNITS"))
    p = list(doc.modelspace())[0]
    xs = [v[0] for v in p.get_points()]
    ys = [v[1] for v in p.get_points()]
    out(name, "extent", min(xs), min(ys), max(xs), max(ys))

# Layers frozen and switched off, and a block with a frozen member.
doc = ezdxf.new("R2010", units=4)
doc.layers.add("WALL")
doc.layers.add("OLD").freeze()
doc.layers.add("HELP").off()
block = doc.blocks.new("DOOR")
block.add_line((0, 0), (900, 0), dxfattribs={"layer": "WALL"})
block.add_circle((0, 0), 50, dxfattribs={"layer": "OLD"})
msp = doc.modelspace()
msp.add_line((0, 0), (5000, 0), dxfattribs={"layer": "WALL"})
msp.add_line((0, 0), (0, 90000), dxfattribs={"layer": "OLD"})
msp.add_text("help", dxfattribs={"layer": "HELP", "insert": (50000, 50000)})
msp.add_blockref("DOOR", (1000, 0), dxfattribs={"layer": "WALL"})
save(doc, "layers.dxf")
doc = ezdxf.readfile(os.path.join(folder, "layers.dxf"))
shown = [e.dxftype() for e in doc.modelspace()
         if doc.layers.get(e.dxf.layer).is_on() and not doc.layers.get(e.dxf.layer).is_frozen()]
out("layers.dxf", "shown", *sorted(shown))

# A block array with its base point off the origin, turned.
doc = ezdxf.new("R2010", units=4)
block = doc.blocks.new("POST", base_point=(100, 0))
block.add_line((100, 0), (600, 0))
minsert = doc.modelspace().add_blockref("POST", (5000, 5000), dxfattribs={"rotation": 30})
minsert.grid(size=(2, 3), spacing=(700, 1200))  # 2 rows, 3 columns
save(doc, "minsert.dxf")
doc = ezdxf.readfile(os.path.join(folder, "minsert.dxf"))
for insert in doc.modelspace().query("INSERT"):
    for copy in insert.multi_insert():
        for line in copy.virtual_entities():
            out("minsert.dxf", "line", *(round(v, 6) for v in (line.dxf.start.x, line.dxf.start.y, line.dxf.end.x, line.dxf.end.y)))

# Non-breaking spaces in a multiline text.
doc = ezdxf.new("R2010", units=4)
doc.modelspace().add_mtext("2\\~000\\~mm W\\~1", dxfattribs={"char_height": 2.5})
save(doc, "mtext.dxf")
doc = ezdxf.readfile(os.path.join(folder, "mtext.dxf"))
# ezdxf 0.18 gives the value as typed (its plain text keeps "\~"): the value is what is checked.
out("mtext.dxf", "value", list(doc.modelspace())[0].text.encode("utf-8").hex())

# A room hatched with a pattern around a column that has a plinth of its own.
doc = ezdxf.new("R2010", units=4)
hatch = doc.modelspace().add_hatch()
hatch.set_pattern_fill("ANSI31", scale=10)
# The normal style, areas and islands alternating, which is how ezdxf lays a pattern out.
hatch.dxf.hatch_style = 0
hatch.paths.add_polyline_path([(0, 0), (3000, 0), (3000, 3000), (0, 3000)], is_closed=True, flags=1)
hatch.paths.add_polyline_path([(1000, 1000), (2000, 1000), (2000, 2000), (1000, 2000)], is_closed=True, flags=16)
hatch.paths.add_polyline_path([(1300, 1300), (1700, 1300), (1700, 1700), (1300, 1700)], is_closed=True, flags=16)
save(doc, "hatch.dxf")
doc = ezdxf.readfile(os.path.join(folder, "hatch.dxf"))
total = 0.0
for start, end in hatching.hatch_entity(list(doc.modelspace())[0]):
    total += math.dist(start, end)
out("hatch.dxf", "pattern_length", round(total, 3))

# Walls drawn as a multiline.
doc = ezdxf.new("R2010", units=4)
doc.modelspace().add_mline([(0, 0), (5000, 0), (5000, 4000)], dxfattribs={"scale_factor": 200})
save(doc, "mline.dxf")
doc = ezdxf.readfile(os.path.join(folder, "mline.dxf"))
for e in list(doc.modelspace())[0].virtual_entities():
    if e.dxftype() == "LINE":
        out("mline.dxf", "line", *(round(v, 6) for v in (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)))

# A sheet drawn only in paper space.
doc = ezdxf.new("R2010", units=4)
sheet = doc.layout("Layout1")
sheet.add_line((0, 0), (100, 0))
sheet.add_circle((50, 50), 10)
save(doc, "paper.dxf")
doc = ezdxf.readfile(os.path.join(folder, "paper.dxf"))
out("paper.dxf", "paper", *sorted(e.dxftype() for e in doc.layout("Layout1") if e.dxftype() != "VIEWPORT"))
