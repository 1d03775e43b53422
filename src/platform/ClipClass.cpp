#include "platform/ClipClass.hpp"

namespace ebook {

std::optional<int> ClipClass::frameOfLabel(const std::string& label) const {
  for (const auto& [frame, name] : labels)
    if (name == label) return frame;
  return std::nullopt;
}

std::string ClipClass::labelInEffect(int frame) const {
  auto it = labels.upper_bound(frame);
  if (it == labels.begin()) return {};
  return std::prev(it)->second;
}

const KindParam* ClipClass::param(std::string_view name) const {
  for (const KindParam& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

const ClipClass* ClipLibrary::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

bool ClipLibrary::add(ClipClass cls) {
  std::string name = cls.name;
  return classes_.emplace(std::move(name), std::make_shared<const ClipClass>(std::move(cls))).second;
}

bool ClipLibrary::merge(const ClipLibrary& other) {
  bool all = true;
  for (const auto& [name, cls] : other.classes_) all = classes_.emplace(name, cls).second && all;
  return all;
}

}  // namespace ebook
