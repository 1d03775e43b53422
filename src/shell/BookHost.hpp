#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.hpp"
#include "platform/PageKeyTarget.hpp"
#include "platform/ParamReader.hpp"
#include "shell/HoverFeedback.hpp"

namespace ebook {

struct BookHostParams {
  std::vector<std::vector<std::string>> allTopics;  // per unit, its page navigator classes
};
BookHostParams readBookHostParams(ParamReader& in);

// The unit book host: it opens the unit the menu recorded, on top of its own content, and closes
// it again with its home button.
class BookHost : public Clip, public PageKeyTarget {
 public:
  using Params = BookHostParams;
  static Params readParams(ParamReader& in) { return readBookHostParams(in); }
  static KindContract contract(const Params& params);
  static constexpr const char* kHome = "home_btn";

  BookHost(Stage& stage, const ClipClass& cls, BookHostParams params);
  Clip* loader() const { return loader_.get(); }
  Node* pageKeyButton(PageAction a) const override { return a == PageAction::Home ? child(kHome) : nullptr; }

 protected:
  void enteredFrame(int frame) override;

 private:
  void init();
  void homePage(const EventInfo& e);

  BookHostParams params_;
  std::vector<std::vector<std::string>> allTopics_;
  const unsigned currentClickedNum_ = 0;
  unsigned ii_ = 0;
  std::shared_ptr<Clip> loader_;
  HoverFeedback hover_;
};

}  // namespace ebook
