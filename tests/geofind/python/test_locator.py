"""The Locator API on the sample town: finds, candidates, continued finds,
settings, normalisation and the similarity score.

Expected points are worked out from the town's layout (streets.csv): the
default inset keeps points 15 % of a segment's length off each end, the
default offset puts them 10 m off the street line, odd numbers on the right
of the way a segment is drawn, even on the left.
"""

import pickle

import pytest

import geofind

from conftest import DICTIONARIES, SAMPLE


def along(start, end, fraction):
    """The point `fraction` of the way between the inset ends of a segment."""
    inset = 0.15
    t = inset + (1 - 2 * inset) * fraction
    return start + (end - start) * t


# text, region, expected point (the point lies in the region)
FOUND_CASES = [
    # Main Street (0 0, 200 0), left 2..98: even numbers north of it.
    ("12 Main Street", "North", (along(0, 200, 10 / 96), 10.0)),
    # Second block (200 0, 400 0): left 102..198 and right 101..199.
    ("150 Main Street", "North", (along(200, 400, 48 / 96), 10.0)),
    ("151 Main Street", "South", (along(200, 400, 50 / 98), -10.0)),
    # 4th Street is drawn north to south (600 0 to 600 -200) with its left
    # side numbered 198 down to 102: 150 is half way, east of the line.
    ("150 4th Street", "South", (610.0, along(0, -200, 48 / 96))),
    # Church Street exists in North (100 100, 100 300) and in Harbour
    # (1100 -300, 1100 -100); the region decides. 5 is odd: east side.
    ("5 Church Street", "North", (110.0, along(100, 300, 4 / 98))),
    ("5 Church Street", "Harbour", (1110.0, along(-300, -100, 4 / 98))),
]


@pytest.mark.parametrize("text,region,point", FOUND_CASES)
def test_find_places_addresses(town, text, region, point):
    result = town.find(text, region=region)
    assert result.found
    assert result.code > 0
    assert result.code == result.name_result + result.location_result + result.region_result
    assert result.point == pytest.approx(point, abs=0.01)
    assert result.lonlat is None  # the town has no CRS
    fields = result.row["fields"]
    assert text.endswith(fields["NAME"])
    number = int(text.split()[0])
    low, high = sorted((fields["LFROM"], fields["LTO"]) if number % 2 == 0
                       else (fields["RFROM"], fields["RTO"]))
    assert low <= number <= high


def test_find_reports_failures(town):
    missing = town.find("Nowhere Lane")
    assert not missing.found
    assert missing.code < 0 and missing.name_result == 3
    assert missing.point is None and missing.row is None

    ambiguous = town.find("5 Church Street")  # no region text: two districts
    assert not ambiguous.found and ambiguous.ambiguous

    empty = town.find("")
    assert not empty.found and empty.name_result == 4


def test_continued_find_refines_again_with_new_region(town):
    first = town.find("5 Church Street", region="South", drain=False)
    assert not first.found
    assert first.region_result != 0
    again = town.find(None, region="Harbour", restart=False)
    assert again.found
    assert again.name_result == first.name_result
    assert again.region_result == 0
    assert again.point == pytest.approx((1110.0, along(-300, -100, 4 / 98)), abs=0.01)


def test_restart_without_region_clears_the_region_text(town):
    assert town.find("5 Church Street", region="Harbour").found
    assert not town.find("5 Church Street").found


def test_close_match_candidates_ranked_by_score(town):
    town.collect_candidates = True
    town.candidate_count = 5
    result = town.find("Mian Street")
    assert not result.found
    names = [c.name for c in result.candidates]
    assert names[0] == "Main Street"
    assert len(names) == 5
    scores = [c.score for c in result.candidates]
    assert scores == sorted(scores, reverse=True)
    # Drained into the result: nothing is left to hand out.
    assert town.next_candidate() is None


def test_candidates_one_by_one_equal_the_drained_list(town):
    town.collect_candidates = True
    town.candidate_count = 5
    drained = town.find("Mian Street").candidates
    town.find("Mian Street", drain=False)
    one_by_one = []
    while (candidate := town.next_candidate()) is not None:
        one_by_one.append(candidate)
    assert one_by_one == drained
    town.find("Mian Street", drain=False)
    assert town.candidates() == drained


def test_ambiguous_address_candidates_carry_their_rows(town):
    town.collect_candidates = True
    result = town.find("5 Church Street", region="South")
    rows = [c.row for c in result.candidates]
    assert len(rows) == 2
    assert {r["fields"]["NAME"] for r in rows} == {"Church Street"}
    assert len({r["fid"] for r in rows}) == 2


def test_intersection_of_two_streets():
    streets = geofind.Locator(SAMPLE / "streets.csv")
    result = streets.find("Main Street && 3rd Street")
    assert result.found
    assert result.point == pytest.approx((400.0, 0.0), abs=0.01)


def test_place_table_without_address_columns():
    places = geofind.Locator(SAMPLE / "places.csv")
    assert not places.has_address_columns
    result = places.find("Town Hall")
    assert result.found
    assert result.point == pytest.approx((600.0, 100.0))
    lost = places.find("Lost Mill")  # a row without location
    assert not lost.found


def test_settings_by_keyword_attribute_and_configure():
    loc = geofind.Locator(SAMPLE / "streets.csv", accept_best_match=True, offset=0.0,
                          normalize=True)
    assert loc.accept_best_match is True
    assert loc.normalize_names is True
    assert loc.settings["offset"] == 0.0
    loc.candidate_count = 7
    loc.inset = 0.0
    loc.configure(number_after_name=True, normalize_names=False)
    assert loc.candidate_count == 7
    assert loc.number_after_name is True and loc.normalize_names is False
    # The settings act: no inset and no offset put 50 at the middle of the
    # first block's left range 2..98 on the line itself.
    assert loc.find("Main Street 50").point == pytest.approx((200 * 48 / 96, 0.0), abs=0.01)


def test_share_and_pickle_keep_tables_and_settings(town):
    town.collect_candidates = True
    copy = town.share()
    assert copy.collect_candidates is True
    assert copy.find("5 Church Street", region="North").point == \
        town.find("5 Church Street", region="North").point
    # A copy has its own search state.
    town.find("5 Church Street", region="South", drain=False)
    copy.find("12 Main Street")
    assert town.find(None, region="Harbour", restart=False).found

    revived = pickle.loads(pickle.dumps(town))
    assert revived.collect_candidates is True
    assert revived.find("12 Main Street").point == town.find("12 Main Street").point


def test_normalize_and_score():
    us = geofind.Locator(SAMPLE / "streets.csv", dictionary=DICTIONARIES / "us-streets.dict")
    assert us.normalize("Oak Avenue") == "Oak Ave"
    assert us.normalize("Oak Ave") == "Oak Ave"

    assert geofind.score("Main Street", "Main Street") == 100
    close = geofind.score("Main Street", "Mian Street")
    far = geofind.score("Main Street", "Harbour Road")
    assert 0 <= far < close < 100


def test_results_say_why_and_read_fields_by_name(town):
    found = town.find("12 Main Street", region="North")
    assert found.fields["NAME"] == "Main Street"
    assert found.fields["LFROM"] == 2
    assert "found \"Main Street\"" in found.reason

    missing = town.find("Nowhere Lane")
    assert missing.fields == {}
    assert "no row is named \"Nowhere Lane\"" in missing.reason

    # Church Street has a 5 in two districts: both named, none advised
    # for the region that was not asked.
    ambiguous = town.find("5 Church Street")
    assert "ambiguous" in ambiguous.reason

    frame = town.geocode(["12 Main Street", "Nowhere Lane"], ["North", ""])
    assert list(frame["reason"]) == [
        town.find("12 Main Street", region="North").reason,
        town.find("Nowhere Lane").reason,
    ]


def test_typed_front_end_and_literal(town):
    # The place in the text, upper case and a unit: Church Street 5 in Harbour.
    typed = town.find("5 CHURCH STREET Apt 2, Harbour")
    assert typed.found
    assert typed.point == pytest.approx((1110.0, along(-300, -100, 4 / 98)), abs=0.01)
    assert typed.name_result == 1  # ASCII case is the component's own
    assert typed.typed["place"] == "Harbour"
    assert typed.typed["unit"] == "Apt 2"
    assert typed.typed["number"] == 5
    assert typed.guess is False
    # A misspelt street: a close match, reported as such.
    close = town.find("5 Chruch Street", region="Harbour")
    assert close.found and close.name_result == 6 and close.guess
    assert [c["kind"] for c in close.corrections] == ["close-match"]
    # literal=True hands the text over untouched: the comma part is no region.
    town.literal = True
    try:
        literal = town.find("5 CHURCH STREET Apt 2, Harbour")
        assert not literal.found
        assert literal.typed is None and literal.corrections == []
    finally:
        town.literal = False
