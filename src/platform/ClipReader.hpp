#pragma once

#include <optional>

#include "platform/ClipClass.hpp"
#include "platform/ContentReader.hpp"
#include "platform/LoadLimits.hpp"
#include "platform/YamlReader.hpp"

namespace ebook {

// Reads one class document of a clips file: its frames, labels and narration, and its layers of items.
class ClipReader {
 public:
  ClipReader(YamlReader& in, const LoadLimits& limits) : in_(in), content_(in), limits_(limits) {}

  // The class of `root`, or nullopt when it has no name to file it under. Errors go to the reader.
  std::optional<ClipClass> read(const YamlNode& root);

 private:
  void readTheme(const YamlNode& value, ClipClass& cls);
  bool readFrameCount(const YamlNode& value, ClipClass& cls);
  void readKind(const YamlNode& value, ClipClass& cls);
  void readParams(const YamlNode& value, ClipClass& cls);
  bool readParamValue(const YamlNode& value, const std::string& name, ParamValue& out);
  // Labels name one frame each; narration texts may repeat.
  enum class Repeats { Refused, Allowed };
  void readFrameTexts(const YamlNode& value, std::string_view key, Repeats repeats, std::map<int, std::string>& out);
  void readLayers(const YamlNode& value, ClipClass& cls);
  void readLayer(const YamlNode& value, Layer& layer);
  // Reads the item into the default placement `p`; false when it is no item.
  bool readItem(const YamlNode& value, Placement& p);
  const YamlNode* contentKey(const YamlNode& item, std::span<const YamlNode*> keys, std::size_t& which);
  void readSpan(const YamlNode* value, Placement& p);
  void readPlacement(std::span<const YamlNode*> values, Placement& p);
  void readKeys(const YamlNode& value, Placement& p);
  std::optional<Keyframe> readKey(const YamlNode& value, const Placement& p, int previousFrame);
  void readEase(const YamlNode& value, Ease& ease);
  bool readAlpha(const YamlNode& value, double& alpha);
  bool frameInClass(const YamlNode& at, int frame, std::string_view what);

  YamlReader& in_;
  ContentReader content_;
  const LoadLimits& limits_;
  int frames_ = 1;  // of the class being read
};

}  // namespace ebook
