// A sound clip: decoded once, shared by every source that plays it. Clips come from the
// AudioSystem (Sound, LoadClip), which decodes them for the backend it runs on when they
// are first played.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip {
 public:
  // The sound's name, as loaded: "button_click".
  const std::string& name() const { return name_; }
  // Length in seconds.
  float length() const { return length_; }

 private:
  friend class AudioSystem;
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

  std::string name_;
  float length_ = 0;
  // The backend's decoded samples; none under the virtual backend, which only keeps time.
  // A clip from a file is decoded when first played (or streamed, for long music), so a
  // launch reads only the headers.
  mutable std::shared_ptr<void> samples_;
  std::string path_;  // the file to decode on first play; "" when decoded already
  bool stream_ = false;
  mutable bool failed_ = false;  // it did not decode: reported once, then silent
};

}  // namespace engine
