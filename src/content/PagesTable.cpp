/*
 * Ties authored class names to page behaviours: each table row becomes a registry factory that
 * builds the behaviour with that row's parameters, while the span functions expose the same rows,
 * so both uses share one source.
 */
#include "content/Tables.hpp"
#include "pages/SubPageNavigator.hpp"
#include "pages/TimedReturnClip.hpp"
#include "pages/UnitNavigator.hpp"

namespace ebook {
namespace {

const NavigatorRow kNavigators[] = {
    {"Unit1_A", {1, 20, {2, 3}}},
    {"Unit2_A", {2, 13, {2}}},
    {"Unit3_A", {3, 8, {2}}},
    {"Unit4_A", {4, 13, {2, 3}}},
};

constexpr TimedRow kTimedReturns[] = {
    {"Symbol16_15", {1000, 8}},
    {"Symbol189_29", {1000, 2}},
    {"Symbol95_151", {3000, 8}},
    {"Symbol96_169", {2000, 8}},
};

}  // namespace

std::span<const NavigatorRow> navigatorRows() { return kNavigators; }
std::span<const TimedRow> timedReturnRows() { return kTimedReturns; }

void bindPages(ClipRegistry& registry) {
  // The factories keep a reference to the row, which stays valid because the tables have static
  // storage and last until the program ends.
  for (const auto& row : kNavigators)
    registry.bind(row.className, [&row](Stage& s, const ClipClass& c) { return std::make_shared<UnitNavigator>(s, c, row.params); });
  for (const auto& row : kTimedReturns)
    registry.bind(row.className, [&row](Stage& s, const ClipClass& c) { return std::make_shared<TimedReturnClip>(s, c, row.params); });
  registry.bind("Symbol3copy4_unit4_2_26", [](Stage& s, const ClipClass& c) { return std::make_shared<SubPageNavigator>(s, c); });
}

}  // namespace ebook
