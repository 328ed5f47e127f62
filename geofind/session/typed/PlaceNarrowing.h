// The front end's narrowing stage: a place typed that is finer than the
// region searched (a village or a suburb of a municipality, a postcode
// covering part of a town, a known place in no one region) keeps, of the
// street's candidates that remain there, those lying in the place's area,
// or nearest to it. A street of one name in two villages of one
// municipality is then one street for the village named.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace geocoder {

// Candidates as far as this beyond the nearest one's distance from a
// place's area are as near (an area of cells reaches past the houses on
// one side of a street, not always on the other).
constexpr double kNarrowingSlackMetres = 30.0;
// A place whose area lies farther than this from every candidate says
// nothing of them (its area and the streets disagree): it narrows nothing.
constexpr double kNarrowingReachMetres = 500.0;

// For each candidate, its metres from the area of each narrowing place, in
// the order the places narrow (the place typed, then the postcode); unset:
// not known.
using PlaceDistances = std::vector<std::optional<double>>;

// The indexes of the candidates kept: each place in turn keeps those within
// the slack of the nearest one, when that one lies within reach and the
// place tells them apart (keeps some, not all). Every candidate when no
// place narrows.
std::vector<std::size_t> KeepWithinPlaces(const std::vector<PlaceDistances>& candidates);

}  // namespace geocoder
