"""A divider job: 3.3 V for an ADC input from a 12 V rail, out of the E96
series, the best ten by the worst case of the resistors' tolerance, and the
currents of all of them in one table (with pandas, when it is installed).

    python3 examples/python/divider_job.py
"""

import merantok

parts = merantok.Catalogue.eseries("E96", "1k", "1M", power="100mW", tolerance=1)
designs = merantok.divider(parts, vin=12, vout=3.3, deviation=0.5, load="1M",
                           ri=("1k", "100k"), by="worst", top=10)
print(designs)

best = designs[0]
print(f"best: {best.upper} over {best.lower}, {best.voload_v} V loaded "
      f"({best.range_low_v.text} to {best.range_high_v.text} V worst case), {best.id_ma} mA")

try:
    import pandas
except ImportError:
    pandas = None
if pandas is not None:
    frame = pandas.DataFrame(designs)
    print(frame[["upper", "lower", "voload_v", "error_pct", "id_ma"]].to_string(index=False))
