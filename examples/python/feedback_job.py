"""A regulator's feedback divider: 3.3 V from a 0.8 V reference with a 1 %
tolerance, a feedback pin that may sink or source 0.1 uA, out of the E96
series at 1 % and their series pairs; the best ten by the worst case of every tolerance, then the
same pair with its reference at the top (an adjust pin), and what it would
take when the worst case must stay within 2.5 %. With pandas, when it is
installed, the currents of all of them in one table.

    python3 examples/python/feedback_job.py
"""

import merantok

parts = merantok.Catalogue.eseries("E96", "1k", "1M", power="100mW", tolerance=1)
designs = merantok.feedback(parts, vref=0.8, vref_tolerance=1, vout=3.3, deviation=0.5,
                            pin_current="-0.1uA..0.1uA", series=True, by="worst", top=10)
print(designs)

best = designs[0]
print(f"best: {best.upper} over {best.lower}, {best.vout_v} V "
      f"({best.worst_low_v.text} to {best.worst_high_v.text} V worst case), "
      f"{best.current_ma} mA through the reference's element")

adjust = merantok.feedback(parts, vref=1.25, vout=5, deviation=0.5, reference="top",
                           pin_current=50e-6, min_current_ratio=10, top=3)
print(adjust)

nothing = merantok.feedback(parts, vref=0.8, vref_tolerance=1, vout=3.3, deviation=0.5,
                            pin_current="-0.1uA..0.1uA", series=True, worst_within=2.5)
print(nothing)
for miss in nothing.diagnosis.near_misses:
    print(f"{miss.upper} over {miss.lower} passes with {miss.passes_with_words()}")

try:
    import pandas
except ImportError:
    pandas = None
if pandas is not None:
    frame = pandas.DataFrame(designs)
    print(frame[["upper", "lower", "vout_v", "worst_low_v", "worst_high_v", "current_ma"]]
          .to_string(index=False))
