#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ebook {

class Clip;
class Stage;
struct ClipClass;

// Binds authored class names to the kinds of behaviour that drive them; every other class is a plain clip.
class ClipRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Clip>(Stage&, const ClipClass&)>;
  void bind(const std::string& className, Factory factory) { factories_[className] = std::move(factory); }
  const Factory* find(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Factory>& all() const { return factories_; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace ebook
