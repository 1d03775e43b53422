#pragma once

#include <string>
#include <string_view>

#include "platform/Clip.hpp"
#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"
#include "platform/Sound.hpp"

namespace ebook {

// Which frame numbers a panel's file names join: the page (G), the parent's frame (P), the index (n).
enum class PathNumbers { PageParentIndex, PageIndex };

struct PanelParams {
  std::string unitFolder = "un1";
  unsigned voicesNum = 0;
  unsigned parNum = 0;
  PathNumbers numbers = PathNumbers::PageParentIndex;
  int workbookTarget = 0;  // the navigator frame its workbook button shows; 0: no workbook button
  unsigned objNum = 0;     // objects that follow the read buttons; 0 in every panel of the book
};
// The panel's parameters; a workbook panel also reads its target frame.
PanelParams readPanelParams(ParamReader& in);
PanelParams readWorkbookPanelParams(ParamReader& in);

// A panel of read buttons and paragraph buttons with their boxes; a click highlights the button
// (and shows the paragraph's box) and plays its narration, named by page, parent frame and index.
class ReadAloudPanel : public Clip {
 public:
  using Params = PanelParams;
  static Params readParams(ParamReader& in) { return readPanelParams(in); }
  static KindContract contract(const Params& params);

  ReadAloudPanel(Stage& stage, const ClipClass& cls, PanelParams params) : Clip(stage, cls), params_(std::move(params)) {}
  const PanelParams& params() const { return params_; }
  unsigned currentClickedNum() const { return currentClickedNum_; }

 protected:
  void enteredFrame(int frame) override;
  // The workbook jump builds on the panel at these two points of its set-up.
  virtual void beforeInit() {}
  virtual void afterInit() {}

 private:
  void init();
  void init0();
  void navegatevoices(const EventInfo& e);
  void navegatevoices0(const EventInfo& e);
  void loadSound();
  void loadSound0();
  void playNarration(std::string_view stem);
  void resetButtons();
  void applyObjectRule(bool readClicked);
  Clip* numberedClip(std::string_view prefix, unsigned index) const;

  PanelParams params_;
  unsigned voicesNum_ = 0;
  unsigned parNum_ = 0;
  unsigned currentClickedNum_ = 0;
  NarrationSlot narration_;  // mySound, myChannel
};

}  // namespace ebook
