#pragma once

#include <string>
#include <vector>

#include "platform/Clip.hpp"
#include "platform/ParamReader.hpp"
#include "platform/Sound.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {

struct UnitMenuParams {
  std::vector<std::string> allUnitsTitle;  // in book order
};
UnitMenuParams readUnitMenuParams(ParamReader& in);

// The menu of the units; a press on a unit button opens that unit in the units area.
class UnitMenu : public Clip {
 public:
  using Params = UnitMenuParams;
  static Params readParams(ParamReader& in) { return readUnitMenuParams(in); }
  static KindContract contract(const Params& params);
  // The units area has no behaviour of its own: the menu and the host on it turn its two frames.
  static KindContract unitsAreaContract();

  // Its name in the units area, where the unit book host finds it.
  static constexpr const char* kNameInArea = "index";

  UnitMenu(Stage& stage, const ClipClass& cls, UnitMenuParams params);
  // The unit last chosen, 1 to 4 (0 before the first press); the unit book host reads it.
  unsigned currentClickedUnitNum() const { return currentClickedUnitNum_; }
  // The button of the unit at `index` (from 0), nullptr when there is none.
  Node* unitButton(unsigned index) const;

 protected:
  void enteredFrame(int frame) override;

 private:
  void countact_();
  void init();
  void navgationUnits(const EventInfo& e);
  void loadSound();
  void Play_fun(const EventInfo& e);

  UnitMenuParams params_;
  unsigned unitNum_ = 0;
  std::vector<std::string> allUnitsTitle_;
  Node* currentClickedUnit_ = nullptr;
  unsigned currentClickedUnitNum_ = 0;
  NarrationSlot title_;  // titleSound, titleChannel
  HoverFeedback hover_;
};

}  // namespace ebook
