/*
 * Binds the four shell class names to factories that build their behaviours, with any parameters
 * supplied from the values here.
 */
#include "content/Tables.hpp"
#include "shell/BookHost.hpp"
#include "shell/IntroClip.hpp"
#include "shell/RootScreen.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook {
namespace {

constexpr int kIntroPlayFrame = 188;

UnitMenuParams unitMenuRow() { return {{"Young Scientist", "Moving and Growing", "Living Systems", "Temperature"}}; }

// These are the class names bindPages ties to UnitNavigator, so a rename there has to be made here
// too.
BookHostParams bookHostRow() { return {{{"Unit1_A"}, {"Unit2_A"}, {"Unit3_A"}, {"Unit4_A"}}}; }

}  // namespace

void bindShell(ClipRegistry& registry) {
  registry.bind("RootScreen", [](Stage& s, const ClipClass& c) { return std::make_shared<RootScreen>(s, c); });
  registry.bind("IntroClip", [](Stage& s, const ClipClass& c) { return std::make_shared<IntroClip>(s, c, kIntroPlayFrame); });
  registry.bind("UnitMenu", [](Stage& s, const ClipClass& c) { return std::make_shared<UnitMenu>(s, c, unitMenuRow()); });
  registry.bind("Book_data0", [](Stage& s, const ClipClass& c) { return std::make_shared<BookHost>(s, c, bookHostRow()); });
}

}  // namespace ebook
