"""The checks a food-composition compiler runs on a published table before using it:
each food's energy against its own proximates, every total against its own parts, a
whole group's zeros against foods of the same kind, each value against its kin, and
values against the range published for the food's kind.

Each check is a rule that runs on every food; none names a food. Every value a check
changes or leaves out is given back as a Change, so that the builder can list it."""

import math
import re
import statistics
from collections import namedtuple

# One value changed or left out: `new` is None for a value left out.
Change = namedtuple("Change", "rule code tag old new evidence")

# The kind of each food group: what it can be compared with.
PLANT, ANIMAL, FAT = "plant", "animal", "fat"
KINDS = {**{g: PLANT for g in "ABCDEFGHIJK"}, **{g: ANIMAL for g in "LMNOPQRS"}, "T": FAT}

# Nutrients carried by fat: an oil or fat can hold them, and lacks every other one.
FAT_SOLUBLE = {
    "retol", "vita", "cartbeq", "carot", "cartoid", "xantp", "carta", "cartb", "cartg",
    "crypxb", "lutn", "zea", "lycpn", "vitd", "ergcal", "chocal", "doh25", "vite", "tocph",
    "toctr", "tocpha", "tocphb", "tocphg", "tocphd", "toctra", "toctrb", "toctrg", "toctrd",
    "vitk", "vitk1", "vitk2", "cholc", "phystr", "camt", "stgstr", "stostrb",
}
# What a kind makes none of, so that a zero of it is a measured zero: plants make no
# cholesterol, retinol or vitamin D (mushrooms, which make D2, have theirs); animals
# store no fibre or starch, and their flesh and eggs next to no sugars.
LACKS = {
    PLANT: {"cholc", "retol", "vitd", "ergcal", "chocal", "doh25"},
    ANIMAL: {"fibtg", "fibins", "fibsol", "starch", "choavldf", "cho", "fsugar", "frus",
             "glus", "sucs", "mals", "lactose"},
}

# Totals and the parts they hold, each weighed in full in the total: α-tocopherol
# counts 1 in α-tocopherol equivalents, fatty acids are part of the fat, the cis n-3
# and n-6 acids polyunsaturated, starch and free sugars available carbohydrate, soluble
# and insoluble fibre dietary fibre.
TOTALS = [
    ("vite", ("tocpha",)),
    ("fatce", ("fasat", "fams", "fapu")),
    ("fapu", ("facn3", "facn6")),
    ("choavldf", ("starch", "fsugar")),
    ("fibtg", ("fibins", "fibsol")),
]
# A total is below its parts when under this share of their sum, beyond the rounding of
# its figures (half the last of the two decimals published, for each figure).
TOTAL_SHARE = 0.9
ROUNDING = 0.005

# The table's energy factors (kJ per g) apply to these proximates.
PROXIMATES = {"Protein": "protcnt", "Fat": "fatce", "Available carbohydrate": "choavldf",
              "Fibre": "fibtg"}
# A source energy outside these multiples of its factor energy is one its own
# proximates can't give.
ENERGY_SPAN = (0.6, 1.6)

# A value stands out of line with its kin when this many powers of ten or more above
# the median of each group of kin, with at least KIN_MIN measured kin in a group.
KIN_POWERS = 1
KIN_MIN = 3


def food_group(code):
    return re.match(r"[A-Z]+", code).group()


def kind_of(code):
    return KINDS.get(food_group(code), PLANT)


def lacks(kind, tag):
    return tag not in FAT_SOLUBLE if kind == FAT else tag in LACKS[kind]


def zeros_not_measured(values):
    """(group, tag) of every nutrient that is 0 for every food of a group that has it,
    while foods of the same kind in other groups have it (for oils and fats: any food,
    since every food's fat can carry it), and the kind can have it.
    values: {(code, tag): number}. Gives (group, tag, groups that have it)."""
    by_group = {}
    for (code, tag), value in values.items():
        by_group.setdefault((food_group(code), tag), []).append(value)
    found = {}  # tag: groups where some food has it
    for (group, tag), numbers in by_group.items():
        if any(numbers):
            found.setdefault(tag, set()).add(group)
    result = []
    for (group, tag), numbers in sorted(by_group.items()):
        kind = KINDS.get(group, PLANT)
        if any(numbers) or lacks(kind, tag):
            continue
        elsewhere = [g for g in found.get(tag, ()) if g != group and
                     (kind == FAT or KINDS.get(g, PLANT) == kind)]
        if elsewhere:
            result.append((group, tag, sorted(elsewhere)))
    return result


def totals_below_parts(grams, powers):
    """(code, total tag, total, parts' sum) of every total below its own parts.
    grams: {(code, tag): grams}; powers: {tag: power of ten of the unit shown}."""
    codes = sorted({code for code, _ in grams})
    below = []
    for code in codes:
        for total, parts in TOTALS:
            if (code, total) not in grams or any((code, p) not in grams for p in parts):
                continue
            whole = grams[(code, total)]
            summed = sum(grams[(code, p)] for p in parts)
            rounding = ROUNDING * (len(parts) + 1) / 10 ** powers.get(total, 0)
            if whole < TOTAL_SHARE * summed - rounding:
                below.append((code, total, whole, summed))
    return below


def factor_energy(values, code, factors):
    """kJ per 100 g from the food's own proximates and the table's factors, or None
    when a proximate has no value."""
    parts = [(factors[name], values.get((code, tag))) for name, tag in PROXIMATES.items()]
    if any(v is None for _, v in parts):
        return None
    return sum(f * v for f, v in parts)


def energy_to_work_out(values, codes, factors):
    """(code, source energy or None, factor energy) of every food whose energy is
    missing, 0, or outside ENERGY_SPAN of its factor energy."""
    result = []
    for code in codes:
        worked = factor_energy(values, code, factors)
        if not worked:
            continue
        given = values.get((code, "enerc"))
        low, high = ENERGY_SPAN
        if not given or not low <= given / worked <= high:
            result.append((code, given, worked))
    return result


def name_parts(name):
    return [p.strip().lower() for p in name.split(",")]


def kin_groups(names):
    """For each food code, its groups of kin: the foods of its food group named by the
    same first part (egg white with whole egg and yolk), and, for animal foods named
    in parts, the animal foods of the same last part (liver with liver).
    names: {code: food name}."""
    parts = {code: name_parts(name) for code, name in names.items()}
    kin = {}
    for code, own in parts.items():
        same_food = [c for c, p in parts.items() if c != code and p[0] == own[0]
                     and food_group(c) == food_group(code)]
        same_part = []
        if kind_of(code) == ANIMAL and len(own) > 1:
            same_part = [c for c, p in parts.items() if c != code and len(p) > 1
                         and p[-1] == own[-1] and p[0] != own[0] and kind_of(c) == ANIMAL]
        kin[code] = [group for group in (same_food, same_part) if group]
    return kin


def dry(values, code, tag):
    """The value per 100 g of dry matter, or None without a value or dry matter."""
    value = values.get((code, tag))
    solid = 100 - values.get((code, "water"), 0)
    return value / solid if value is not None and solid > 0 else None


def out_of_line_with_kin(values, tags, kin):
    """(code, tag, [(kin median, kin count)]) of every value that stands KIN_POWERS or
    more powers of ten above the median of each of its groups of kin, compared per
    100 g of dry matter so that a dried food stands with its fresh kin. Only values
    above their kin: a food may lack what its kin have (egg white has no fat)."""
    result = []
    for code, groups in sorted(kin.items()):
        for tag in tags:
            own = dry(values, code, tag)
            if not own:
                continue
            medians = []
            for group in groups:
                others = [d for d in (dry(values, c, tag) for c in group) if d]
                if len(others) >= KIN_MIN:
                    medians.append((statistics.median(others), len(others)))
            if medians and all(math.log10(own / m) >= KIN_POWERS for m, _ in medians):
                result.append((code, tag, medians))
    return result
