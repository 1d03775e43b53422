#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/Stage.hpp"

namespace ebook::test {

// A clip that writes "name:frame" to a shared journal whenever one of its frame scripts runs, and
// what it saw of its siblings at that moment.
class RecorderClip : public Clip {
 public:
  RecorderClip(Stage& s, const ClipClass& c, std::shared_ptr<std::vector<std::string>> journal)
      : Clip(s, c), journal_(std::move(journal)) {}

 protected:
  void enteredFrame(int frame) override {
    std::string entry = (name().empty() ? className() : name()) + ":" + std::to_string(frame);
    if (parent() && !lookFor.empty()) entry += parent()->child(lookFor) ? "+" + lookFor : "-" + lookFor;
    journal_->push_back(entry);
  }

 public:
  std::string lookFor;

 private:
  std::shared_ptr<std::vector<std::string>> journal_;
};

// The clips YAML with `kind: recorder` given to each of `classes`.
inline std::string recorded(std::string yaml, const std::vector<std::string>& classes) {
  for (const auto& c : classes) {
    const std::string line = "class: " + c + "\n";
    const auto at = yaml.find(line);
    if (at != std::string::npos) yaml.insert(at + line.size(), "kind: recorder\n");
  }
  return yaml;
}

// The one kind "recorder": each clip of it journals its frame entries.
inline ClipRegistry recorderRegistry(std::shared_ptr<std::vector<std::string>> journal, const std::string& lookFor = "") {
  ClipRegistry r;
  r.add({"recorder",
         [journal, lookFor](Stage& s, const ClipClass& cls) {
           auto clip = std::make_shared<RecorderClip>(s, cls, journal);
           clip->lookFor = lookFor;
           return clip;
         },
         [](ParamReader&) {},
         {}});
  return r;
}

}  // namespace ebook::test
