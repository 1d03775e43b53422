#pragma once

#include "pages/PageButton.hpp"
#include "readaloud/ReadAloudPanel.hpp"

namespace ebook {

// A read-aloud panel with a workbook button, which shows a fixed page of the navigator (the panel's
// grandparent) with the second tab highlighted and both page buttons normal, touching no sound.
class WorkbookPanel : public ReadAloudPanel {
 public:
  using ReadAloudPanel::ReadAloudPanel;
  static Params readParams(ParamReader& in) { return readWorkbookPanelParams(in); }
  static KindContract contract(const Params& params);

 protected:
  void beforeInit() override { color = ColorObject{}; }
  void afterInit() override;

 private:
  void mirorAct(const EventInfo& e);
  ColorObject color;
};

}  // namespace ebook
