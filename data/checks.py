"""The checks a food-composition compiler runs on a published table before using it:
each food's energy against its own proximates, every total against its own parts (the
food's balance, energy and standard weights deciding which side is wrong), a whole
group's zeros against foods of the same kind, each value against its kin, and values
against the range published for the food's kind.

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
# Groups that lack more than their kind: sugars (I) and the saps and waters of the
# miscellaneous foods (K) hold no starch, which plants keep in seeds, roots and fruit.
GROUP_LACKS = {"I": {"starch"}, "K": {"starch"}}
# Butyric acid is found in no fat but milk fat: an oil or fat with it is an animal food,
# one without it a plant oil.
MILK_FAT_MARK = "f4d0"

# The nutrients every food is given in full: never left out. Where the evidence shows one
# wrong, it is worked out from the food's own figures.
MAIN = ("enerc", "protcnt", "fatce", "choavldf", "fibtg")

# Totals and the parts they hold, with the weight each part counts in the total, in the
# order they are settled. α-TE and polyunsaturated fatty acids are counted from their
# parts by standard weights (FAO/INFOODS α-TE weights; the source's own α-TE follows
# them for 511 of 526 foods, its polyunsaturated acids are its n-3 and n-6 acids for
# 536 of 542), so they come first and fat sees the settled figure. Fat and available
# carbohydrate, which the energy counts, come before fibre, which only the balance
# weighs: a gap in the balance is told apart by the energy first.
TOTALS = {
    "vite": {"tocpha": 1, "tocphb": 0.4, "tocphg": 0.1, "tocphd": 0.01, "toctra": 0.3,
             "toctrb": 0.05, "toctrg": 0.01},
    "fapu": {"facn3": 1, "facn6": 1},
    "fatce": {"fasat": 1, "fams": 1, "fapu": 1},
    "choavldf": {"starch": 1, "fsugar": 1},
    "fibtg": {"fibins": 1, "fibsol": 1},
}
# Totals that are nothing but their parts counted by standard weights.
COUNTED = ("vite", "fapu")
# Totals whose parts are one analysis scaled to the total (a fat's fatty acids are its
# profile times its fat times a conversion factor): a wrong sum is a wrong scale, not a
# wrong profile, so the parts are scaled to the total, never left out.
ONE_ANALYSIS = ("fatce",)
# One rule for every total: it is below its parts when under their sum by more than the
# rounding of its figures (half the last of the two decimals published, for each figure,
# the total's and each part's), the least difference the figures can tell apart.
ROUNDING = 0.005

# The fatty acids of a food, every one a share of the same profile: the sums the source
# gives, and each acid (f16d0: 16 carbon atoms, no double bond).
FATTY_ACID_SUMS = {"fasat", "fams", "fapu", "fauns", "faess", "facis", "fatrn", "facn3",
                   "facn5", "facn6", "facn7", "facn9"}
# Grams of fatty acids in a gram of fat, the factor food tables scale a fatty-acid
# profile by (FAO/INFOODS, after Weihrauch, Posati, Anderson and Exler): by food group,
# the source's own median for the kind of food.
VEGETABLES_AND_FRUIT = 0.80  # FAO/INFOODS; the source's medians of C to G and J 0.80
FATTY_ACID_FACTORS = {
    "A": 0.71,    # cereals: median of 24 (FAO/INFOODS whole grain 0.72, flour 0.67)
    "B": 0.745,   # grain legumes: median of 25
    **dict.fromkeys("CDEFGIJK", VEGETABLES_AND_FRUIT),
    "H": 0.955,   # nuts and oil seeds: median of 21 (FAO/INFOODS nuts 0.956)
    "L": 0.93,    # milk: median of 4 (FAO/INFOODS 0.945)
    "M": 0.83,    # eggs: median of 15, as FAO/INFOODS
    "N": 0.945,   # poultry: FAO/INFOODS, the source's own for 4 of 19 (its median: 0.27)
    "O": 0.915,   # meat: median of 63 (FAO/INFOODS lean beef 0.916)
    "Q": 0.55,    # marine shellfish: median of 8
    "R": 0.695,   # marine mollusks: median of 7
    "T": 1.0,     # oils and fats: all 14 (FAO/INFOODS 0.956)
}
# Fish: the source's own factor grows with the fat, 0.933 - 0.143 / fat for 75 of its 92
# marine fish (to 0.005), from FAO/INFOODS's 0.70 for lean fish to 0.90 for fatty; below
# about 0.6 g of fat the lean fish's 0.70 holds.
FISH_GROUPS = "PS"
FISH_FACTOR = (0.933, 0.143)
LEAN_FISH_FACTOR = 0.70

# The table's energy factors (kJ per g) apply to these proximates. The source counts
# fibre by its soluble part only: 502 of its 528 energies are that to 2 kJ.
PROXIMATES = {"Protein": "protcnt", "Fat": "fatce", "Available carbohydrate": "choavldf",
              "Fibre": "fibsol"}
# A source energy outside these multiples of its factor energy is one its own
# proximates can't give.
ENERGY_SPAN = (0.6, 1.6)

# What a food's mass is made of, weighed against 100 g.
BALANCE = ("water", "protcnt", "fatce", "choavldf", "fibtg", "ash")
# A figure fits the food's balance when the balance with it lies within this many g of
# 100 g (537 of the 542 foods as published), and its energy when the factor energy with
# it lies within this share of the source energy (515 of 528).
BALANCE_FIT = 4
ENERGY_FIT = 0.05

# A value stands out of line with its kin when this many powers of ten or more above
# the median of each group of kin, with at least KIN_MIN measured kin in a group.
KIN_POWERS = 1
KIN_MIN = 3


def food_group(code):
    return re.match(r"[A-Z]+", code).group()


def kind_of(code):
    return KINDS.get(food_group(code), PLANT)


def milk_fats(values):
    """The oils and fats that are milk fat, by their butyric acid. values: {(code, tag):
    number}."""
    return {code for (code, tag), value in values.items()
            if tag == MILK_FAT_MARK and kind_of(code) == FAT and value > 0}


def lacks(code, tag, milk_fats=()):
    """Whether the food's nature gives it none of `tag`: what its kind or its group makes
    none of; an oil or fat lacks what plants lack too, unless it is milk fat (one of
    `milk_fats`)."""
    group = food_group(code)
    kind = KINDS.get(group, PLANT)
    if tag in GROUP_LACKS.get(group, ()):
        return True
    if kind == FAT:
        return tag not in FAT_SOLUBLE or (code not in milk_fats and tag in LACKS[PLANT])
    return tag in LACKS[kind]


def zeros_not_measured(values, milk_fats=()):
    """Every nutrient that is 0 for every food of a group that has it, while foods of the
    same kind in other groups have it (for oils and fats: any food, since every food's
    fat can carry it): not measured, but in the foods whose nature gives them none.
    values: {(code, tag): number}; milk_fats: the oils and fats that are milk fat.
    Gives (group, tag, groups that have it, the foods whose zero was not measured)."""
    by_group = {}
    for (code, tag), value in values.items():
        by_group.setdefault((food_group(code), tag), {})[code] = value
    found = {}  # tag: groups where some food has it
    for (group, tag), numbers in by_group.items():
        if any(numbers.values()):
            found.setdefault(tag, set()).add(group)
    result = []
    for (group, tag), numbers in sorted(by_group.items()):
        kind = KINDS.get(group, PLANT)
        if any(numbers.values()) or tag in MAIN:
            continue
        elsewhere = [g for g in found.get(tag, ()) if g != group and
                     (kind == FAT or KINDS.get(g, PLANT) == kind)]
        foods = sorted(code for code in numbers if not lacks(code, tag, milk_fats))
        if elsewhere and foods:
            result.append((group, tag, sorted(elsewhere), foods))
    return result


def below(total, whole, summed, count, powers):
    """Whether a total is below the sum of `count` of its parts, beyond their rounding."""
    rounding = ROUNDING * (count + 1) / 10 ** powers.get(total, 0)
    # Rounded so that a sum exactly at the allowance stays within it, whatever the
    # binary fractions of its figures.
    return round(summed - whole - rounding, 12) > 0


def is_fatty_acid(tag):
    return tag in FATTY_ACID_SUMS or re.fullmatch(r"f\d+d\d+\w*", tag) is not None


def fatty_acid_factor(code, fat):
    """Grams of fatty acids in a gram of the food's fat."""
    group = food_group(code)
    if group in FISH_GROUPS:
        base, per_fat = FISH_FACTOR
        return max(LEAN_FISH_FACTOR, base - per_fat / fat) if fat > 0 else LEAN_FISH_FACTOR
    return FATTY_ACID_FACTORS.get(group, VEGETABLES_AND_FRUIT)


def weighed(own, parts):
    return sum(weight * own[part] for part, weight in parts.items())


def factor_energy(own, factors):
    """kJ per 100 g from a food's own proximates ({tag: grams}) and the table's factors,
    or None when a proximate has no value."""
    parts = [(factors[name], own.get(tag)) for name, tag in PROXIMATES.items()]
    if any(v is None for _, v in parts):
        return None
    return sum(f * v for f, v in parts)


def balance(own):
    """The grams of water, protein, fat, carbohydrate, fibre and ash, or None."""
    parts = [own.get(tag) for tag in BALANCE]
    return None if None in parts else sum(parts)


def evidence_for(own, tag, factors):
    """The evidence that can weigh a figure of `tag`: the balance, and the source energy
    where the energy counts the figure."""
    found = set()
    if balance(own) is not None:
        found.add("balance")
    if tag in PROXIMATES.values() and own.get("enerc") and factor_energy(own, factors):
        found.add("energy")
    return found


def trial(own, tag, figure, factors):
    """(balance, factor energy) of the food with `figure` for `tag`."""
    tried = dict(own, **{tag: figure})
    return balance(tried), factor_energy(tried, factors)


def fits(own, tag, figure, factors):
    """The evidence that `figure` for `tag` fits."""
    weights, energy = trial(own, tag, figure, factors)
    evidence = evidence_for(own, tag, factors)
    found = set()
    if "balance" in evidence and abs(weights - 100) <= BALANCE_FIT:
        found.add("balance")
    if "energy" in evidence and energy and abs(own["enerc"] / energy - 1) <= ENERGY_FIT:
        found.add("energy")
    return found


# How a main proximate shown wrong is worked out, in order: from its parts, where they
# count in it by standard weights; by difference, the table's own way for available
# carbohydrate (its plant foods balance at 100.00 g); from the source energy, for fat,
# whose fatty acids count in it by a share that varies from food to food.
WORKED_OUT = {"fatce": ("energy",), "choavldf": ("parts", "difference"), "fibtg": ("parts",)}
WAYS = {"parts": "from its parts", "difference": "by difference", "energy": "from the energy"}


def worked_out(own, tag, way, least, factors):
    """The figure for `tag` worked out `way`, or None without the figures it needs."""
    if way == "parts":
        return least
    if way == "difference":
        others = balance(dict(own, **{tag: 0}))
        return None if others is None else 100 - others
    others = factor_energy(dict(own, **{tag: 0}), factors)
    if others is None or not own.get("enerc"):
        return None
    factor = factors[next(n for n, t in PROXIMATES.items() if t == tag)]
    return (own["enerc"] - others) / factor


def parts_held(total):
    """The parts a total holds, and the parts they hold in turn."""
    held = []
    for part in TOTALS.get(total, {}):
        held += [part] + parts_held(part)
    return held


def with_held(own, parts):
    """The parts, each followed by the parts it holds that the food has."""
    held = []
    for part in parts:
        held += [part] + [p for p in parts_held(part) if p in own]
    return held


def wrong_parts(own, total, parts, whole, powers):
    """The parts of a total that is right which its own figure shows wrong: each part
    above the total on its own, or every part when the rest are still above it; with the
    parts these hold."""
    alone = [p for p in parts if below(total, whole, parts[p] * own[p], 1, powers)]
    rest = {p: w for p, w in parts.items() if p not in alone}
    wrong = list(parts) if below(total, whole, weighed(own, rest), len(rest), powers) \
        else alone
    return with_held(own, wrong)


def profile(own, total, parts):
    """What a total's parts make up, to be scaled as one: every fatty acid of a fat, or
    the parts of another total with the parts they hold."""
    if total in ONE_ANALYSIS:
        return sorted(tag for tag in own if is_fatty_acid(tag))
    return with_held(own, parts)


def describe(own, tag, figures, factors):
    """The balance and energy of the food with each (name, figure) for `tag`."""
    trials = [(name, trial(own, tag, figure, factors)) for name, figure in figures]
    evidence = evidence_for(own, tag, factors)
    text = []
    if "balance" in evidence:
        text.append("balance " + ", ".join(f"{b:.2f} g {name}" for name, (b, _) in trials))
    if "energy" in evidence:
        text.append(f"energy {own['enerc']:g} kJ, the factors' " +
                    ", ".join(f"{e:.0f} {name}" for name, (_, e) in trials))
    return "; ".join(text) or "no balance or energy to weigh them"


# How a total below its parts was settled: its parts' figures and weighed sum, the total
# `value` kept or worked out (`how`: "kept", "undecided", "counted" from its parts, or a
# way of WORKED_OUT), the parts left out or Scaled, and the figures that decided.
Settlement = namedtuple("Settlement", "code total source parts least value how left_out "
                                      "scaled evidence")
# Parts brought to their total in their own proportions: their sum becomes `factor` times
# the total, each part (`tags`, with what the parts hold) times `ratio`.
Scaled = namedtuple("Scaled", "factor ratio tags")


def settle(code, own, total, factors, powers):
    """The Settlement of a food's total below the parts it has, or None.
    own: the food's figures, {tag: grams}."""
    parts = {p: w for p, w in TOTALS[total].items() if p in own}
    whole, least = own[total], weighed(own, parts)
    if not below(total, whole, least, len(parts), powers):
        return None
    found = {p: own[p] for p in parts}
    if total in COUNTED:
        return Settlement(code, total, whole, found, least, least, "counted", [], None,
                          "its parts by their standard weights")
    evidence = evidence_for(own, total, factors)
    with_total, with_parts = fits(own, total, whole, factors), fits(own, total, least, factors)
    figures = [("with the total", whole), ("with its parts", least)]
    value, how = whole, "undecided"
    if with_total - with_parts and not with_parts - with_total:
        how = "kept"
    elif with_total != evidence:
        # Not borne out over its parts: a worked-out figure that fits where the total
        # doesn't takes its place, and the parts are weighed against it.
        for way in WORKED_OUT[total]:
            if way == "parts" and len(parts) < len(TOTALS[total]):
                continue
            figure = worked_out(own, total, way, least, factors)
            if figure is not None and fits(own, total, figure, factors) == evidence:
                figures.append((WAYS[way], figure))
                value, how = figure, way
                break
    left_out, scaled = [], None
    if below(total, value, least, len(parts), powers):
        if total in ONE_ANALYSIS or how == "undecided":
            # Parts no figure shows wrong, or one profile: kept in their proportions.
            factor = fatty_acid_factor(code, value) if total in ONE_ANALYSIS else 1
            scaled = Scaled(factor, value * factor / least, profile(own, total, parts))
        else:
            left_out = wrong_parts(own, total, parts, value, powers)
    return Settlement(code, total, whole, found, least, value, how, left_out, scaled,
                      describe(own, total, figures, factors))


def settle_totals(grams, powers, factors):
    """Settles every total below its own parts, in the order of TOTALS, each food's
    figures as the ones before left them. grams: {(code, tag): grams}, changed in place;
    powers: {tag: power of ten of the unit shown}. Gives the Settlements."""
    foods = {}
    for (code, tag), value in grams.items():
        foods.setdefault(code, {})[tag] = value
    settled = []
    for code in sorted(foods):
        own = foods[code]
        for total, parts in TOTALS.items():
            # A total is at least the parts it has; counted, it needs them all.
            has = [p for p in parts if p in own]
            if total not in own or not has or total in COUNTED and len(has) < len(parts):
                continue
            done = settle(code, own, total, factors, powers)
            if done is None:
                continue
            settled.append(done)
            own[total] = grams[(code, total)] = done.value
            for part in done.left_out:
                del own[part]
                del grams[(code, part)]
            if done.scaled:
                for tag in done.scaled.tags:
                    own[tag] = grams[(code, tag)] = own[tag] * done.scaled.ratio
    return settled


def energy_to_work_out(values, codes, factors):
    """(code, source energy or None, factor energy) of every food whose energy is
    missing, 0, or outside ENERGY_SPAN of its factor energy."""
    result = []
    for code in codes:
        worked = factor_energy({t: values[(code, t)] for t in PROXIMATES.values()
                                if (code, t) in values}, factors)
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
    above their kin: a food may lack what its kin have (egg white has no fat). The main
    proximates are weighed by the food's own balance and energy instead: egg yolk is
    far fatter than egg white."""
    result = []
    for code, groups in sorted(kin.items()):
        for tag in (t for t in tags if t not in MAIN):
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
