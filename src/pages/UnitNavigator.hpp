#pragma once

#include <string>
#include <vector>

#include "pages/PageButton.hpp"
#include "pages/PageKeyButtons.hpp"
#include "platform/Clip.hpp"
#include "platform/ParamReader.hpp"
#include "platform/Sound.hpp"

namespace ebook {

struct UnitNavigatorParams {
  unsigned unit = 1;              // N of the narration folder "AllUn/unN/sounds/"
  int threshold = 1;              // pages below it are narrated...
  std::vector<int> excluded;      // ...except these
  bool narrated(int page) const;
};
UnitNavigatorParams readUnitNavigatorParams(ParamReader& in);

// A unit's pages are the frames of one clip, turned by next and back and reached by the three
// section tabs; narrated pages play their narration when they are reached.
class UnitNavigator : public Clip, public PageKeyTarget {
 public:
  using Params = UnitNavigatorParams;
  static Params readParams(ParamReader& in) { return readUnitNavigatorParams(in); }
  static KindContract contract(const Params& params);
  // The section tabs, which the workbook button also sets.
  static std::string tabName(unsigned section);
  // The label of the first page of a section.
  static std::string sectionLabel(unsigned section);

  UnitNavigator(Stage& stage, const ClipClass& cls, UnitNavigatorParams params);
  const UnitNavigatorParams& params() const { return params_; }
  Node* pageKeyButton(PageAction a) const override { return navigatorPageKeyButton(*this, a); }
  // The next page, the one before, the sections' first pages.
  std::vector<int> framesAhead() const override;

 protected:
  void enteredFrame(int frame) override;

 private:
  void pageOneSetUp();
  void initi();
  void threeButton(const EventInfo& e);
  void nextFun(const EventInfo& e);
  void backFun(const EventInfo& e);
  void loadSound();
  void preloadNarrationsAhead();
  void highlightSectionInEffect();
  void showTab(unsigned index);
  Clip* tab(unsigned index) const;

  UnitNavigatorParams params_;
  ColorObject color;
  Sound myExternalSound;
  NarrationSlot title_;  // titleSound, titleChannel
};

}  // namespace ebook
