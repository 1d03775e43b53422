#include "app/tools/media/SoundRecipe.hpp"

#include <map>

#include "app/tools/check/SoundList.hpp"

namespace ebook::media_tool {
namespace {

const std::string kRate = "22050";

// A clear, friendly voice, a little slower than the default for young listeners.
const Argv kVoice = {"espeak-ng", "-v", "en-gb+f3", "-s", "140", "-b", "1"};

// sox effect chains after "synth"; ':' starts the next note.
const std::map<std::string, Argv>& effects() {
  static const std::map<std::string, Argv> table{
      {"pop", {"synth", "0.08", "sine", "1100-300", "fade", "q", "0.004", "0.08", "0.06", "gain", "-6"}},
      {"page turn",
       {"synth", "0.14", "pinknoise", "highpass", "1200", "lowpass", "6000", "fade", "q", "0.005", "0.14", "0.12", "gain", "-3"}},
      {"true", {"synth", "0.16", "sine", "1046.5", "fade", "q", "0.005", "0.16", "0.1", "gain", "-4", ":",
                "synth", "0.55", "sine", "1568", "fade", "q", "0.005", "0.55", "0.5", "gain", "-4"}},
      {"false", {"synth", "0.22", "square", "196", "gain", "-18", "lowpass", "700", "fade", "q", "0.02", "0.22", "0.08", ":",
                 "synth", "0.4", "square", "165", "gain", "-18", "lowpass", "700", "fade", "q", "0.02", "0.4", "0.25"}},
      {"select set-up", {"synth", "0.12", "sine", "784", "fade", "q", "0.005", "0.12", "0.06", "gain", "-8", ":",
                         "synth", "0.12", "sine", "988", "fade", "q", "0.005", "0.12", "0.06", "gain", "-8", ":",
                         "synth", "0.3", "sine", "1175", "fade", "q", "0.005", "0.3", "0.25", "gain", "-8"}},
  };
  return table;
}

// 56 kb/s is the lowest rate whose frames hold the encoder's delay tag at 22.05 kHz; without it the
// decoder cannot cut the encoder's 50 ms lead-in.
const Argv kEncode = {"lame", "--quiet", "-m", "m", "-b", "56"};

// The voice starts after a short silence of its own; cut where it first rises above -50 dB, so the
// time from a click to the first word is the e-book's alone.
const Argv kTrimLeadIn = {"silence", "1", "0.001", "-50d"};

std::string joined(const Argv& argv) {
  std::string out;
  for (const auto& a : argv) out += (out.empty() ? "" : " ") + a;
  return out;
}

Argv with(Argv base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

}  // namespace

SoundRecipe recipeFor(const std::string& text, const WorkFiles& files) {
  SoundRecipe r;
  const Argv encode = with(kEncode, {files.wav, files.part});
  if (const std::string name = check::effectName(text); !name.empty()) {
    auto effect = effects().find(name);
    if (effect == effects().end()) {
      r.error = "no recipe for the effect '" + name + "'";
      return r;
    }
    Argv sox = {"sox", "-n", "-r", kRate, "-c", "1", files.wav};
    sox.insert(sox.end(), effect->second.begin(), effect->second.end());
    r.steps = {sox, encode};
    r.stamp = joined(effect->second) + "\n" + joined(kEncode) + "\n";
    return r;
  }
  if (text.empty()) {
    r.error = "the book gives it no text to speak";
    return r;
  }
  Argv trim = {"sox", files.speech, files.wav};
  trim.insert(trim.end(), kTrimLeadIn.begin(), kTrimLeadIn.end());
  r.steps = {with(kVoice, {"-f", files.text, "-w", files.speech}), trim, encode};
  r.stamp = joined(kVoice) + "\n" + joined(kTrimLeadIn) + "\n" + joined(kEncode) + "\n" + text + "\n";
  return r;
}

}  // namespace ebook::media_tool
