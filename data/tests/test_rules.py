#!/usr/bin/env python3
"""The sample database's rules, each on small foods of its own: which side of a total
and its parts is kept and what is worked out, and every rule's edge from both sides, so
that a rule made looser or tighter fails here."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import build_db  # noqa: E402
import checks  # noqa: E402

FACTORS = build_db.read_energy_factors(os.path.join(HERE, "energies.csv"))
# The unit each total is shown in, as powers of ten from grams.
POWERS = {"vite": 3}

# Figures in g per 100 g (energy in kJ) shaped like the source's foods.
BARLEY = dict(enerc=1321, water=9.77, protcnt=10.94, fatce=1.3, choavldf=61.29, fibtg=15.64,
              ash=1.06, fibsol=5.66, fibins=9.98, starch=72.67, fsugar=0.06, fasat=0.232,
              fams=0.091, fapu=0.575, facn3=0.026, facn6=0.549)
ROHU = dict(enerc=428, water=76.34, protcnt=19.71, fatce=2.39, choavldf=0, fibtg=0, ash=1.28,
            fibsol=0, fibins=0, starch=0, fsugar=0, fasat=2.047, fams=2.618, fapu=0.747,
            facn3=0.07, facn6=0.677, fatrn=0)
GROUNDNUT = dict(vite=0.00028, tocpha=0.00426, tocphb=0, tocphg=0, tocphd=0, toctra=0.00004,
                 toctrb=0, toctrg=0)
# Carbohydrate 0 and insoluble fibre 6.97 g, where its balance and energy want 6.97 g
# of carbohydrate.
LEMON_JUICE = dict(enerc=153, water=91.59, protcnt=0.41, fatce=0.75, choavldf=0, fibtg=0,
                   ash=0.28, fibsol=0, fibins=6.97, starch=0, fsugar=2.59, fasat=0.202,
                   fams=0.047, fapu=0.353, facn3=0.083, facn6=0.27)
# Fatty acids a little above the fat, too little for the balance or energy to tell.
CABBAGE = dict(enerc=116, water=91.5, protcnt=1.5, fatce=0.12, choavldf=4.8, fibtg=1.5,
               ash=0.58, fibsol=0.6, fibins=0.9, starch=1.2, fsugar=3.2, fasat=0.047,
               fams=0.03, fapu=0.091, facn3=0.049, facn6=0.042)
# A lean fish whose 2 g of carbohydrate are sugars: it balances at 100 g, its factor
# energy is 448 kJ.
FISH = dict(water=75, protcnt=20, fatce=2, choavldf=2, fibtg=0, ash=1, fibsol=0, fibins=0,
            starch=0, fsugar=2, fasat=0.6, fams=0.5, fapu=0.5, facn3=0.3, facn6=0.2)
# Its carbohydrate below its sugars: 98.5 g and 422.5 kJ with the total.
FISH_CARBOHYDRATE_BELOW = dict(FISH, choavldf=0.5)
FATTY_ACIDS = {"fasat", "fams", "fapu", "facn3", "facn6"}


def settled(figures, code="X001"):
    """The food's figures once its totals are settled, and the Settlements."""
    grams = {(code, tag): value for tag, value in figures.items() if value is not None}
    done = checks.settle_totals(grams, POWERS, FACTORS)
    return {tag: value for (_, tag), value in grams.items()}, done


class TotalAndParts(unittest.TestCase):
    def check(self, figures, kept, left_out, code="X001"):
        after, _ = settled(figures, code)
        for tag, value in kept.items():
            self.assertIn(tag, after)
            self.assertAlmostEqual(after[tag], value, places=7, msg=tag)
        given = {tag for tag, value in figures.items() if value is not None}
        self.assertEqual(given - set(after), left_out)

    def test_the_foods_own_figures_decide_which_side_is_wrong(self):
        cases = [
            # food, figures kept (worked out), left out
            ("barley: balance and energy bear the carbohydrate out; the starch alone is "
             "above it, the sugars stay", BARLEY, {"choavldf": 61.29, "fsugar": 0.06},
             {"starch"}),
            ("rohu: energy bears the fat out; its fatty acids, one analysis, are scaled "
             "to it", ROHU, {"fatce": 2.39, "fatrn": 0, "fasat": 0.78932426}, set(), "S006"),
            ("groundnut: α-TE counted from its tocopherols", GROUNDNUT,
             {"vite": 0.004272, "tocpha": 0.00426, "toctra": 0.00004}, set()),
            ("lemon juice: carbohydrate by difference, as its energy has it; then the "
             "balance bears the fibre out, not its insoluble part",
             LEMON_JUICE, {"choavldf": 6.97, "fsugar": 2.59, "fibtg": 0, "fibsol": 0},
             {"fibins"}),
            ("lemon juice whose starch was never measured: a total is at least the "
             "parts it has", dict(LEMON_JUICE, starch=None),
             {"choavldf": 6.97, "fsugar": 2.59}, {"fibins"}),
            ("a fat no figure tells from its fatty acids stays, a main proximate, and "
             "they are scaled to it", CABBAGE, {"fatce": 0.12, "fasat": 0.02685714}, set()),
            ("a fat its energy shows wrong, its fatty acids right: from the energy",
             dict(FISH, enerc=559, water=73, fatce=0.5, fasat=1.6, fams=1.7, fapu=1.3,
                  facn3=0.8, facn6=0.5), {"fatce": 5, "fasat": 1.6}, set()),
            ("a fibre its balance shows wrong, its parts right: from its parts",
             dict(BARLEY, water=15.64, fibtg=3, fibsol=4, fibins=8, starch=55),
             {"fibtg": 12}, set()),
            ("no balance or energy to weigh them: the total stays, the parts are scaled "
             "to it", dict(FISH_CARBOHYDRATE_BELOW, water=None),
             {"choavldf": 0.5, "fsugar": 0.5, "starch": 0}, set()),
            ("Rani: fatty acids four times its fat are scaled together, also those within "
             "it", dict(ROHU, enerc=377, water=78.55, protcnt=18.83, fatce=1.49, ash=1.01,
                        fasat=2.926, fams=1.878, fapu=1.112, facn3=0.811, facn6=0.301),
             {"fatce": 1.49, "fasat": 0.61683898}, set(), "P063"),
            ("a carbohydrate by difference, as its energy has it, below its sugars: the "
             "sugars go", dict(FISH, water=70, enerc=533, choavldf=0.5, fsugar=9),
             {"choavldf": 7}, {"fsugar"}),
            ("a gold fish's polyunsaturated acids counted from its n-3 and n-6",
             dict(ROHU, fatce=2.94, fasat=1.077, fams=0.625, fapu=0.00085, facn3=0.1425,
                  facn6=0.4828), {"fapu": 0.6253, "fatce": 2.94}, set()),
        ]
        for name, figures, kept, left_out, *code in cases:
            with self.subTest(name):
                self.check(figures, kept, left_out, *code)

    def test_each_rule_holds_at_its_edge(self):
        cases = [
            # rule, figures, kept (worked out or scaled), left out
            ("energy fit: the total 5.6 % off, its parts 0.4 %: the parts are right",
             dict(FISH_CARBOHYDRATE_BELOW, enerc=446), {"choavldf": 2, "fsugar": 2}, set()),
            ("energy fit: the total 5.2 % off, its parts 0.8 %: the parts are right",
             dict(FISH_CARBOHYDRATE_BELOW, enerc=444.5), {"choavldf": 2, "fsugar": 2}, set()),
            ("energy fit: the total 4.9 % off fits as its parts do, and stays",
             dict(FISH_CARBOHYDRATE_BELOW, enerc=443.2), {"choavldf": 0.5, "fsugar": 0.5},
             set()),
            ("energy fit: the total 4.5 % off fits as its parts do, and stays",
             dict(FISH_CARBOHYDRATE_BELOW, enerc=441.5), {"choavldf": 0.5, "fsugar": 0.5},
             set()),
            ("balance fit: 5 g off with the total, 3.5 g with its parts",
             dict(FISH_CARBOHYDRATE_BELOW, water=71.5), {"choavldf": 2}, set()),
            ("balance fit: 4.02 g off with the total, 2.02 g with its parts",
             dict(FISH_CARBOHYDRATE_BELOW, water=72.48), {"choavldf": 2}, set()),
            ("balance fit: 3.98 g off with the total fits as its parts do",
             dict(FISH_CARBOHYDRATE_BELOW, water=72.52), {"choavldf": 0.5, "fsugar": 0.5},
             set()),
            ("balance fit: 3.9 g off with the total fits as its parts do",
             dict(FISH_CARBOHYDRATE_BELOW, water=72.6), {"choavldf": 0.5, "fsugar": 0.5},
             set()),
            ("a total is worked out from its parts only when it has them all: by "
             "difference without its starch, and its sugars above that go",
             dict(FISH, enerc=465, choavldf=0.5, fsugar=4, starch=None),
             {"choavldf": 2}, {"fsugar"}),
            ("fatty acids 1.03 times their fat are above it, and scaled to it",
             dict(FISH, enerc=448, fasat=0.7, fams=0.66, fapu=0.7, facn3=0.4, facn6=0.3),
             {"fatce": 2, "fasat": 0.54368932}, set()),
            ("fatty acids 0.97 times their fat are not",
             dict(FISH, enerc=448, fasat=0.7, fams=0.54, fapu=0.7, facn3=0.4, facn6=0.3),
             {"fatce": 2, "fams": 0.54}, set()),
            ("fatty acids 0.022 g above their fat are beyond its rounding",
             dict(FISH, fasat=0.7, fams=0.622, fapu=0.7, facn3=0.4, facn6=0.3),
             {"fatce": 2, "fams": 0.49218595}, set()),
            ("fatty acids 0.018 g above their fat are within it",
             dict(FISH, fasat=0.7, fams=0.618, fapu=0.7, facn3=0.4, facn6=0.3),
             {"fatce": 2, "fams": 0.618}, set()),
            ("free sugars 0.02 g above their carbohydrate are beyond its rounding, and "
             "scaled to it as no figure tells them apart",
             dict(FISH, fsugar=2.02), {"choavldf": 2, "fsugar": 2}, set()),
            ("free sugars 0.01 g above their carbohydrate are within it",
             dict(FISH, fsugar=2.01), {"choavldf": 2, "fsugar": 2.01}, set()),
            ("a total 0.85 times its parts is below them",
             dict(FISH, fapu=0.85, facn3=0.5, facn6=0.5, fatce=3), {"fapu": 1}, set()),
            ("a total 0.95 times its parts is below them too: one rule, no share of slack",
             dict(FISH, fapu=0.95, facn3=0.5, facn6=0.5, fatce=3), {"fapu": 1}, set()),
            ("a total 0.984 times its parts is beyond their rounding",
             dict(FISH, fapu=0.984, facn3=0.5, facn6=0.5, fatce=3), {"fapu": 1}, set()),
            ("a total 0.986 times its parts is within it",
             dict(FISH, fapu=0.986, facn3=0.5, facn6=0.5, fatce=3), {"fapu": 0.986}, set()),
            ("parts 0.03 g above a total of 0 are beyond its rounding",
             dict(FISH, fapu=0, facn3=0.015, facn6=0.015), {"fapu": 0.03}, set()),
            ("parts 0.012 g above a total of 0 are within the rounding of the three "
             "figures",
             dict(FISH, fapu=0, facn3=0.006, facn6=0.006), {"fapu": 0}, set()),
            ("parts 0.01 g above a total of 0 are within it",
             dict(FISH, fapu=0, facn3=0.005, facn6=0.005), {"fapu": 0}, set()),
        ]
        for name, figures, kept, left_out in cases:
            with self.subTest(name):
                self.check(figures, kept, left_out)

    def test_alpha_tocopherol_equivalents_count_each_by_its_standard_weight(self):
        # FAO/INFOODS: α-tocopherol 1, β 0.4, γ 0.1, δ 0.01; α-tocotrienol 0.3, β 0.05,
        # γ 0.01; δ-tocotrienol none. 10 mg of one alone, against an α-TE of 0.
        cases = [("tocpha", 10), ("tocphb", 4), ("tocphg", 1), ("tocphd", 0.1),
                 ("toctra", 3), ("toctrb", 0.5), ("toctrg", 0.1), ("toctrd", 0)]
        for part, alpha_te in cases:
            with self.subTest(part):
                food = {**GROUNDNUT, "vite": 0, "tocpha": 0, "toctra": 0, part: 0.01}
                self.assertAlmostEqual(settled(food)[0]["vite"] * 1000, alpha_te, places=9)

    def test_the_report_says_what_decided(self):
        _, (carbohydrate, fibre) = settled(LEMON_JUICE)
        self.assertEqual((carbohydrate.total, carbohydrate.how), ("choavldf", "difference"))
        self.assertIn("153 by difference", carbohydrate.evidence)
        self.assertEqual((fibre.total, fibre.how, fibre.left_out), ("fibtg", "kept", ["fibins"]))
        cases = [
            ("both fit every evidence", CABBAGE),
            ("the energy fits the fat, the balance its fatty acids",
             dict(FISH, water=70.5, enerc=448, fasat=2, fams=2, fapu=2, facn3=1, facn6=1)),
        ]
        for name, figures in cases:
            with self.subTest(name):
                _, (fat,) = settled(figures)
                self.assertEqual((fat.how, fat.value), ("undecided", figures["fatce"]))


class FattyAcids(unittest.TestCase):
    def test_fatty_acids_above_their_fat_are_its_profile_scaled_by_its_kinds_factor(self):
        # A fat of 2 g whose fatty acids, with a hidden acid and the trans acids, add up to
        # 2.5 g: no balance or energy to weigh them, so the fat stays.
        food = dict(fatce=2, fasat=1, fams=1, fapu=0.5, facn3=0.2, facn6=0.3, f16d0=0.7,
                    fatrn=0.05)
        cases = [
            # food, its figures, fatty acids it is left with (g)
            ("A015 a cereal", "A015", food, 1.42),
            ("C004 a leafy vegetable", "C004", food, 1.6),
            ("K001 toddy, a sap", "K001", food, 1.6),
            ("L001 milk", "L001", food, 1.86),
            ("O047 meat", "O047", food, 1.83),
            ("T001 an oil", "T001", food, 2),
            ("P063 a lean fish: 0.933 - 0.143 / 2", "P063", food, 1.723),
            ("P040 a fish so lean that the lean fish's 0.70 holds", "P040",
             dict(food, fatce=0.5), 0.35),
            ("buffalo milk: 2.6 % over its fat, which no figure decides against", "L001",
             dict(enerc=449, water=80.68, protcnt=3.68, fatce=6.58, choavldf=8.39, fibtg=0,
                  ash=0.67, fibsol=0, fasat=4.63, fams=1.919, fapu=0.2, facn3=0.03476,
                  facn6=0.15378, fatrn=0), 6.1194),
            ("rohu: its energy decides for the fat", "S006", ROHU, 2.08687),
        ]
        for name, code, figures, total in cases:
            with self.subTest(name):
                after, (fat,) = settled(figures, code)
                self.assertEqual(after["fatce"], figures["fatce"])
                self.assertAlmostEqual(after["fasat"] + after["fams"] + after["fapu"], total,
                                       places=6)
                # Every acid keeps its share of the profile; none is left out.
                ratio = total / (figures["fasat"] + figures["fams"] + figures["fapu"])
                for tag, value in figures.items():
                    if tag in FATTY_ACIDS | {"f16d0", "fatrn"}:
                        self.assertAlmostEqual(after[tag], value * ratio, places=9, msg=tag)
                self.assertEqual(fat.left_out, [])


class Energy(unittest.TestCase):
    def test_a_source_energy_its_proximates_cant_give_is_worked_out(self):
        # Fat 10 g: 370 kJ by the factors.
        cases = [(204, True), (241, False), (574, False), (611, True), (None, True),
                 (0, True)]
        for given, worked in cases:
            with self.subTest(given=given):
                grams = {("X001", "protcnt"): 0, ("X001", "fatce"): 10,
                         ("X001", "choavldf"): 0, ("X001", "fibsol"): 0}
                if given is not None:
                    grams[("X001", "enerc")] = given
                found = checks.energy_to_work_out(grams, ["X001"], FACTORS)
                self.assertEqual(found, [("X001", given, 370)] if worked else [])

    def test_fibre_counts_by_its_soluble_part(self):
        grams = {("X001", "protcnt"): 10, ("X001", "fatce"): 0, ("X001", "choavldf"): 0,
                 ("X001", "fibtg"): 12, ("X001", "fibsol"): 2, ("X001", "fibins"): 10}
        self.assertEqual(checks.energy_to_work_out(grams, ["X001"], FACTORS),
                         [("X001", None, 186)])


class Kin(unittest.TestCase):
    def test_a_value_ten_times_all_its_kin_is_out_of_line(self):
        # Kin at 1 per 100 g with 90 g of water: 10 per 100 g of dry matter.
        cases = [
            # the food's value, its water, kin, out of line
            (12, 90, 3, True),
            (8, 90, 3, False),
            (12, 90, 2, False),   # too few kin to judge by
            (50, 10, 3, False),   # a dried food: 5.6 times per dry matter
            (0.1, 90, 3, False),  # below its kin: a food may lack what its kin have
        ]
        for tag in ("se", "fatce"):
            for value, water, count, out in cases:
                with self.subTest(tag=tag, value=value, water=water, kin=count):
                    kin_codes = [f"K{i:03}" for i in range(count)]
                    values = {("X001", tag): value, ("X001", "water"): water}
                    for code in kin_codes:
                        values.update({(code, tag): 1, (code, "water"): 90})
                    found = checks.out_of_line_with_kin(values, [tag], {"X001": [kin_codes]})
                    # A main proximate is weighed by the food's own figures, not its kin's.
                    self.assertEqual([f[:2] for f in found],
                                     [("X001", tag)] if out and tag == "se" else [])

    def test_kin_are_named_alike(self):
        names = {"M001": "Egg, poultry, whole, raw", "M002": "Egg, poultry, white, raw",
                 "M003": "Egg, poultry, yolk, raw", "O008": "Goat, liver",
                 "O021": "Sheep, liver", "O001": "Goat, shoulder", "E001": "Apple, big",
                 "E002": "Apple, small", "C001": "Apple, leaves"}
        kin = checks.kin_groups(names)
        self.assertEqual(kin["M002"], [["M001", "M003"]])
        self.assertEqual(kin["O008"], [["O001"], ["O021"]])
        self.assertEqual(kin["E001"], [["E002"]])  # a plant's kin stay in its group


class Zeros(unittest.TestCase):
    def test_a_whole_group_at_zero_is_not_measured_where_its_kind_has_the_nutrient(self):
        cases = [
            # tag, {group: value}, the groups found not measured
            ("folsum", {"O": 0, "N": 20, "A": 30}, ["O"]),
            ("folsum", {"O": 0, "A": 30}, []),           # only another kind has it
            ("cholc", {"A": 0, "B": 2, "O": 60}, []),    # plants make none
            ("fibtg", {"O": 0, "A": 10}, []),            # animals store none
            ("fibtg", {"K": 0, "A": 10}, []),            # a main proximate stays
            ("vite", {"T": 0, "A": 1}, ["T"]),           # fat carries it
            ("vitc", {"T": 0, "A": 10}, []),             # fat carries none
            ("starch", {"I": 0, "A": 50}, []),           # sugars hold none
            ("starch", {"K": 0, "A": 50}, []),           # nor do saps
            ("starch", {"D": 0, "A": 50}, ["D"]),
        ]
        for tag, groups, found in cases:
            with self.subTest(tag=tag, groups=groups):
                values = {(f"{g}001", tag): v for g, v in groups.items()}
                self.assertEqual([f[0] for f in checks.zeros_not_measured(values)], found)


    def test_an_oils_zero_stays_where_a_plant_makes_none_but_a_milk_fats_goes(self):
        # A plant oil and a milk fat at 0, where meat has the nutrient.
        cases = [
            # tag, the foods whose zero was not measured
            ("cholc", ["T013"]),
            ("retol", ["T013"]),
            ("vitd", ["T013"]),
            ("vite", ["T001", "T013"]),  # plants and animals make it
            ("vitc", []),                # fat carries none
        ]
        for tag, missing in cases:
            with self.subTest(tag=tag):
                values = {("T001", tag): 0, ("T013", tag): 0, ("O001", tag): 5}
                found = checks.zeros_not_measured(values, milk_fats={"T013"})
                self.assertEqual([f[3] for f in found], [missing] if missing else [])

    def test_butyric_acid_tells_milk_fat(self):
        # g per 100 g: ghee's butyric and caproic acids, coconut oil's caproic and
        # caprylic acids, butter milk's butyric acid (not an oil or fat).
        values = {("T013", "f4d0"): 0.22, ("T013", "f6d0"): 0.3, ("T001", "f4d0"): 0,
                  ("T001", "f6d0"): 0.5, ("T001", "f8d0"): 7, ("L010", "f4d0"): 0.1}
        self.assertEqual(checks.milk_fats(values), {"T013"})


class Groups(unittest.TestCase):
    def test_a_group_a_hundred_times_the_others_is_suspect(self):
        cases = [(150, True), (50, False), (1 / 150, True), (1 / 50, False)]
        for times, suspect in cases:
            with self.subTest(times=times):
                values = {(f"{g}00{i}", "zn"): 1 for g in "ABC" for i in range(3)}
                values.update({(f"D00{i}", "zn"): times for i in range(3)})
                self.assertEqual(build_db.suspect_groups(values, ["zn"]),
                                 [("zn", "D")] if suspect else [])

    def test_a_value_outside_its_kinds_range_is_left_out(self):
        units = {"vitd": "µg", "retol": "µg", "cholc": "mg", "vitk": "µg"}
        cases = [
            ("A001", "vitd", 1.5, True), ("A001", "vitd", 0.9, False),
            ("J001", "vitd", 20, False),  # mushrooms make vitamin D in light
            ("A001", "retol", 1, True), ("A001", "retol", 0, False),
            ("A001", "cholc", 6, True), ("A001", "cholc", 4, False),
            ("P001", "vitk", 21, True), ("P001", "vitk", 19, False),
            ("O001", "vitk", 25, False),
        ]
        ranges = build_db.read_ranges()
        for code, tag, value, out in cases:
            with self.subTest(code=code, tag=tag, value=value):
                values = {(code, tag): value}
                build_db.leave_out_beyond_kind(values, units, ranges)
                self.assertEqual(values, {} if out else {(code, tag): value})


if __name__ == "__main__":
    unittest.main()
