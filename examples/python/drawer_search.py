"""A drawer search: the resistors on hand, singles and pairs, for a 5 V to
1.8 V divider; when nothing passes, what would.

    python3 examples/python/drawer_search.py
"""

import merantok

drawer = merantok.Catalogue.from_text(
    "# the drawer by the bench\r\n"
    "P250\r\n"
    "T1\r\n"
    "100\r\n220\r\n330\r\n470\r\n1000\r\n2200\r\n3300\r\n4700\r\n10000\r\n22000\r\n47000\r\n",
    name="drawer")
print(drawer)

# Singles alone, within 0.2 %: the drawer cannot do it.
nothing = merantok.divider(drawer, vin=5, vout=1.8, deviation=0.2, load="1M", ri=("100", "47k"))
print(nothing)
print("accepted by every limit:", nothing.diagnosis.accepted)
nearest = nothing.diagnosis.near_misses[0]
changes = " and ".join(f"{c.name} {c.value.text} {c.unit} (from {c.from_.text})"
                       for c in nearest.passes_with)
print(f"nearest: UpperR{nearest.upper} LowerR{nearest.lower} fails "
      f"{', '.join(f.limit for f in nearest.fails)}; passes with {changes}")

# Pairs of what is on hand do it.
found = merantok.divider(drawer, vin=5, vout=1.8, deviation=0.2, load="1M", ri=("100", "47k"),
                         parallel=True, series=True, by="parts", top=5)
print(found)
for design in found:
    print(design.line)
